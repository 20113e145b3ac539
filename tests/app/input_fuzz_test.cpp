// A deterministic fuzz run over the project's own outside files: the config, every scenario, the
// ten level files and a preference file, mutated by byte flips, truncation, splices of hostile
// tokens, deep nesting and huge indexes. Each goes to the loader the game reads it with (a level
// file among the other nine good ones, in a folder, as --level-dir gives it). Every mutant must be
// accepted or refused with a message; a crash, a sanitizer report or a hang fails the run. A
// sample also goes through the game binary, whose exit code must be 0, 1 or 2.
#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/scenario_script.h"
#include "content/levels_table.h"
#include "platform/io/input_file.h"
#include "platform/log/log.h"
#include "platform/prefs/prefs.h"
#include "platform/reflect/config.h"
#include "tests/support/game_binary.h"
#include "tests/support/source_files.h"

namespace {
namespace fs = std::filesystem;

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// One mutation of `text`, chosen and placed by `random`.
std::string Mutate(std::string text, std::mt19937& random) {
  static const std::vector<std::string> tokens = {"1e400",
                                                  "-1e400",
                                                  std::string(400, '9'),
                                                  "99999999999999999999999",
                                                  "[4294967298]",
                                                  "[99999999999999999999]",
                                                  std::string(1, '\0'),
                                                  "\xff\xfe",
                                                  "\"",
                                                  "{",
                                                  "}",
                                                  "[",
                                                  "]",
                                                  ",",
                                                  ":",
                                                  "null",
                                                  "-1",
                                                  "0",
                                                  "nan",
                                                  "-0.0",
                                                  "frames 18446744073709551616",
                                                  "config StoreManager.RewardPerLevel[3] -5",
                                                  "seconds 1e300",
                                                  "\\",
                                                  "\n",
                                                  "#"};
  auto at = [&](size_t size) {
    return size == 0 ? size_t{0} : std::uniform_int_distribution<size_t>(0, size - 1)(random);
  };
  switch (std::uniform_int_distribution<int>(0, 5)(random)) {
    case 0:  // flip bits of a few bytes
      for (int i = 0; i < 4 && !text.empty(); ++i)
        text[at(text.size())] ^=
            static_cast<char>(1 << std::uniform_int_distribution<int>(0, 7)(random));
      break;
    case 1:  // truncate
      text.resize(at(text.size() + 1));
      break;
    case 2:  // splice a hostile token in
    case 3:
      text.insert(at(text.size() + 1), tokens[at(tokens.size())]);
      break;
    case 4: {  // nest a part deeply
      size_t from = at(text.size() + 1);
      const size_t depth = std::uniform_int_distribution<size_t>(10, 5000)(random);
      text.insert(from, std::string(depth, '['));
      text.insert(std::min(text.size(), from + depth + at(40)), std::string(depth, ']'));
      break;
    }
    default: {  // a huge index into a key or target
      size_t bracket = text.find('[', at(text.size() + 1));
      if (bracket == std::string::npos) bracket = at(text.size() + 1);
      text.insert(std::min(bracket + 1, text.size()), "18446744073709551617");
    }
  }
  return text;
}

// `text` with one of its numbers replaced by an extreme one that is still valid JSON, so that
// the file keeps its shape and the game gets to play with the value.
std::string MutateNumber(std::string text, std::mt19937& random) {
  static const std::vector<std::string> extremes = {"0",      "-1",      "-0.0",      "1e30",
                                                    "-1e30",  "3e38",    "-3e38",     "1e-30",
                                                    "100000", "-100000", "2147483647"};
  std::vector<std::pair<size_t, size_t>> numbers;  // where each number starts, and its length
  for (size_t i = 0; i < text.size();) {
    const bool starts = (std::isdigit(static_cast<unsigned char>(text[i])) || text[i] == '-') &&
                        (i == 0 || std::string(" [:,").find(text[i - 1]) != std::string::npos);
    if (!starts) {
      ++i;
      continue;
    }
    size_t end = i + 1;
    while (end < text.size() && std::string("0123456789.eE+-").find(text[end]) != std::string::npos)
      ++end;
    numbers.emplace_back(i, end - i);
    i = end;
  }
  if (numbers.empty()) return text;
  const auto [at, length] =
      numbers[std::uniform_int_distribution<size_t>(0, numbers.size() - 1)(random)];
  return text.replace(
      at, length, extremes[std::uniform_int_distribution<size_t>(0, extremes.size() - 1)(random)]);
}

struct Seeds {
  std::string config;
  std::vector<std::string> levels;  // level index i at i
  std::vector<std::string> scenarios;
  std::vector<std::string> prefs;
};

Seeds LoadSeeds() {
  Seeds seeds;
  const fs::path source = NIGHTCAMP_SOURCE_DIR;
  seeds.config = ReadAll(source / "config" / "game.json");
  for (int i = 0; i < kLevelFiles; ++i)
    seeds.levels.push_back(ReadAll(testsupport::SourceLevelFolder() / LevelFileName(i)));
  for (const auto& entry : fs::recursive_directory_iterator(source / "tests" / "scenarios"))
    if (entry.path().extension() == ".scn") seeds.scenarios.push_back(ReadAll(entry.path()));
  seeds.prefs.push_back(
      R"({"floats": {"MusicLevel": 0.5, "SoundLevel": 1.0}, "ints": {"FirstTimeEntry": 1, )"
      R"("Mission": 3, "TotalCoinsEarned": 650, "UnlockedCharacter1": 1, "UnlockedLevel": 4}, )"
      R"("strings": {}})");
  return seeds;
}

class InputFuzz : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::path(testing::TempDir()) / "fuzz-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    seeds_ = LoadSeeds();
    levels_ = dir_ / "levels";
    fs::copy(testsupport::SourceLevelFolder(), levels_, fs::copy_options::recursive);
    // Refused prefs files are warned about by design; thousands of warnings would bury a failure.
    Log::SetConsoleLevel(LogLevel::Error);
  }
  void TearDown() override {
    Log::SetConsoleLevel(LogLevel::Warning);
    PlayerPrefs::Close();
    Config::Clear();
    // A mutant the loader took replaced the table: the other tests play the project's levels.
    EXPECT_EQ(LoadLevelDesigns(testsupport::SourceLevelFolder()), Status());
    if (!dir_.empty()) fs::remove_all(dir_);
  }
  // Writes `text` as level file `index` of the folder, whose other files are the project's.
  void PutLevel(int index, const std::string& text) const {
    std::ofstream(levels_ / LevelFileName(index), std::ios::binary) << text;
  }
  fs::path dir_;
  fs::path levels_;
  Seeds seeds_;
};

// In process, so that the sanitizers of the asan build see every mutant.
TEST_F(InputFuzz, EveryMutantIsAcceptedOrRefusedWithAMessage) {
  std::mt19937 random(20261225);
  const int rounds = 800;
  for (int round = 0; round < rounds; ++round) {
    std::string mutant = Mutate(seeds_.config, random);
    Result<Json> document = ParseInputJson(mutant);
    if (document) {
      const std::string error = Config::LoadJson(*document, "fuzz.json").Message();
      EXPECT_LT(error.size(), 1000u) << "round " << round << ": " << error;
      Config::Clear();
    } else {
      EXPECT_FALSE(document.GetStatus().Message().empty());
    }

    const int level = round % kLevelFiles;
    PutLevel(level, Mutate(seeds_.levels[level], random));
    const std::string levelError = LoadLevelDesigns(levels_).Message();
    const std::string file = (levels_ / LevelFileName(level)).string();
    EXPECT_TRUE(levelError.empty() || levelError.rfind(file + ": ", 0) == 0)
        << "round " << round << ": " << levelError.substr(0, 1000);
    EXPECT_LT(levelError.size(), 1000u) << "round " << round << ": " << levelError.substr(0, 600);
    PutLevel(level, seeds_.levels[level]);

    const std::string& scenario = seeds_.scenarios[round % seeds_.scenarios.size()];
    Result<Script> parsed = ParseScenario("fuzz.scn", Mutate(scenario, random));
    EXPECT_LT(parsed.GetStatus().Message().size(), 1000u) << "round " << round;
    Config::Clear();

    const fs::path data = dir_ / "data";
    fs::remove_all(data);
    fs::create_directories(data);
    std::ofstream(data / "prefs.json", std::ios::binary) << Mutate(seeds_.prefs[0], random);
    // Nothing is changed, so nothing is written: the disk's sync time stays out of the run.
    PlayerPrefs::Open(data);
    const bool kept = fs::exists(data / "prefs.json");
    PlayerPrefs::Close();
    // Whatever the mutant was, it was either taken or moved aside whole.
    size_t aside = 0;
    for (const auto& entry : fs::directory_iterator(data))
      aside += entry.path().filename().string().rfind("prefs.json.corrupt-", 0) == 0;
    EXPECT_EQ(aside, kept ? 0u : 1u) << "round " << round;
  }
}

// The game's exit code, or 128 + the signal that ended it.
int RunGame(std::vector<std::string> arguments) {
  testsupport::GameLaunch launch{.arguments = std::move(arguments), .timeLimit = 120};
  // A sanitizer report in a sanitized build ends with exit code 1 by default, which a failed
  // expectation also gives: make it stand out.
  for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS"}) {
    const char* options = std::getenv(name);
    launch.environment[name] = std::string(options ? options : "") + ":exitcode=86";
  }
  const testsupport::GameRun run = testsupport::RunGame(launch);
  return run.signal != 0 ? 128 + run.signal : run.exitCode;
}

TEST_F(InputFuzz, TheGameExitsZeroOneOrTwoOnMutatedFiles) {
  std::mt19937 random(7);
  // One file mutated per run, the others as the project has them, so that runs get past the
  // file that is still good and into the game.
  int ran = 0;
  for (int round = 0; round < 16; ++round) {
    const fs::path data = dir_ / ("data" + std::to_string(round));
    const fs::path config = dir_ / "fuzz.json";
    const fs::path scenario = dir_ / "fuzz.scn";
    fs::create_directories(data);
    std::vector<std::string> arguments = {"--headless", "--data-dir", data.string(), "--seed", "1"};
    std::string shown;
    switch (round % 4) {
      case 0:
        shown = Mutate(seeds_.config, random);
        std::ofstream(config, std::ios::binary) << shown;
        arguments.insert(arguments.end(), {"--config", config.string(), "--frames", "60"});
        break;
      case 1:
        shown = Mutate(seeds_.scenarios[random() % seeds_.scenarios.size()], random);
        std::ofstream(scenario, std::ios::binary) << shown;
        arguments.insert(arguments.end(), {"--scenario", scenario.string()});
        break;
      case 2:
        shown = Mutate(seeds_.prefs[0], random);
        std::ofstream(data / "prefs.json", std::ios::binary) << shown;
        arguments.insert(arguments.end(), {"--frames", "60"});
        break;
      default:
        // The first level, which the game plays itself: a number changed keeps the file
        // loadable, so that the game builds and plays the level with the value.
        shown = MutateNumber(seeds_.levels[0], random);
        PutLevel(0, shown);
        arguments.insert(arguments.end(),
                         {"--level-dir", levels_.string(), "--autoplay", "--levels", "1"});
    }
    int code = RunGame(arguments);
    PutLevel(0, seeds_.levels[0]);
    EXPECT_TRUE(code == 0 || code == 1 || code == 2)
        << "round " << round << " ended with " << code << "\n--- mutated file:\n"
        << shown.substr(0, 2000);
    if (code != 2) ++ran;
  }
  // Most mutants are refused, but some must have run the game, or the sample tests nothing.
  EXPECT_GT(ran, 2);
}
}  // namespace
