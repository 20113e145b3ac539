// The preference store: types, persistence, autosave on engine time, damaged files, and that a
// process killed at any moment leaves a readable file holding its last acknowledged save.
#include "platform/prefs/prefs.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <thread>

#include "platform/log/log.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Optional;

// mkdtemp overwrites the six X characters in place, so it needs the writable buffer of a
// std::string, and the returned path is the rewritten pattern.
fs::path MakeTempDir() {
  std::string pattern = (fs::temp_directory_path() / "prefs-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

// Reads in binary mode so that comparisons see the exact bytes. A file that cannot be opened gives
// an empty string, not an error.
std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The temporary stream closes at the end of the statement, so the text is flushed before the
// caller goes on. An existing file is truncated, but missing directories are not created, so
// callers must make them first.
void WriteText(const fs::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary) << text;
}

// The directory must exist, because directory_iterator throws otherwise. The order of the results
// is unspecified, so callers must not rely on it.
std::vector<fs::path> CorruptFiles(const fs::path& dir) {
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.path().filename().string().starts_with("prefs.json.corrupt-")) {
      found.push_back(entry.path());
    }
  }
  return found;
}

// Callers take the sequence from Log::NextSequence just before the step under test, which keeps
// warnings of earlier tests out of the count. Lines of other levels are dropped.
std::vector<std::string> WarningsSince(uint64_t sequence) {
  std::vector<std::string> lines;
  for (const LogLine& line : Log::Since(sequence)) {
    if (line.level == LogLevel::Warning) lines.push_back(line.text);
  }
  return lines;
}

// Gives each test its own data directory for the one store that PlayerPrefs keeps per process.
// Because that store outlives a test, it must be closed in TearDown, or its state would leak into
// the next test.
class PlayerPrefsTest : public ::testing::Test {
 protected:
  // Only the parent exists at this point. The "data" directory below it is left for Open, or the
  // test itself, to create.
  void SetUp() override { dir = MakeTempDir() / "data"; }
  void TearDown() override {
    // Close writes unsaved changes, so it has to run while the directory is still there. Removing
    // the parent then takes the temporary directory and everything in it.
    PlayerPrefs::Close();
    fs::remove_all(dir.parent_path());
  }

  // After this, reads can only return what went through the file, since Open loads the store
  // afresh. Close saves pending changes first, so a test about an explicit Save must call it
  // before coming here.
  void Reopen() {
    PlayerPrefs::Close();
    PlayerPrefs::Open(dir);
  }

  fs::path dir;
};

TEST_F(PlayerPrefsTest, AbsentKeysReadAsTheDefaultOfEachType) {
  PlayerPrefs::Open(dir);
  EXPECT_EQ(PlayerPrefs::GetInt("Missing"), 0);
  EXPECT_EQ(PlayerPrefs::GetInt("Missing", 7), 7);
  EXPECT_EQ(PlayerPrefs::GetFloat("Missing"), 0.0f);
  EXPECT_EQ(PlayerPrefs::GetFloat("Missing", 1.0f), 1.0f);
  EXPECT_EQ(PlayerPrefs::GetString("Missing"), "");
  EXPECT_EQ(PlayerPrefs::GetString("Missing", "none"), "none");
  EXPECT_FALSE(PlayerPrefs::HasKey("Missing"));
}

// A key holds one value of one type. A read of another type returns the caller's default without
// converting, and a set of another type replaces the old value: after SetInt the float 0.5 is
// gone, and the string "3" is not parsed as the integer 3.
TEST_F(PlayerPrefsTest, AKeyAnswersOnlyReadsOfTheTypeItHolds) {
  PlayerPrefs::Open(dir);
  PlayerPrefs::SetFloat("SoundLevel", 0.5f);
  EXPECT_EQ(PlayerPrefs::GetInt("SoundLevel", 9), 9);
  EXPECT_EQ(PlayerPrefs::GetString("SoundLevel", "d"), "d");
  EXPECT_EQ(PlayerPrefs::GetFloat("SoundLevel", 9.0f), 0.5f);

  PlayerPrefs::SetInt("SoundLevel", 3);
  EXPECT_EQ(PlayerPrefs::GetFloat("SoundLevel", 9.0f), 9.0f);
  EXPECT_EQ(PlayerPrefs::GetInt("SoundLevel", 9), 3);

  PlayerPrefs::SetString("SoundLevel", "3");
  EXPECT_EQ(PlayerPrefs::GetInt("SoundLevel", 9), 9);
  EXPECT_EQ(PlayerPrefs::GetString("SoundLevel"), "3");
}

TEST_F(PlayerPrefsTest, TypesStayApartAcrossASaveAndReload) {
  PlayerPrefs::Open(dir);
  PlayerPrefs::SetInt("Whole", 1);
  PlayerPrefs::SetFloat("Fraction", 1.0f);
  PlayerPrefs::SetString("Text", "1");
  PlayerPrefs::Save();
  Reopen();

  // The three values would look alike if the file lost their types: the float must come back as a
  // floating-point number even though 1.0 has no fraction.
  nlohmann::json snapshot = PlayerPrefs::Snapshot();
  EXPECT_TRUE(snapshot["Whole"].is_number_integer());
  EXPECT_TRUE(snapshot["Fraction"].is_number_float());
  EXPECT_TRUE(snapshot["Text"].is_string());
  // The default -1 differs from the stored 1, so any silent conversion between types would show up
  // here.
  EXPECT_EQ(PlayerPrefs::GetInt("Fraction", -1), -1);
  EXPECT_EQ(PlayerPrefs::GetFloat("Whole", -1.0f), -1.0f);
  EXPECT_EQ(PlayerPrefs::GetInt("Text", -1), -1);
}

TEST_F(PlayerPrefsTest, HasKeyDeleteKeyAndDeleteAllReachTheFile) {
  PlayerPrefs::Open(dir);
  PlayerPrefs::SetInt("Mission", 2);
  PlayerPrefs::SetInt("UnlockedLevel", 3);
  PlayerPrefs::SetFloat("MusicLevel", 0.25f);
  EXPECT_TRUE(PlayerPrefs::HasKey("Mission"));

  PlayerPrefs::DeleteKey("Mission");
  EXPECT_FALSE(PlayerPrefs::HasKey("Mission"));
  EXPECT_EQ(PlayerPrefs::GetInt("Mission", 5), 5);
  PlayerPrefs::Save();
  EXPECT_EQ(PlayerPrefs::SavedValue(dir, "Mission"), std::nullopt);
  // Finding the other key proves that the file was written and is readable. Without this check,
  // the nullopt above could simply mean that there is no file.
  EXPECT_THAT(PlayerPrefs::SavedValue(dir, "UnlockedLevel"), Optional(nlohmann::json(3)));

  PlayerPrefs::DeleteAll();
  EXPECT_FALSE(PlayerPrefs::HasKey("UnlockedLevel"));
  EXPECT_FALSE(PlayerPrefs::HasKey("MusicLevel"));
  EXPECT_TRUE(PlayerPrefs::Snapshot().empty());
  // DeleteAll alone changes the memory, so the save and reopen are needed to show that the old
  // keys do not return from the file.
  PlayerPrefs::Save();
  Reopen();
  EXPECT_TRUE(PlayerPrefs::Snapshot().empty());
}

// Holding the set and check steps as functions lets one test body cover values of different types.
// The name becomes part of the test name, so it must be unique and made of letters, digits or
// underscores.
struct RoundTripCase {
  const char* name;
  std::function<void()> set;
  std::function<void()> check;
};

// GoogleTest finds this overload by argument-dependent lookup and uses it to describe the
// parameter. Without it, the struct would be printed as raw bytes.
void PrintTo(const RoundTripCase& c, std::ostream* os) {
  *os << c.name;
}

class PlayerPrefsRoundTripTest : public PlayerPrefsTest,
                                 public ::testing::WithParamInterface<RoundTripCase> {};

// The final check on corrupt files matters because Open sets aside a file it rejects: the store
// has to accept everything that it writes itself.
TEST_P(PlayerPrefsRoundTripTest, ASavedValueReadsBackExactlyAfterReopening) {
  PlayerPrefs::Open(dir);
  GetParam().set();
  PlayerPrefs::Save();
  Reopen();
  GetParam().check();
  EXPECT_TRUE(CorruptFiles(dir).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Values, PlayerPrefsRoundTripTest,
    ::testing::Values(
        RoundTripCase{"IntExtremes",
                      [] {
                        PlayerPrefs::SetInt("Low", std::numeric_limits<int>::min());
                        PlayerPrefs::SetInt("High", std::numeric_limits<int>::max());
                      },
                      [] {
                        EXPECT_EQ(PlayerPrefs::GetInt("Low"), std::numeric_limits<int>::min());
                        EXPECT_EQ(PlayerPrefs::GetInt("High"), std::numeric_limits<int>::max());
                      }},
        RoundTripCase{"FloatsWithoutRounding",
                      [] {
                        // These values need enough digits in the file: 0.1f is really about
                        // 0.100000001, and denorm_min is the smallest positive float, which
                        // careless formatting would turn into 0. The check uses exact equality,
                        // not a tolerance.
                        PlayerPrefs::SetFloat("Tenth", 0.1f);
                        PlayerPrefs::SetFloat("Tiny", std::numeric_limits<float>::denorm_min());
                        PlayerPrefs::SetFloat("Big", std::numeric_limits<float>::max());
                        PlayerPrefs::SetFloat("Negative", -2.75f);
                      },
                      [] {
                        EXPECT_EQ(PlayerPrefs::GetFloat("Tenth"), 0.1f);
                        EXPECT_EQ(PlayerPrefs::GetFloat("Tiny"),
                                  std::numeric_limits<float>::denorm_min());
                        EXPECT_EQ(PlayerPrefs::GetFloat("Big"), std::numeric_limits<float>::max());
                        EXPECT_EQ(PlayerPrefs::GetFloat("Negative"), -2.75f);
                      }},
        RoundTripCase{
            "FloatsJsonCannotHold",
            [] {
              // JSON has no literal for NaN or the infinities, and nlohmann::json writes them as
              // null, so the store needs another form for them that still reads back as a float.
              PlayerPrefs::SetFloat("NotANumber", std::nanf(""));
              PlayerPrefs::SetFloat("Up", std::numeric_limits<float>::infinity());
              PlayerPrefs::SetFloat("Down", -std::numeric_limits<float>::infinity());
            },
            [] {
              // NaN compares unequal to itself, so EXPECT_EQ would fail even on a correct result.
              EXPECT_TRUE(std::isnan(PlayerPrefs::GetFloat("NotANumber")));
              EXPECT_EQ(PlayerPrefs::GetFloat("Up"), std::numeric_limits<float>::infinity());
              EXPECT_EQ(PlayerPrefs::GetFloat("Down"), -std::numeric_limits<float>::infinity());
            }},
        RoundTripCase{"StringsWithAwkwardCharacters",
                      [] {
                        PlayerPrefs::SetString("Quoted", "say \"hi\"\\ \n\ttab");
                        // The escapes are the UTF-8 bytes of a two-byte and a three-byte
                        // character, so the text must survive byte for byte.
                        PlayerPrefs::SetString("Unicode", "caf\xc3\xa9 \xe2\x98\x83");
                        PlayerPrefs::SetString("Empty", "");
                        PlayerPrefs::SetString("key with \"quotes\"", "v");
                      },
                      [] {
                        EXPECT_EQ(PlayerPrefs::GetString("Quoted"), "say \"hi\"\\ \n\ttab");
                        EXPECT_EQ(PlayerPrefs::GetString("Unicode"), "caf\xc3\xa9 \xe2\x98\x83");
                        // GetString returns "" for a lost key as well, so only HasKey can tell a
                        // stored empty string from a missing one.
                        EXPECT_TRUE(PlayerPrefs::HasKey("Empty"));
                        EXPECT_EQ(PlayerPrefs::GetString("key with \"quotes\""), "v");
                      }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerPrefsTest, CloseSavesWhatWasNotYetSaved) {
  PlayerPrefs::Open(dir);
  PlayerPrefs::SetInt("TotalCoinsEarned", 250);
  // There is no Tick and no Save before this, so Close is the only step that can have put the
  // value in the file.
  PlayerPrefs::Close();
  EXPECT_THAT(PlayerPrefs::SavedValue(dir, "TotalCoinsEarned"), Optional(nlohmann::json(250)));
  PlayerPrefs::Open(dir);
  EXPECT_EQ(PlayerPrefs::GetInt("TotalCoinsEarned"), 250);
}

// Mission = 1 is one second old at Tick(1.0) and goes to the writer. Mission = 2 and the second
// key come later and are never saved, so AbandonForCrash must drop both, yet the file must still
// end up with Mission = 1.
TEST_F(PlayerPrefsTest, ACrashDropsUnsavedChangesButKeepsAnAutosaveAlreadyHandedOver) {
  PlayerPrefs::Open(dir);
  PlayerPrefs::Tick(0.0);
  PlayerPrefs::SetInt("Mission", 1);
  PlayerPrefs::Tick(1.0);  // hands the autosave to the writer
  PlayerPrefs::SetInt("Mission", 2);
  PlayerPrefs::SetInt("consetGDPR", 1);
  PlayerPrefs::AbandonForCrash();

  // The store is empty in memory after the crash call, so the values read below can come only from
  // the file.
  EXPECT_TRUE(PlayerPrefs::Snapshot().empty());
  PlayerPrefs::Open(dir);
  EXPECT_EQ(PlayerPrefs::GetInt("Mission"), 1);
  EXPECT_FALSE(PlayerPrefs::HasKey("consetGDPR"));
}

// ---- Autosave on engine time -----------------------------------------------------------------

class PlayerPrefsAutosaveTest : public PlayerPrefsTest {
 protected:
  // Frames of 1/60 s, summed the way the engine sums them.
  void RunFramesUntil(double until) {
    // Stops at the first frame that reaches the target. The small tolerance absorbs rounding in
    // the summed frame times: if 30 frames add up to a hair under 0.5, no 31st frame is run. The
    // clock carries on between calls and never goes back.
    while (now + 1e-12 < until) {
      now += 1.0 / 60.0;
      PlayerPrefs::Tick(now);
    }
  }
  // Looks in the file, not in memory. Tests call it straight after Tick without waiting, so they
  // rely on SavedValue seeing a write that Tick has just handed over.
  bool Saved(const std::string& key) { return PlayerPrefs::SavedValue(dir, key).has_value(); }

  double now = 0.0;
};

TEST_F(PlayerPrefsAutosaveTest, NothingIsWrittenWhileNothingChanges) {
  PlayerPrefs::Open(dir);
  PlayerPrefs::Tick(now);
  RunFramesUntil(5.0);
  EXPECT_FALSE(fs::exists(dir / "prefs.json"));

  PlayerPrefs::SetInt("Mission", 1);
  PlayerPrefs::Save();
  // Replacing a file by renaming a new one over it gives the path a different inode, so an
  // unchanged inode number shows that no such replacement took place.
  struct stat before {};
  ASSERT_EQ(stat((dir / "prefs.json").c_str(), &before), 0);
  // Setting an equal value must not mark the store as changed, or the five seconds of frames that
  // follow would trigger an autosave.
  PlayerPrefs::SetInt("Mission", 1);  // the value it already holds
  RunFramesUntil(10.0);
  struct stat after {};
  ASSERT_EQ(stat((dir / "prefs.json").c_str(), &after), 0);
  EXPECT_EQ(before.st_ino, after.st_ino) << "the file was replaced without a change";
}

TEST_F(PlayerPrefsAutosaveTest, AChangeReachesTheFileWithinOneSecondOfEngineTime) {
  PlayerPrefs::Open(dir);
  PlayerPrefs::Tick(now);
  RunFramesUntil(0.5);
  const double changedAt = now;
  PlayerPrefs::SetInt("TotalCoinsEarned", 100);

  // Polls after every single frame, so the time of the write is known to within 1/60 s. The
  // three-second cap ends the loop if the autosave never comes.
  while (!Saved("TotalCoinsEarned") && now < changedAt + 3.0) {
    RunFramesUntil(now + 1.0 / 60.0);
  }
  EXPECT_TRUE(Saved("TotalCoinsEarned"));
  // The upper bound allows a little for rounding in the summed frame times. The lower bound below
  // rejects a store that writes on every change.
  EXPECT_LE(now - changedAt, 1.0 + 1e-6);
  EXPECT_GT(now - changedAt, 0.9) << "written at once instead of batched";
}

// The delay runs from the oldest unsaved change and does not restart with later ones. At 1.0, A is
// one second old and B only half a second, yet both go out. C is set after that write, so it is
// due at 2.0 and still absent at 1.6.
TEST_F(PlayerPrefsAutosaveTest, ChangesWithinTheSameSecondGoOutInOneWrite) {
  PlayerPrefs::Open(dir);
  PlayerPrefs::Tick(0.0);
  PlayerPrefs::SetInt("A", 1);
  PlayerPrefs::Tick(0.5);
  PlayerPrefs::SetInt("B", 2);
  PlayerPrefs::Tick(0.9);
  EXPECT_FALSE(Saved("A"));

  PlayerPrefs::Tick(1.0);
  EXPECT_TRUE(Saved("A"));
  EXPECT_TRUE(Saved("B")) << "the later change waited for a write of its own";

  PlayerPrefs::SetInt("C", 3);
  PlayerPrefs::Tick(1.6);
  EXPECT_FALSE(Saved("C"));
  PlayerPrefs::Tick(2.0);
  EXPECT_TRUE(Saved("C"));
}

TEST_F(PlayerPrefsAutosaveTest, TheDelayCountsEngineTimeNotWallTime) {
  PlayerPrefs::Open(dir);
  PlayerPrefs::Tick(0.0);
  PlayerPrefs::SetInt("A", 1);
  // The real sleep is longer than the one-second delay while engine time moves by only 0.1, so a
  // store that used the system clock would fail the next check.
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  PlayerPrefs::Tick(0.1);
  EXPECT_FALSE(Saved("A"));
}

// No engine time is known when A is set, so its delay starts at the first Tick. Counting from zero
// instead would make it 40 seconds old and save it at once.
TEST_F(PlayerPrefsAutosaveTest, AChangeBeforeTheFirstFrameCountsFromThatFrame) {
  PlayerPrefs::Open(dir);
  PlayerPrefs::SetInt("A", 1);
  PlayerPrefs::Tick(40.0);
  EXPECT_FALSE(Saved("A"));
  PlayerPrefs::Tick(41.0);
  EXPECT_TRUE(Saved("A"));
}

// Races the writer against an explicit Save. In round 1 the writer is given 2 at time 3.0, then
// Save stores 3, and the file must hold 3 even if the writer runs late. Many rounds give the
// threads more chances to meet in the wrong order. Times keep rising, from 3.0 to 4.0 between
// rounds, so each round's autosave falls due.
TEST_F(PlayerPrefsAutosaveTest, AnOlderAutosaveNeverOverwritesANewerSave) {
  PlayerPrefs::Open(dir);
  for (int round = 1; round <= 40; ++round) {
    PlayerPrefs::Tick(2.0 * round);
    PlayerPrefs::SetInt("Counter", 2 * round);
    PlayerPrefs::Tick(2.0 * round + 1.0);  // the writer now holds Counter = 2 * round
    PlayerPrefs::SetInt("Counter", 2 * round + 1);
    PlayerPrefs::Save();
    ASSERT_THAT(PlayerPrefs::SavedValue(dir, "Counter"), Optional(nlohmann::json(2 * round + 1)))
        << "round " << round;
  }
}

// ---- Damaged files ---------------------------------------------------------------------------

struct CorruptCase {
  const char* name;
  // A std::string rather than a C string, because one case has a NUL byte in the middle and its
  // length must include what follows.
  std::string contents;
  // Columns count from 1. In the 1e400 case the number starts at column 31, and in the NUL case
  // the object fills columns 1 to 12, so the bad byte is at column 13.
  const char* reason;  // part of the warning that says what is wrong
};

void PrintTo(const CorruptCase& c, std::ostream* os) {
  *os << c.name;
}

class PlayerPrefsCorruptFileTest : public PlayerPrefsTest,
                                   public ::testing::WithParamInterface<CorruptCase> {};

// Covers the whole path for a damaged file: Open renames it with a timestamp, logs one warning,
// and leaves an empty store that can still save. The damaged bytes must stay the same throughout,
// since they are the user's only copy.
TEST_P(PlayerPrefsCorruptFileTest, IsMovedAsideWithAWarningAndTheStoreStartsEmpty) {
  fs::create_directories(dir);
  WriteText(dir / "prefs.json", GetParam().contents);
  // Taken before Open so that the warning count covers that call and nothing earlier.
  const uint64_t logStart = Log::NextSequence();

  PlayerPrefs::Open(dir);

  EXPECT_TRUE(PlayerPrefs::Snapshot().empty());
  EXPECT_FALSE(fs::exists(dir / "prefs.json"));
  std::vector<fs::path> aside = CorruptFiles(dir);
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_THAT(aside[0].filename().string(),
              ::testing::MatchesRegex("prefs\\.json\\.corrupt-[0-9]{8}-[0-9]{6}"));
  EXPECT_EQ(ReadText(aside[0]), GetParam().contents);
  std::vector<std::string> warnings = WarningsSince(logStart);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_THAT(warnings[0], HasSubstr((dir / "prefs.json").string()));
  EXPECT_THAT(warnings[0], HasSubstr(aside[0].string()));
  // The warning has to name the original path, the new path and the cause. The size limit below
  // leaves room for both paths plus 400 characters, so quoting the 500000-character value in full
  // would fail it.
  EXPECT_THAT(warnings[0], HasSubstr(GetParam().reason));
  // The warning quotes a short excerpt, never the whole damaged value.
  EXPECT_LT(warnings[0].size(), 2 * aside[0].string().size() + 400) << warnings[0];

  // The store must recover at once: a new save creates a fresh prefs.json beside the file that was
  // set aside and does not touch it.
  PlayerPrefs::SetInt("TotalCoinsEarned", 100);
  PlayerPrefs::Save();
  EXPECT_THAT(PlayerPrefs::SavedValue(dir, "TotalCoinsEarned"), Optional(nlohmann::json(100)));
  EXPECT_EQ(ReadText(aside[0]), GetParam().contents) << "the damaged file must be kept";
}

// The cases go from broken syntax through wrong structure to wrong values. Several sit just past a
// limit: 3000000000 exceeds the 32-bit maximum of 2147483647, 1e400 exceeds what a double can
// hold, and 1 << 20 letters plus the surrounding JSON exceed 1048576 bytes. One bad entry rejects
// the whole file, as in IntHoldsString, where "Good" is valid but the store must still start
// empty.
INSTANTIATE_TEST_SUITE_P(
    Files, PlayerPrefsCorruptFileTest,
    ::testing::Values(
        CorruptCase{"Garbage", "{\"ints\": {\"Mission\": 2", "not valid JSON"},
        CorruptCase{"Empty", "", "not valid JSON"},
        CorruptCase{"TopLevelArray", "[1, 2]", "found array"},
        CorruptCase{"UnknownSection", "{\"bools\": {}}", "unknown section \"bools\""},
        CorruptCase{"SectionNotAnObject", "{\"ints\": [1]}", "section \"ints\""},
        CorruptCase{"IntHoldsString", "{\"ints\": {\"Good\": 1, \"Mission\": \"2\"}}",
                    "\"ints\".\"Mission\" is \"2\", expected a 32-bit integer"},
        CorruptCase{"IntHoldsFraction", "{\"ints\": {\"Mission\": 1.5}}",
                    "\"ints\".\"Mission\" is 1.5"},
        CorruptCase{"IntTooLarge", "{\"ints\": {\"Mission\": 3000000000}}",
                    "\"ints\".\"Mission\" is 3000000000"},
        CorruptCase{"IntTooSmall", "{\"ints\": {\"Mission\": -3000000000}}",
                    "\"ints\".\"Mission\" is -3000000000"},
        CorruptCase{"FloatHoldsWord", "{\"floats\": {\"SoundLevel\": \"loud\"}}",
                    "\"floats\".\"SoundLevel\" is \"loud\", expected a 32-bit float"},
        CorruptCase{"FloatOutOfRange", "{\"floats\": {\"SoundLevel\": 1e300}}",
                    "\"floats\".\"SoundLevel\""},
        CorruptCase{"StringHoldsNumber", "{\"strings\": {\"Name\": 5}}",
                    "\"strings\".\"Name\" is 5, expected a string"},
        CorruptCase{"KeyInTwoSections", "{\"ints\": {\"K\": 1}, \"floats\": {\"K\": 1.0}}",
                    "key \"K\" appears in more than one section"},
        CorruptCase{"NumberBeyondDouble", "{\"ints\": {\"TotalCoinsEarned\": 1e400}}",
                    "line 1, column 31: a number out of range"},
        CorruptCase{"FourHundredDigits",
                    "{\"ints\": {\"TotalCoinsEarned\": " + std::string(400, '9') + "}}",
                    "a number out of range"},
        CorruptCase{"LongIntIsQuotedShort",
                    "{\"ints\": {\"TotalCoinsEarned\": \"" + std::string(500000, 'x') + "\"}}",
                    "\"ints\".\"TotalCoinsEarned\" is \"xxxx"},
        CorruptCase{"DeeplyNested",
                    "{\"ints\": {\"Mission\": " + std::string(100000, '[') +
                        std::string(100000, ']') + "}}",
                    "nested more than 64 levels deep"},
        CorruptCase{"GarbageAfterANulByte", std::string("{\"ints\": {}}") + '\0' + "garbage{{{",
                    "line 1, column 13: a NUL byte"},
        CorruptCase{"GarbageAfterTheObject", "{\"ints\": {}} {}", "line 1, column 14"},
        CorruptCase{"LargerThanOneMebibyte",
                    "{\"strings\": {\"Name\": \"" + std::string(1 << 20, 'n') + "\"}}",
                    "larger than the 1048576 bytes allowed"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerPrefsTest, AFileThatIsNotARegularFileIsMovedAsideWithoutBeingRead) {
  struct Case {
    // Goes into the expected warning word for word, as in "it is a FIFO, not a regular file".
    const char* kind;
    std::function<void(const fs::path&)> make;
  };
  const Case cases[] = {
      {"a FIFO", [](const fs::path& at) { ASSERT_EQ(mkfifo(at.c_str(), 0600), 0); }},
      {"a character device", [](const fs::path& at) { fs::create_symlink("/dev/zero", at); }},
      {"a directory", [](const fs::path& at) { fs::create_directory(at); }},
  };
  for (const Case& c : cases) {
    // Each case starts from a fresh directory, so the count of one corrupt file below belongs to
    // this case alone.
    fs::remove_all(dir);
    fs::create_directories(dir);
    c.make(dir / "prefs.json");
    const uint64_t logStart = Log::NextSequence();
    // Neither blocks (a FIFO) nor reads without end (/dev/zero).
    PlayerPrefs::Open(dir);
    EXPECT_TRUE(PlayerPrefs::Snapshot().empty()) << c.kind;
    // symlink_status looks at the directory entry itself, so a link left behind would be noticed
    // without following it to the device.
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "prefs.json"))) << c.kind;
    EXPECT_EQ(CorruptFiles(dir).size(), 1u) << c.kind;
    std::vector<std::string> warnings = WarningsSince(logStart);
    ASSERT_EQ(warnings.size(), 1u) << c.kind;
    EXPECT_THAT(warnings[0], HasSubstr(std::string("it is ") + c.kind + ", not a regular file"));
    // The next round deletes the directory, so the store must be closed before then.
    PlayerPrefs::Close();
  }
}

// The timestamp in the name has a resolution of one second, so two quick moves ask for the same
// name. The second must not replace the first. Nothing is set in the store, so the Close inside
// Reopen writes nothing over "second".
TEST_F(PlayerPrefsTest, TwoDamagedFilesInOneSecondAreBothKept) {
  fs::create_directories(dir);
  WriteText(dir / "prefs.json", "first");
  PlayerPrefs::Open(dir);
  WriteText(dir / "prefs.json", "second");
  Reopen();

  std::vector<std::string> contents;
  for (const fs::path& file : CorruptFiles(dir)) contents.push_back(ReadText(file));
  EXPECT_THAT(contents, ::testing::UnorderedElementsAre("first", "second"));
}

// SavedValue works without an open store and treats a missing file, a rejected file and an absent
// key alike, as nullopt. The number 0.5 has an exact binary form, so it can be compared directly.
TEST_F(PlayerPrefsTest, SavedValueIgnoresAMissingOrDamagedFile) {
  EXPECT_EQ(PlayerPrefs::SavedValue(dir, "Mission"), std::nullopt);
  fs::create_directories(dir);
  WriteText(dir / "prefs.json", "{\"ints\": {\"Mission\": \"x\"}}");
  EXPECT_EQ(PlayerPrefs::SavedValue(dir, "Mission"), std::nullopt);
  WriteText(dir / "prefs.json", "{\"ints\": {\"Mission\": 3}, \"floats\": {\"SoundLevel\": 0.5}}");
  EXPECT_THAT(PlayerPrefs::SavedValue(dir, "Mission"), Optional(nlohmann::json(3)));
  EXPECT_THAT(PlayerPrefs::SavedValue(dir, "SoundLevel"), Optional(nlohmann::json(0.5)));
  EXPECT_EQ(PlayerPrefs::SavedValue(dir, "MusicLevel"), std::nullopt);
}

// ---- The data dir and the file on disk ------------------------------------------------------

TEST_F(PlayerPrefsTest, CreatesTheDataDirAndTheFilePrivateToTheUser) {
  // None of the three levels exists yet, so Open has to create all of them, and the mode is
  // checked on an intermediate directory as well as the last.
  const fs::path nested = dir / "deeper" / "still";
  PlayerPrefs::Open(nested);
  PlayerPrefs::SetInt("Mission", 1);
  PlayerPrefs::Save();

  struct stat info {};
  ASSERT_EQ(stat(nested.c_str(), &info), 0);
  // The mask strips the file type bits and keeps the permissions: 0700 for directories and 0600
  // for the file leave group and others without access.
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  ASSERT_EQ(stat((dir / "deeper").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  ASSERT_EQ(stat((nested / "prefs.json").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_FALSE(fs::exists(nested / "prefs.json.tmp"));
}

TEST_F(PlayerPrefsTest, ADataDirThatCannotBeMadeIsLoggedAndTheStoreKeepsWorkingInMemory) {
  fs::create_directories(dir);
  // A regular file occupies the path, so no directory can be made there. Open and Save must cope
  // with that without damaging the file.
  WriteText(dir / "occupied", "not a directory");
  const uint64_t logStart = Log::NextSequence();

  PlayerPrefs::Open(dir / "occupied");
  PlayerPrefs::SetInt("Mission", 4);
  PlayerPrefs::Save();

  EXPECT_EQ(PlayerPrefs::GetInt("Mission"), 4);
  EXPECT_EQ(ReadText(dir / "occupied"), "not a directory");
  std::vector<LogLine> lines = Log::Since(logStart);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0].level, LogLevel::Error);
  EXPECT_THAT(lines[0].text, HasSubstr((dir / "occupied").string()));
}

// ---- Processes that end abruptly ------------------------------------------------------------

class PlayerPrefsProcessTest : public PlayerPrefsTest {
 protected:
  // The parent process in these tests keeps the store closed and looks at the results through
  // SavedValue, which needs no Open.
  void SetUp() override {
    PlayerPrefsTest::SetUp();
    // The child must not inherit a writer thread that does not exist in it.
    PlayerPrefs::Close();
  }
};

// The child counts on from the stored value, saves each step and reports it once Save returned.
[[noreturn]] void CountAndSaveForever(const fs::path& dir, int reportFd) {
  PlayerPrefs::Open(dir);
  // Large enough that a write which is not atomic would often be caught half done.
  PlayerPrefs::SetString("Padding", std::string(16384, 'x'));
  // Reads 0 in the first round. Later children continue from what the previous one left, which
  // lets the parent compare counters across rounds.
  int counter = PlayerPrefs::GetInt("Counter");
  while (true) {
    ++counter;
    PlayerPrefs::SetInt("Counter", counter);
    PlayerPrefs::Save();
    // The report comes strictly after Save returns, so a number in the pipe is a promise that the
    // file already holds it. _exit skips the exit handlers that the child inherited from the test
    // process.
    if (write(reportFd, &counter, sizeof counter) != sizeof counter) _exit(3);
  }
}

// Kills a saving child at a random moment, 120 times, and compares the file with the reports it
// sent. The fixed seed repeats the same delays, though not the exact point at which each kill
// lands.
TEST_F(PlayerPrefsProcessTest, AKilledProcessLeavesItsLastAcknowledgedSaveOrALaterOne) {
  std::mt19937 random(12345);
  std::uniform_int_distribution<int> delayMicros(0, 12000);
  int lastAcknowledged = 0;
  for (int round = 0; round < 120; ++round) {
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(report[0]);
      CountAndSaveForever(dir, report[1]);
    }
    // The child now holds the only write end. The read loop after the kill can therefore drain the
    // reports still buffered in the pipe and then stop at end of file; with this copy open it
    // would block forever.
    close(report[1]);
    // Start the clock at the first acknowledged save, so a slow start-up (sanitizers, a busy
    // machine) cannot turn every round into a kill before anything was written.
    int value = 0;
    ASSERT_EQ(read(report[0], &value, sizeof value), static_cast<ssize_t>(sizeof value));
    lastAcknowledged = value;
    std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(random)));
    ::kill(child, SIGKILL);
    while (read(report[0], &value, sizeof value) == sizeof value) lastAcknowledged = value;
    close(report[0]);
    int status = 0;
    waitpid(child, &status, 0);
    // An exit of its own, such as the child's status 3 after a failed report, would mean that the
    // kill never interrupted a save.
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself, status " << status;

    ASSERT_TRUE(fs::exists(dir / "prefs.json")) << "round " << round << ": the saved file vanished";
    // The last argument turns exceptions off, so bad JSON gives a discarded value that the next
    // line can report together with the round.
    nlohmann::json file = nlohmann::json::parse(ReadText(dir / "prefs.json"), nullptr, false);
    ASSERT_FALSE(file.is_discarded()) << "round " << round << ": torn file";
    std::optional<nlohmann::json> saved = PlayerPrefs::SavedValue(dir, "Counter");
    ASSERT_TRUE(saved.has_value()) << "round " << round;
    ASSERT_GE(saved->get<int>(), lastAcknowledged) << "round " << round << ": lost a save";
    // The child may die after the save reached the file but before it was reported. If 57 was the
    // last report, the file may hold 57 or 58, but 59 would need a report of 58 first.
    ASSERT_LE(saved->get<int>(), lastAcknowledged + 1) << "round " << round;
    lastAcknowledged = saved->get<int>();
  }
  // Every child's Open would have set aside a damaged file left by the round before, so none may
  // be found here.
  EXPECT_TRUE(CorruptFiles(dir).empty());
}

TEST_F(PlayerPrefsProcessTest, AStoreLeftOpenAtExitEndsTheProcessNormally) {
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    PlayerPrefs::Open(dir);
    PlayerPrefs::SetInt("Mission", 1);
    // std::exit runs exit handlers and static destructors, which _exit would skip, so this ends
    // the process with the store open and never closed. Only a normal exit is checked, not whether
    // the value was saved.
    std::exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}

class PlayerPrefsSignalTest : public PlayerPrefsProcessTest,
                              public ::testing::WithParamInterface<int> {};

TEST_P(PlayerPrefsSignalTest, SavesUnsavedChangesAndExitsWithTheSignalStatus) {
  // The child sends a byte once the signal handling is installed and the change is made, so the
  // parent cannot signal too early.
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(ready[0]);
    PlayerPrefs::InstallSignalSave();
    PlayerPrefs::Open(dir);
    PlayerPrefs::SetInt("TotalCoinsEarned", 42);
    char byte = 1;
    if (write(ready[1], &byte, 1) != 1) _exit(3);
    while (true) pause();
  }
  // If the child dies before it reports, the read below then returns 0 and the assertion fails
  // instead of hanging.
  close(ready[1]);
  char byte = 0;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  close(ready[0]);
  ::kill(child, GetParam());
  int status = 0;
  waitpid(child, &status, 0);

  ASSERT_TRUE(WIFEXITED(status)) << "the signal killed the process, status " << status;
  // Follows the shell convention of 128 plus the signal number: SIGINT is 2 and gives 130, SIGTERM
  // is 15 and gives 143. The process has to exit by itself for this, not die of the signal.
  EXPECT_EQ(WEXITSTATUS(status), 128 + GetParam());
  // The child calls neither Save, Tick nor Close, so the value can reach the file only through the
  // signal handling.
  EXPECT_THAT(PlayerPrefs::SavedValue(dir, "TotalCoinsEarned"), Optional(nlohmann::json(42)));
}

INSTANTIATE_TEST_SUITE_P(Signals, PlayerPrefsSignalTest, ::testing::Values(SIGINT, SIGTERM),
                         [](const auto& info) { return info.param == SIGINT ? "Int" : "Term"; });

}  // namespace
