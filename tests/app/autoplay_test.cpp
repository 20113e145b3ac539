// The game binary playing itself: the whole road through the menus and the levels, with its
// one pause, death, rewarded video and purchase; the same run for the same seed; the reason
// when a level cannot be done; and bad command lines.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/prefs/prefs.h"
#include "platform/reflect/codec.h"
#include "tests/support/game_binary.h"
#include "tests/support/scratch_dir.h"

namespace {
namespace fs = std::filesystem;

using testsupport::GameRun;

class Autoplay : public testing::Test {
 protected:
  // Runs the game with `arguments`, keeping its standard output and error apart.
  static GameRun Run(std::vector<std::string> arguments,
                     std::map<std::string, std::optional<std::string>> environment = {}) {
    return testsupport::RunGame({.arguments = std::move(arguments),
                                 .environment = std::move(environment),
                                 .streams = testsupport::Streams::Apart});
  }

  std::string DataDir(const std::string& name) const { return (dir_ / name).string(); }

  const testsupport::ScratchDir scratch_{"autoplay"};
  const fs::path dir_ = scratch_.path();
};

// The position of each line in `text`, in order; fails at the first line missing after the
// one before it.
void ExpectInOrder(const std::string& text, const std::vector<std::string>& lines) {
  size_t at = 0;
  for (const std::string& line : lines) {
    const size_t found = text.find(line, at);
    ASSERT_NE(found, std::string::npos)
        << "\"" << line << "\" missing after offset " << at << " in:\n"
        << text;
    at = found + line.size();
  }
}

TEST_F(Autoplay, PlaysTheFirstLevelsThroughTheMenusAndSumsThemUp) {
  const std::string data = DataDir("data");
  const GameRun run =
      Run({"--autoplay", "--headless", "--levels", "2", "--seed", "3", "--data-dir", data});
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  const std::string summary =
      "autoplay summary: 2 of 2 levels completed, 1 pause(s), 1 death(s), 1 rewarded video(s), 1 "
      "character(s) bought";
  ExpectInOrder(run.out, {
                             "popup \"Terms and Conditions\": Ok",
                             "state MainMenu",
                             "tap Play",
                             "state LevelSelection",
                             "tap the first level's button",
                             "state GameSelection",
                             "tap New Game",
                             "state Gameplay",
                             "level 1 \"Pine Hollow\" spawned at stage 0",
                             "tap Pause",
                             "state LevelPaused",
                             "ad shown: admob interstitial",
                             "tap Resume",
                             "stage 1 reached",
                             "stage 2 reached",
                             "stage 3 reached",
                             "the player died",
                             "state LevelFailed",
                             "tap Restart",
                             "scene 2",
                             "scene 1",
                             "level 1 \"Pine Hollow\" spawned at stage 3",
                             "stage 4 reached",
                             "state LevelComplete",
                             "level 1 completed",
                             "levels unlocked: 2",
                             "tap Next",
                             "level 2 \"Birch Ridge\" spawned at stage 0",
                             "stage 4 reached",
                             "level 2 completed",
                             "levels unlocked: 3",
                             "tap Home",
                             "state MainMenu",
                             "tap Characters",
                             "state CharacterSelection",
                             "tap the rewarded video button",
                             "ad shown: lumen rewarded",
                             "the rewarded video paid 100 coins",
                             "tap Unlock",
                             "bought character",
                             "tap Select",
                             "state MainMenu",
                             summary,
                         });
  // The creature never caught the player: bites would add up over the levels.
  EXPECT_EQ(run.out.find("the player was hurt"), std::string::npos) << run.out;
  EXPECT_NE(run.err.find("real seconds"), std::string::npos) << run.err;

  // What the run left in the store agrees with what it printed.
  EXPECT_EQ(PlayerPrefs::SavedValue(data, "UnlockedLevel"), Json(3));
  const auto coins = PlayerPrefs::SavedValue(data, "TotalCoinsEarned");
  ASSERT_TRUE(coins.has_value());
  EXPECT_NE(run.out.find("character(s) bought, " + coins->dump() + " coins"), std::string::npos)
      << run.out;
  int owned = 0;
  for (int i = 0; i < 5; ++i)
    if (PlayerPrefs::SavedValue(data, "UnlockedCharacter" + std::to_string(i)) == Json(1)) ++owned;
  EXPECT_EQ(owned, 1);
}

// Every level in order: play begins (the cut-scene skipped where there is one) before any
// stage is reached, and each stage is reached once, in order, before the level completes.
TEST_F(Autoplay, CompletesAllTenLevelsInOrderEachStageOnlyAfterPlayBegan) {
  const GameRun run = Run({"--autoplay", "--headless", "--data-dir", DataDir("data")});
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  std::vector<std::string> lines;
  for (int level = 1; level <= 10; ++level) {
    const std::string name = "level " + std::to_string(level);
    lines.push_back(name + " \"");
    if (level != 3) lines.push_back("tap Skip");
    lines.push_back(name + " play began at stage 0");
    for (int stage = 1; stage <= 4; ++stage) {
      // The first level's one death, on the way to the bridge, resumes at the stored stage.
      if (level == 1 && stage == 4) {
        lines.push_back("the player died");
        lines.push_back(name + " play began at stage 3");
      }
      lines.push_back(name + " stage " + std::to_string(stage) + " reached");
    }
    lines.push_back(name + " completed");
  }
  lines.push_back("autoplay summary: 10 of 10 levels completed");
  ExpectInOrder(run.out, lines);
}

TEST_F(Autoplay, RepeatsTheSameRunForTheSameSeed) {
  const GameRun first = Run(
      {"--autoplay", "--headless", "--levels", "1", "--seed", "11", "--data-dir", DataDir("a")});
  const GameRun second = Run(
      {"--autoplay", "--headless", "--levels", "1", "--seed", "11", "--data-dir", DataDir("b")});
  ASSERT_EQ(first.exitCode, 0) << first.out << first.err;
  EXPECT_EQ(second.exitCode, 0);
  EXPECT_EQ(first.out, second.out);
}

TEST_F(Autoplay, NamesTheStageItCouldNotFinishAndExitsOne) {
  // A player that cannot walk never reaches the camp.
  const fs::path config = dir_ / "frozen.json";
  std::ofstream(config) << R"({"FPSWalker.walkSpeed": 0, "FPSWalker.runSpeed": 0})";
  const GameRun run = Run({"--autoplay", "--headless", "--levels", "1", "--config", config.string(),
                           "--data-dir", DataDir("data")});
  EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
  EXPECT_NE(run.err.find("autoplay failed: level 1 stage 0: still walking to CampTrigger after "
                         "120 s"),
            std::string::npos)
      << run.err;
  EXPECT_NE(run.out.find("autoplay summary: 0 of 1 levels completed"), std::string::npos)
      << run.out;
}

TEST_F(Autoplay, KeepsItsOwnStoreAndLeavesThePlayersAlone) {
  // Without --data-dir the run may not erase the player's progress with its new game.
  const fs::path product = dir_ / "xdg" / "Night Camp";
  fs::create_directories(product);
  const std::string stored = R"({"TotalCoinsEarned": 777, "UnlockedLevel": 6})";
  std::ofstream(product / "prefs.json") << stored;
  const GameRun run = Run({"--autoplay", "--headless", "--levels", "1"},
                          {{"XDG_DATA_HOME", (dir_ / "xdg").string()}});
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  EXPECT_EQ(testsupport::ReadFile(product / "prefs.json"), stored);
  EXPECT_EQ(PlayerPrefs::SavedValue(product / "autoplay", "UnlockedLevel"), Json(2));
}

TEST_F(Autoplay, RefusesBadLevelCountsAndClashingFlags) {
  struct Case {
    std::vector<std::string> arguments;
    std::string message;
  };
  const Case cases[] = {
      {{"--autoplay", "--levels", "0"}, "--levels"},
      {{"--autoplay", "--levels", "11"}, "--levels"},
      {{"--autoplay", "--levels", "two"}, "--levels"},
      {{"--levels", "2"}, "--levels requires --autoplay"},
      {{"--autoplay", "--scenario", "x.scn"}, "excludes"},
      {{"--autoplay", "--frames", "10"}, "excludes"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments = c.arguments;
    arguments.insert(arguments.end(), {"--headless", "--data-dir", DataDir("untouched")});
    const GameRun run = Run(arguments);
    EXPECT_EQ(run.exitCode, 2) << c.message << "\n" << run.out << run.err;
    EXPECT_NE((run.out + run.err).find(c.message), std::string::npos) << run.out << run.err;
    EXPECT_FALSE(fs::exists(DataDir("untouched"))) << c.message;
  }
}

TEST_F(Autoplay, IsListedInTheHelp) {
  const GameRun run = Run({"--help"});
  EXPECT_EQ(run.exitCode, 0);
  for (const char* flag : {"--autoplay", "--levels"})
    EXPECT_NE(run.out.find(flag), std::string::npos) << flag << "\n" << run.out;
}
}  // namespace
