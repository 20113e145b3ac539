// The game binary's command line: exit codes and messages, and that bad input runs nothing and
// writes nothing.
#include "tests/support/game_binary.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/auxv.h>
#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/user.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/prefs/prefs.h"
#include "platform/reflect/codec.h"
#include "tests/support/scratch_dir.h"

namespace {
namespace fs = std::filesystem;

using testsupport::GameRun;
using testsupport::RunGame;

// Drives the game's command line and judges the game from outside, by its exit status, its output
// and the files it leaves in a data directory. RunGame covers the runs that need only flags, while
// the two signal tests start the binary themselves because they need its process id while it runs.
// Refused input must end with status 2, a clean run with 0 and a failed scenario expectation with
// 1. GoogleTest builds a new fixture for each test, but cases looped over inside one test share
// its paths, so a loop that needs an empty data directory has to clear it itself.
class GameBinary : public testing::Test {
 protected:
  // The tests hand the returned string to the game as a file path. Writing the same name again, as
  // the case loops do with c.json and s.scn, relies on the new text replacing the old.
  std::string Write(const std::string& name, const std::string& text) {
    return scratch_.Write(name, text);
  }

  // The order of these three members matters: dir_ is initialised from scratch_ and dataDir_ from
  // dir_, and C++ initialises members in the order they are declared.
  const testsupport::ScratchDir scratch_{"binary"};
  const fs::path dir_ = scratch_.path();
  // Only named here, not created, so a test that finds this directory afterwards knows that the
  // game made it. Tests that need a store in place beforehand create the directory themselves.
  const std::string dataDir_ = (dir_ / "data").string();
};

// Covers flags that are refused for their value, for a file that cannot be opened or for a scene
// that cannot start. Only exit status and message are checked here; the absence of written files
// is checked by the tests that follow.
TEST_F(GameBinary, AnswersUsageErrorsWithExitTwoAndAReason) {
  struct Case {
    std::vector<std::string> arguments;
    std::string message;
  };
  // Each message is a fragment to look for, not the whole output. For flag values such as "many"
  // the name of the flag is enough, so the rest of the wording may change freely.
  const Case cases[] = {
      {{"--bogus"}, "The following argument was not expected: --bogus"},
      {{"--frames", "many"}, "--frames"},
      {{"--fps", "0"}, "--fps"},
      {{"--autoplay", "--levels", "0"}, "--levels"},
      {{"--scenario", "/nonexistent/x.scn"},
       "/nonexistent/x.scn: cannot read the scenario (there is no such file)"},
      {{"--config", "/nonexistent/game.json"},
       "/nonexistent/game.json: cannot read the configuration file"},
      {{"--frames", "1", "--start-scene", "77"}, "no scene with build index 77 in this build"},
      // These two run only on the managers the startup scene leaves behind.
      {{"--frames", "1", "--start-scene", "1"},
       "--start-scene 1: that scene needs the game's managers"},
      {{"--frames", "1", "--start-scene", "2"},
       "--start-scene 2: that scene needs the game's managers"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments = c.arguments;
    // Appended after the case's own arguments so that c.arguments[0] stays the flag under test,
    // which the failure messages print.
    arguments.insert(arguments.end(), {"--headless", "--data-dir", dataDir_});
    GameRun outcome = RunGame(arguments);
    EXPECT_EQ(outcome.exitCode, 2) << c.arguments[0] << "\n" << outcome.out;
    EXPECT_NE(outcome.out.find(c.message), std::string::npos) << c.arguments[0] << "\n"
                                                              << outcome.out;
  }
}

TEST_F(GameBinary, RefusesABadConfigNamingFileAndKeyAndStartsNothing) {
  // The key is one the test scene knows, so the refusal comes from the type of the value: a string
  // where a float is expected.
  std::string config = Write("bad.json", R"({"Probe.speed": "fast"})");
  GameRun outcome = RunGame({"--headless", "--frames", "1", "--start-scene", "90", "--config",
                             config, "--data-dir", dataDir_});
  EXPECT_EQ(outcome.exitCode, 2);
  EXPECT_NE(outcome.out.find(config + ": key \"Probe.speed\" expects float"), std::string::npos)
      << outcome.out;
  // The data directory would exist if the game had got as far as setting up its store, so its
  // absence shows that the configuration is checked first.
  EXPECT_FALSE(fs::exists(dataDir_));
}

TEST_F(GameBinary, RefusesAMalformedScenarioBeforeWritingAnything) {
  std::string scenario = Write("bad.scn", "start\nfly away\n");
  GameRun outcome = RunGame(
      {"--headless", "--scenario", scenario, "--start-scene", "90", "--data-dir", dataDir_});
  EXPECT_EQ(outcome.exitCode, 2);
  EXPECT_NE(outcome.out.find(scenario + ":2: unknown command \"fly\""), std::string::npos)
      << outcome.out;
  EXPECT_FALSE(fs::exists(dataDir_));
}

// Every kind of bad input a player or a CI job can hand the game: exit 2, a message that names
// the file and the line or key (quoting only a short excerpt), and no data dir made.
TEST_F(GameBinary, RefusesBadInputNamingThePlaceAndWritesNothing) {
  // Far deeper than the 64 levels the game accepts. The expected column 96 follows from the text:
  // the key, colon and space fill columns 1 to 32, the object is level 1, and the 64th bracket, at
  // column 32 + 64, opens level 65.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  // 20 << 20 is 20971520 digits, about twenty times the 1048576 byte cap on configuration files.
  // Text of this size can reach the game only through a file, since Linux limits the length of a
  // single argument.
  const std::string big = std::string(20 << 20, '7');
  std::string fifo = (dir_ / "fifo").string();
  // Opening a FIFO for reading normally blocks until a writer appears, and none ever does here.
  // The game must therefore look at the kind of file before it opens it, or this test would hang
  // instead of failing.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    std::string name;
    std::vector<std::string> arguments;  // FILE:name=text writes the file and passes its path
    std::string message;
  };
  const Case cases[] = {
      {"config is a directory",
       {"--config", "/tmp"},
       "/tmp: cannot read the configuration file (it is a directory, not a regular file)"},
      {"config is a FIFO", {"--config", fifo}, "it is a FIFO, not a regular file"},
      {"config number beyond a double",
       {"--config", "FILE:c.json={\"StoreManager.VideoReward\": 1e400}"},
       "c.json: not valid JSON: line 1, column 30: a number out of range"},
      {"config nested deeply",
       {"--config", "FILE:c.json={\"StoreManager.RewardPerLevel\": " + deep + "}"},
       "c.json: not valid JSON: line 1, column 96: nested more than 64 levels deep"},
      {"config index beyond any array",
       {"--config", "FILE:c.json={\"StoreManager.RewardPerLevel[99999999999999999999999]\": 1}"},
       "c.json: index 99999999999999999999999 in key"},
      {"config larger than its cap",
       {"--config", "FILE:c.json={\"StoreManager.VideoReward\": " + big + "}"},
       "c.json: cannot read the configuration file (it is larger than the 1048576 bytes"},
      {"config value of the wrong type, long",
       {"--config",
        "FILE:c.json={\"StoreManager.VideoReward\": \"" + std::string(900000, 'v') + "\"}"},
       "c.json: key \"StoreManager.VideoReward\" expects int, got \"vvvv"},
      // Editor values outside the range the game can work with.
      {"no reward per level",
       {"--config", "FILE:c.json={\"StoreManager.RewardPerLevel\": []}"},
       "c.json: key \"StoreManager.RewardPerLevel\" expects array of int, got [] (has 0 "
       "entries, needs 10 entries, each >= 0)"},
      {"no levels",
       {"--config", "FILE:c.json={\"GameplayHandler.Levels\": []}"},
       "key \"GameplayHandler.Levels\" expects array of string, got [] (has 0 entries, needs 10 "
       "entries)"},
      {"negative video reward",
       {"--config", "FILE:c.json={\"StoreManager.VideoReward\": -100000}"},
       "key \"StoreManager.VideoReward\" expects int, got -100000 (must be >= 0)"},
      {"negative price",
       {"--config", "FILE:c.json={\"StoreManager.CostOfProduct\": [0, -5]}"},
       "key \"StoreManager.CostOfProduct\" expects array of int, got [0,-5] ([1] is -5, must be "
       ">= 0)"},
      {"negative character price",
       {"--config",
        "FILE:c.json={\"SelectedCharacterTraits._CharacterAttributes\": [{\"CharacterPrice\": "
        "-1}]}"},
       "([0]: CharacterPrice: must be >= 0)"},
      {"dark pause bounds crossed",
       {"--config", "FILE:c.json={\"Lightning.offMin\": 70}"},
       "c.json: Lightning.offMin (70.0) must be at most Lightning.offMax (60.0)"},
      {"empty application identifier",
       {"--config", "FILE:c.json={\"ProductIdentity.identifier\": \"\"}"},
       "c.json: key \"ProductIdentity.identifier\" expects string, got \"\" (must not be empty)"},
      {"product name of the wrong type",
       {"--config", "FILE:c.json={\"ProductIdentity.productName\": 7}"},
       "c.json: key \"ProductIdentity.productName\" expects string, got 7"},
      {"dialog that never grows",
       {"--config", "FILE:c.json={\"DialougPopupHandler.ScaleSpeed\": 0}"},
       "key \"DialougPopupHandler.ScaleSpeed\" expects float, got 0 (must be > 0)"},
      {"scenario crosses flash bounds",
       {"--scenario",
        "FILE:s.scn=config Lightning.onMax 3\nconfig Lightning.onMin 4\nstart\nexpect quit\n"},
       "s.scn:2: Lightning.onMin (4.0) must be at most Lightning.onMax (3.0)"},
      {"scenario sets a negative reward",
       {"--scenario", "FILE:s.scn=config StoreManager.RewardPerLevel[3] -5\nexpect quit\n"},
       "s.scn:1: key \"StoreManager.RewardPerLevel[3]\" expects array of int, got "
       "[100,150,200,-5,300,350,400,450,500,600] ([3] is -5, must be >= 0)"},
      // Operations called from a scenario with an argument outside its declared range.
      {"scenario asks the reward of a level past the last",
       {"--scenario", "FILE:s.scn=call StoreManager.GetRewardOfLevel 99\nexpect quit\n"},
       "s.scn:1: StoreManager.GetRewardOfLevel argument 1 is 99, must be from 0 to 9"},
      {"scenario plays a negative level",
       {"--scenario", "FILE:s.scn=call LevelSelectionUIHandler.PlayLevel -1\nexpect quit\n"},
       "s.scn:1: LevelSelectionUIHandler.PlayLevel argument 1 is -1, must be from 0 to 9"},
      {"scenario asks the price of a negative product",
       {"--scenario", "FILE:s.scn=call StoreManager.ReturnCostOfProduct -3\nexpect quit\n"},
       "s.scn:1: StoreManager.ReturnCostOfProduct argument 1 is -3, must be an index of "
       "CostOfProduct"},
      {"scenario is a directory",
       {"--scenario", "/tmp"},
       "/tmp: cannot read the scenario (it is a directory, not a regular file)"},
      {"scenario is a FIFO", {"--scenario", fifo}, "cannot read the scenario (it is a FIFO"},
      {"scenario is empty", {"--scenario", "FILE:s.scn="}, "s.scn: the scenario has no commands"},
      {"scenario of comments only",
       {"--scenario", "FILE:s.scn=# nothing here\n\n"},
       "s.scn: the scenario has no commands"},
      {"scenario checks nothing",
       {"--scenario", "FILE:s.scn=start\nframes 10\n"},
       "s.scn: the scenario has no expectation"},
      {"scenario larger than its cap",
       {"--scenario", "FILE:s.scn=" + std::string(5 << 20, '#')},
       "s.scn: cannot read the scenario (it is larger than the 4194304 bytes"},
      {"frames beyond 2^64",
       {"--frames", "18446744073709551616"},
       "--frames: expected a whole number from 0 to 1000000000, got 18446744073709551616"},
      {"frames beyond 2^63", {"--frames", "9223372036854775808"}, "--frames: expected"},
      {"frames negative", {"--frames", "-1"}, "--frames: expected"},
      {"seed negative",
       {"--seed", "-1"},
       "--seed: expected a whole number from 0 to 18446744073709551615, got -1"},
      {"seed beyond 2^64", {"--seed", "99999999999999999999999"}, "--seed: expected"},
      {"seed with a sign", {"--seed", "+5"}, "--seed: expected"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments;
    for (const std::string& argument : c.arguments) {
      // rfind with position 0 matches only at the start of the string, so this is a prefix test.
      if (argument.rfind("FILE:", 0) != 0) {
        arguments.push_back(argument);
        continue;
      }
      // The first equals sign ends the name, so the text itself may contain more of them. In
      // "FILE:c.json={...}" it is at index 11, which gives the name substr(5, 6), "c.json".
      // "FILE:s.scn=" gives an empty file, which the empty scenario case needs.
      auto equals = argument.find('=');
      arguments.push_back(Write(argument.substr(5, equals - 5), argument.substr(equals + 1)));
    }
    arguments.insert(arguments.end(), {"--headless", "--data-dir", dataDir_});
    // With a frame limit, a configuration or seed that is wrongly accepted ends after one frame
    // and fails the status check, rather than running on. Cases that start with --frames already
    // carry the value under test, and scenario cases run without a limit.
    if (c.arguments[0] != "--frames" && c.arguments[0] != "--scenario")
      arguments.insert(arguments.end(), {"--frames", "1"});
    GameRun outcome = RunGame(arguments);
    EXPECT_EQ(outcome.exitCode, 2) << c.name << "\n" << outcome.out.substr(0, 2000);
    EXPECT_NE(outcome.out.find(c.message), std::string::npos) << c.name << "\n"
                                                              << outcome.out.substr(0, 2000);
    // The allowance for two copies of the scratch path keeps the limit independent of where the
    // test runs. The case with 900000 letters in its value fails here if the message repeats the
    // value in full.
    EXPECT_LT(outcome.out.size(), 400u + 2 * dir_.string().size())
        << c.name << ": the message quotes too much\n"
        << outcome.out.substr(0, 2000);
    // The directory is not removed between cases, so once one case creates it the later ones fail
    // too. The first name reported is the one to look at.
    EXPECT_FALSE(fs::exists(dataDir_)) << c.name;
  }
}

// A damaged preference file never stops the game: it is kept aside byte for byte and the game
// starts with an empty store.
TEST_F(GameBinary, StartsDespiteADamagedPreferenceFileAndKeepsItAside) {
  // The damage takes five forms: a number beyond a double, a 400 digit integer, very deep nesting,
  // bytes after a complete document and a 2 MiB string. In the fourth, the std::string makes +
  // append a real NUL character; on a bare literal it would be pointer arithmetic.
  const std::string cases[] = {
      R"({"ints": {"TotalCoinsEarned": 1e400}})",
      R"({"ints": {"TotalCoinsEarned": )" + std::string(400, '9') + "}}",
      R"({"ints": {"Mission": )" + std::string(100000, '[') + std::string(100000, ']') + "}}",
      std::string(R"({"ints": {}})") + '\0' + "garbage{{{",
      R"({"strings": {"Name": ")" + std::string(2 << 20, 'n') + "\"}}",
  };
  for (const std::string& contents : cases) {
    // Each case needs a directory without earlier set-aside files, because exactly one is expected
    // below.
    fs::remove_all(dataDir_);
    fs::create_directories(dataDir_);
    // Binary mode here and in the read below keeps the bytes unchanged, which the exact comparison
    // relies on.
    std::ofstream(fs::path(dataDir_) / "prefs.json", std::ios::binary) << contents;
    GameRun outcome =
        RunGame({"--headless", "--frames", "5", "--start-scene", "90", "--data-dir", dataDir_});
    // Failure messages show only the beginning, since some of these contents are hundreds of
    // kilobytes or more.
    const std::string shown = contents.substr(0, 60);
    EXPECT_EQ(outcome.exitCode, 0) << shown << "\n" << outcome.out.substr(0, 2000);
    EXPECT_NE(outcome.out.find("is not a valid preference file"), std::string::npos) << shown;
    EXPECT_LT(outcome.out.size(), 1000u) << outcome.out.substr(0, 2000);
    std::vector<fs::path> aside;
    for (const auto& entry : fs::directory_iterator(dataDir_))
      if (entry.path().filename().string().rfind("prefs.json.corrupt-", 0) == 0)
        aside.push_back(entry.path());
    // Stops the test if it fails, because the next line reads aside[0]. More than one file would
    // mean that a single start set the store aside twice.
    ASSERT_EQ(aside.size(), 1u) << shown;
    std::ifstream in(aside[0], std::ios::binary);
    // The comparison is made inside EXPECT_TRUE because EXPECT_EQ would print both strings, up to
    // 2 MiB each, on a mismatch.
    EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(in), {}) == contents) << shown;
    // The game ran on a fresh store and saved it.
    EXPECT_EQ(PlayerPrefs::SavedValue(dataDir_, "Launches"), Json(1)) << shown;
  }
}

TEST_F(GameBinary, RunsAFrameCountAndExitsCleanly) {
  GameRun outcome =
      RunGame({"--headless", "--frames", "120", "--start-scene", "90", "--data-dir", dataDir_});
  EXPECT_EQ(outcome.exitCode, 0) << outcome.out;
  // The test scene counts its launches in the store, saved on the clean exit.
  EXPECT_EQ(PlayerPrefs::SavedValue(dataDir_, "Launches"), Json(1));
}

TEST_F(GameBinary, ReportsAScenarioOutcomeAsItsExitCode) {
  struct Case {
    std::string script;
    int exitCode;
    std::string output;
  };
  // Neither script has a start command; --start-scene brings up the test scene. The first has two
  // expectations that hold, hence "2 passed" and status 0. The second expects 4 where the value is
  // 0, which is a failed check with status 1, distinct from the 2 given to a malformed script.
  const Case cases[] = {
      {"expect scene 90\nexpect value Probe.count 0\n", 0, "2 passed, 0 failed\n"},
      {"expect value Probe.count 4\n", 1, ":1: expected value Probe.count 4, got 0\n"},
  };
  for (const Case& c : cases) {
    std::string scenario = Write("run.scn", c.script);
    GameRun outcome = RunGame(
        {"--headless", "--scenario", scenario, "--start-scene", "90", "--data-dir", dataDir_});
    EXPECT_EQ(outcome.exitCode, c.exitCode) << c.script << outcome.out;
    EXPECT_NE(outcome.out.find(c.output), std::string::npos) << c.script << outcome.out;
  }
}

#if defined(__x86_64__)
// The game's signals are blocked when its first instruction (the entry point, before any of its
// constructors and main) runs. The game is traced to a breakpoint there, where the mask is read.
TEST_F(GameBinary, QuitSignalsAreBlockedWhenTheGamesFirstInstructionRuns) {
  std::string game = NIGHTCAMP_GAME_BINARY;
  std::string headless = "--headless";
  // execv takes pointers to mutable characters, so the arguments live in local strings that
  // outlast the call.
  char* argv[] = {game.data(), headless.data(), nullptr};
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    sigset_t none;
    sigemptyset(&none);
    // The signal mask survives exec. Clearing it first means that signals found blocked later were
    // blocked by the game and not inherited from the test runner.
    sigprocmask(SIG_SETMASK, &none, nullptr);
    // Makes the parent the tracer, so that a successful execv stops the child with SIGTRAP before
    // the new program runs anything. The first waitpid below collects that stop.
    ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
    execv(argv[0], argv);
    // Reached only if execv fails. _exit skips the exit handlers and buffered output copied from
    // the test process, and the parent then sees an exit instead of a stop.
    _exit(127);
  }
  int stopped = 0;
  ASSERT_EQ(waitpid(pid, &stopped, 0), pid);
  ASSERT_TRUE(WIFSTOPPED(stopped) && WSTOPSIG(stopped) == SIGTRAP) << "no stop at the exec";

  // The entry point, from the auxiliary vector the kernel gave the new program.
  unsigned long long entry = 0;
  {
    // The vector is a list of type and value pairs, two 8-byte words each on x86-64. It holds the
    // address at which the program was really loaded, so this also works for a
    // position-independent binary, whose file header gives only an offset.
    std::ifstream auxv("/proc/" + std::to_string(pid) + "/auxv", std::ios::binary);
    for (unsigned long long pair[2]; auxv.read(reinterpret_cast<char*>(pair), sizeof pair);)
      if (pair[0] == AT_ENTRY) entry = pair[1];
  }
  ASSERT_NE(entry, 0u);
  // PTRACE_PEEKTEXT returns the word itself, so -1 can be valid data. Only errno, cleared
  // beforehand, tells a failure apart.
  errno = 0;
  const long word = ptrace(PTRACE_PEEKTEXT, pid, entry, nullptr);
  ASSERT_EQ(errno, 0) << strerror(errno);
  // x86-64 is little-endian, so the lowest byte of the word is the first byte at the entry point.
  // A word of 0x8949ed31fa1e0ff3 becomes 0x8949ed31fa1e0fcc. The old byte is not put back, because
  // the process is killed at this stop and never continues.
  const long breakpoint = (word & ~0xffL) | 0xcc;  // int3
  ASSERT_EQ(ptrace(PTRACE_POKETEXT, pid, entry, breakpoint), 0) << strerror(errno);
  int pass = 0;  // a signal the program gets on its way there is handed on
  while (true) {
    // The first pass sends 0, which drops the SIGTRAP of the exec stop. Any other signal that
    // stops the child later is delivered on the next continue, as it would be without a tracer.
    ASSERT_EQ(ptrace(PTRACE_CONT, pid, nullptr, pass), 0) << strerror(errno);
    ASSERT_EQ(waitpid(pid, &stopped, 0), pid);
    ASSERT_TRUE(WIFSTOPPED(stopped)) << "the game ended before its entry point";
    if (WSTOPSIG(stopped) == SIGTRAP) break;
    pass = WSTOPSIG(stopped);
  }
  user_regs_struct registers{};
  ASSERT_EQ(ptrace(PTRACE_GETREGS, pid, nullptr, &registers), 0);
  // int3 is one byte long and the processor reports the address after it, hence entry + 1. This
  // rules out a SIGTRAP that came from somewhere else.
  EXPECT_EQ(registers.rip, entry + 1) << "stopped elsewhere than at the entry point";

  unsigned long long blocked = 0;
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  // SigBlk is a hexadecimal mask in which signal n is bit n - 1. SIGINT (2) is 0x2 and SIGTERM
  // (15) is 0x4000, so both together show as 4002 in the last digits. If the line is not found,
  // the mask stays 0 and both checks fail.
  for (std::string line; std::getline(status, line);)
    if (line.rfind("SigBlk:", 0) == 0) blocked = std::stoull(line.substr(7), nullptr, 16);
  // Comes after the mask is read, because /proc no longer shows it once the process is gone.
  // SIGKILL cannot be blocked and also ends a process stopped by its tracer; the waitpid then
  // reaps it.
  kill(pid, SIGKILL);
  waitpid(pid, &stopped, 0);
  EXPECT_TRUE(blocked & (1ull << (SIGINT - 1))) << std::hex << blocked;
  EXPECT_TRUE(blocked & (1ull << (SIGTERM - 1))) << std::hex << blocked;
}
#endif

// SIGINT and SIGTERM are held for the game's own handler (which saves and exits 128 + signal)
// from the program's first instruction: the binary blocks them before any constructor or main
// runs. Only the dynamic loader's work before that instruction belongs to no program. Each round
// starts the game, waits until its own code has blocked the signals (the mask /proc shows), lets
// start-up go on for a while (none, during the constructors, in main, in the first frames) and
// sends a signal there. Every round must end with the game's own status and the stored
// preferences as they were: none had been loaded yet, or nothing had changed them.
TEST_F(GameBinary, ASignalAtAnyMomentOfStartUpEndsTheGameWithItsOwnStatusAndKeepsThePrefs) {
  const std::string prefs = R"({"ints": {"TotalCoinsEarned": 650, "UnlockedLevel": 4}})";
  // With 22 delays and two signals there are 44 rounds, whose sleeps add up to about one second.
  // The repeated zeros try the earliest moment several times, since scheduling shifts where the
  // signal lands. The steps are fine at first and grow to 300 ms to reach the first frames.
  const int delaysMicros[] = {0,    0,     0,     0,     20,     50,    100,  200,
                              300,  500,   700,   1000,  1500,   2000,  3000, 5000,
                              8000, 12000, 20000, 50000, 100000, 300000};
  std::string game = NIGHTCAMP_GAME_BINARY;
  std::vector<char*> argv = {game.data()};
  std::vector<std::string> words = {"--headless", "--data-dir", dataDir_};
  // The pointers are taken only after the vector is complete. Adding a word later could move the
  // strings and leave argv pointing at freed memory.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  int round = 0;
  for (int signal : {SIGTERM, SIGINT}) {
    for (int delay : delaysMicros) {
      ++round;
      // Each round starts from the same store, so a change made by one round cannot hide or cause
      // a failure in the next.
      fs::remove_all(dataDir_);
      fs::create_directories(dataDir_);
      std::ofstream(fs::path(dataDir_) / "prefs.json") << prefs;
      // The child starts with nothing blocked and default actions, whatever this process has.
      posix_spawnattr_t attributes;
      posix_spawnattr_init(&attributes);
      sigset_t none, quits;
      sigemptyset(&none);
      sigemptyset(&quits);
      sigaddset(&quits, SIGINT);
      sigaddset(&quits, SIGTERM);
      posix_spawnattr_setsigmask(&attributes, &none);
      // A signal that is ignored stays ignored across exec, so the default action has to be
      // restored explicitly for the game to start from a known state.
      posix_spawnattr_setsigdefault(&attributes, &quits);
      // The mask and the default set above take effect only with these flags.
      posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
      posix_spawn_file_actions_t actions;
      posix_spawn_file_actions_init(&actions);
      posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
      posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
      pid_t pid = 0;
      // posix_spawn returns an error number instead of setting errno, so 0 is the only success.
      ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ), 0);
      posix_spawn_file_actions_destroy(&actions);
      posix_spawnattr_destroy(&attributes);

      // The main thread's blocked signals, as a mask of bit (signal - 1).
      const fs::path status = "/proc/" + std::to_string(pid) + "/status";
      // Gives 0 while the file cannot be read or has no such line, which the loop below treats as
      // not blocked yet.
      auto blocked = [&]() -> unsigned long long {
        std::ifstream in(status);
        for (std::string line; std::getline(in, line);)
          if (line.rfind("SigBlk:", 0) == 0) return std::stoull(line.substr(7), nullptr, 16);
        return 0;
      };
      const unsigned long long both = (1ull << (SIGINT - 1)) | (1ull << (SIGTERM - 1));
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      // Polls without sleeping, so that a delay of 0 lands as close as possible to the moment of
      // blocking. If the 20 seconds run out, the signal is sent anyway and the checks below judge
      // the result.
      while ((blocked() & both) != both && std::chrono::steady_clock::now() < deadline) {
      }
      std::this_thread::sleep_for(std::chrono::microseconds(delay));
      kill(pid, signal);
      int ended = 0;
      // Retries when a signal interrupts the wait. Otherwise ended would stay 0, which reads as a
      // normal exit with status 0.
      while (waitpid(pid, &ended, 0) < 0 && errno == EINTR) {
      }

      const std::string where = "round " + std::to_string(round) + ": signal " +
                                std::to_string(signal) + " " + std::to_string(delay) +
                                " us after the game blocked it";
      // A process killed by the signal has no exit status, so this must hold before WEXITSTATUS
      // means anything. The game's own handler gives 128 + 15 = 143 for SIGTERM and 128 + 2 = 130
      // for SIGINT.
      ASSERT_TRUE(WIFEXITED(ended))
          << where << ": ended by signal " << WTERMSIG(ended) << ", its default action";
      EXPECT_EQ(WEXITSTATUS(ended), 128 + signal) << where;
      EXPECT_EQ(PlayerPrefs::SavedValue(dataDir_, "TotalCoinsEarned"), Json(650)) << where;
      EXPECT_EQ(PlayerPrefs::SavedValue(dataDir_, "UnlockedLevel"), Json(4)) << where;
      // A file set aside as damaged has "corrupt" in its name. Finding one would mean that the
      // interrupted start took the good store for a broken one.
      for (const auto& entry : fs::directory_iterator(dataDir_))
        EXPECT_EQ(entry.path().filename().string().find("corrupt"), std::string::npos) << where;
    }
  }
}

// Runs without --headless or a data directory, so --help has to be answered on its own. A new flag
// is covered only once it is added to this list.
TEST_F(GameBinary, HelpListsTheFlagsAndExitsZero) {
  GameRun outcome = RunGame({"--help"});
  EXPECT_EQ(outcome.exitCode, 0);
  for (const char* flag :
       {"--headless", "--scenario", "--autoplay", "--data-dir", "--seed", "--config", "--frames",
        "--fps", "--verbose", "--ads-trace", "--start-scene"})
    EXPECT_NE(outcome.out.find(flag), std::string::npos) << flag;
}
}  // namespace
