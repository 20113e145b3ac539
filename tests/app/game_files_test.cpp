// Finding the game's config and level files from the binary's own place, and only from there.
#include "app/game_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/scratch_dir.h"

namespace {
namespace fs = std::filesystem;

class GameFiles : public testing::Test {
 protected:
  void SetUp() override {
    root_ = scratch_.path();
    fs::create_directories(root_ / "usr" / "bin");
  }

  void Put(const fs::path& relative) {
    fs::create_directories((root_ / relative).parent_path());
    std::ofstream(root_ / relative) << "{}";
  }

  const testsupport::ScratchDir scratch_{"game-files"};
  fs::path root_;
};

TEST_F(GameFiles, TheConfigIsFoundInShareNightcampBesideTheBinarysFolder) {
  Put("usr/share/nightcamp/config/game.json");
  Result<fs::path> found = FindDefaultConfig(root_ / "usr" / "bin" / "nightcamp");
  ASSERT_TRUE(found) << found.GetStatus();
  EXPECT_EQ(*found, root_ / "usr" / "share" / "nightcamp" / "config" / "game.json");
}

TEST_F(GameFiles, TheLevelFolderIsShareNightcampLevelsBesideTheBinarysFolder) {
  Put("usr/share/nightcamp/levels/level01.json");
  Result<fs::path> found = FindDefaultLevelFolder(root_ / "usr" / "bin" / "nightcamp");
  ASSERT_TRUE(found) << found.GetStatus();
  EXPECT_EQ(*found, root_ / "usr" / "share" / "nightcamp" / "levels");
}

TEST_F(GameFiles, WithoutTheLevelFolderTheErrorSaysWhereTheGameLookedAndNamesTheFlag) {
  Put("usr/bin/levels/level01.json");
  Put("usr/share/nightcamp/levels.json");
  Result<fs::path> lookup = FindDefaultLevelFolder(root_ / "usr" / "bin" / "nightcamp");
  EXPECT_FALSE(lookup) << *lookup;
  EXPECT_NE(lookup.GetStatus().Message().find("looked for " +
                                              (root_ / "usr/share/nightcamp/levels").string()),
            std::string::npos)
      << lookup.GetStatus().Message();
  EXPECT_NE(lookup.GetStatus().Message().find("--level-dir DIR"), std::string::npos)
      << lookup.GetStatus().Message();
}

// A checkout's config/game.json beside or above the binary belongs to the developer, not to the
// installed game: none of these places is read, and the error names the one that would be.
TEST_F(GameFiles, AConfigAnywhereElseIsNotUsedAndTheErrorSaysWhereTheGameLooked) {
  const std::vector<fs::path> elsewhere = {
      "usr/bin/config/game.json",
      "usr/config/game.json",
      "config/game.json",
      "usr/bin/share/nightcamp/config/game.json",
      "usr/share/nightcamp/game.json",
  };
  for (const fs::path& place : elsewhere) Put(place);
  fs::create_directories(root_ / "usr/share/nightcamp/config/game.json");  // a folder, not a file
  Result<fs::path> lookup = FindDefaultConfig(root_ / "usr" / "bin" / "nightcamp");
  EXPECT_FALSE(lookup) << *lookup;
  EXPECT_NE(lookup.GetStatus().Message().find(
                "looked for " + (root_ / "usr/share/nightcamp/config/game.json").string()),
            std::string::npos)
      << lookup.GetStatus().Message();
}

}  // namespace
