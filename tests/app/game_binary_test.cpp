// The game binary's command line: exit codes and messages, and that bad input runs nothing and
// writes nothing.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/prefs/prefs.h"
#include "platform/reflect/codec.h"

namespace {
namespace fs = std::filesystem;

struct Outcome {
  int exitCode = -1;
  std::string output;  // stdout and stderr together
};

std::string ShellQuote(const std::string& word) {
  std::string out = "'";
  for (char c : word) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

Outcome RunGame(const std::vector<std::string>& arguments) {
  std::string command = ShellQuote(NIGHTCAMP_GAME_BINARY);
  for (const auto& argument : arguments) command += " " + ShellQuote(argument);
  command += " 2>&1";
  Outcome outcome;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return outcome;
  std::array<char, 512> buffer{};
  while (size_t n = fread(buffer.data(), 1, buffer.size(), pipe))
    outcome.output.append(buffer.data(), n);
  int status = pclose(pipe);
  outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return outcome;
}

class GameBinary : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(testing::TempDir()) /
           ("binary-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    dataDir_ = (dir_ / "data").string();
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Write(const std::string& name, const std::string& text) {
    std::string path = (dir_ / name).string();
    std::ofstream(path) << text;
    return path;
  }

  fs::path dir_;
  std::string dataDir_;
};

TEST_F(GameBinary, AnswersUsageErrorsWithExitTwoAndAReason) {
  struct Case {
    std::vector<std::string> arguments;
    std::string message;
  };
  const Case cases[] = {
      {{"--bogus"}, "The following argument was not expected: --bogus"},
      {{"--frames", "many"}, "--frames"},
      {{"--fps", "0"}, "--fps"},
      {{"--autoplay", "--levels", "0"}, "--levels"},
      {{"--scenario", "/nonexistent/x.scn"}, "/nonexistent/x.scn: cannot read the scenario"},
      {{"--config", "/nonexistent/game.json"},
       "/nonexistent/game.json: cannot read the configuration file"},
      {{"--frames", "1", "--start-scene", "77"}, "no scene with build index 77 in this build"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments = c.arguments;
    arguments.insert(arguments.end(), {"--headless", "--data-dir", dataDir_});
    Outcome outcome = RunGame(arguments);
    EXPECT_EQ(outcome.exitCode, 2) << c.arguments[0] << "\n" << outcome.output;
    EXPECT_NE(outcome.output.find(c.message), std::string::npos) << c.arguments[0] << "\n"
                                                                 << outcome.output;
  }
}

TEST_F(GameBinary, RefusesABadConfigNamingFileAndKeyAndStartsNothing) {
  std::string config = Write("bad.json", R"({"Probe.speed": "fast"})");
  Outcome outcome = RunGame({"--headless", "--frames", "1", "--start-scene", "90", "--config",
                             config, "--data-dir", dataDir_});
  EXPECT_EQ(outcome.exitCode, 2);
  EXPECT_NE(outcome.output.find(config + ": key \"Probe.speed\" expects float"), std::string::npos)
      << outcome.output;
  EXPECT_FALSE(fs::exists(dataDir_));
}

TEST_F(GameBinary, RefusesAMalformedScenarioBeforeWritingAnything) {
  std::string scenario = Write("bad.scn", "start\nfly away\n");
  Outcome outcome = RunGame(
      {"--headless", "--scenario", scenario, "--start-scene", "90", "--data-dir", dataDir_});
  EXPECT_EQ(outcome.exitCode, 2);
  EXPECT_NE(outcome.output.find(scenario + ":2: unknown command \"fly\""), std::string::npos)
      << outcome.output;
  EXPECT_FALSE(fs::exists(dataDir_));
}

TEST_F(GameBinary, RunsAFrameCountAndExitsCleanly) {
  Outcome outcome =
      RunGame({"--headless", "--frames", "120", "--start-scene", "90", "--data-dir", dataDir_});
  EXPECT_EQ(outcome.exitCode, 0) << outcome.output;
  // The test scene counts its launches in the store, saved on the clean exit.
  EXPECT_EQ(PlayerPrefs::SavedValue(dataDir_, "Launches"), Json(1));
}

TEST_F(GameBinary, ReportsAScenarioOutcomeAsItsExitCode) {
  struct Case {
    std::string script;
    int exitCode;
    std::string output;
  };
  const Case cases[] = {
      {"expect scene 90\nexpect value Probe.count 0\n", 0, "2 passed, 0 failed\n"},
      {"expect value Probe.count 4\n", 1, ":1: expected value Probe.count 4, got 0\n"},
  };
  for (const Case& c : cases) {
    std::string scenario = Write("run.scn", c.script);
    Outcome outcome = RunGame(
        {"--headless", "--scenario", scenario, "--start-scene", "90", "--data-dir", dataDir_});
    EXPECT_EQ(outcome.exitCode, c.exitCode) << c.script << outcome.output;
    EXPECT_NE(outcome.output.find(c.output), std::string::npos) << c.script << outcome.output;
  }
}

TEST_F(GameBinary, HelpListsTheFlagsAndExitsZero) {
  Outcome outcome = RunGame({"--help"});
  EXPECT_EQ(outcome.exitCode, 0);
  for (const char* flag :
       {"--headless", "--scenario", "--autoplay", "--data-dir", "--seed", "--config", "--frames",
        "--fps", "--verbose", "--ads-trace", "--start-scene"})
    EXPECT_NE(outcome.output.find(flag), std::string::npos) << flag;
}
}  // namespace
