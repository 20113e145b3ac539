// The level files are outside input: a file that is not sound is refused with a message that
// names the file and the key, the table keeps what it held, and the game does not start.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "content/levels_table.h"
#include "tests/support/game_binary.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/source_files.h"

namespace {
namespace fs = std::filesystem;

// Copies the game's own level folder into a scratch directory, spoils a file there and checks how
// loading answers. Each BadFile case supplies the text of the first file, FolderWith puts it in
// place, and LoadLevelDesigns must return a message that begins with that file's path. Cases that
// start from GoodLevel change a single key, so that key is the only thing there to refuse. The
// later tests cover a file that is gone and two runs of the game itself.
Json GoodLevel() {
  std::ifstream in(testsupport::SourceLevelFolder() / LevelFileName(0));
  return Json::parse(in);
}

// A copy of the game's ten files with the first replaced by `first`.
fs::path FolderWith(const testsupport::ScratchDir& scratch, const std::string& first) {
  // The contents land directly in the scratch directory, not in a subfolder, so the next line
  // overwrites the copied first file.
  fs::copy(testsupport::SourceLevelFolder(), scratch.path(), fs::copy_options::recursive);
  // The temporary stream closes at the end of the statement, so the text is on disk before a
  // loader gets the folder.
  std::ofstream(scratch.path() / LevelFileName(0)) << first;
  return scratch.path();
}

struct BadFile {
  const char* name;
  // A function, so that the sound file is read when the case runs and not while the list of cases
  // is built.
  std::function<std::string()> text;
  std::string message;  // after "<path>: "
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BadFile.
void PrintTo(const BadFile& c, std::ostream* os) {
  *os << c.name << ", message=\"" << c.message << "\"";
}

class LevelFiles : public ::testing::TestWithParam<BadFile> {};

TEST_P(LevelFiles, ABadFileIsRefusedNamingFileAndKeyAndTheTableStays) {
  const testsupport::ScratchDir scratch{"levels"};
  const fs::path folder = FolderWith(scratch, GetParam().text());
  const std::string before = LevelDesigns()[0].title;
  const std::string error = LoadLevelDesigns(folder).Message();
  const std::string file = (folder / LevelFileName(0)).string();
  // A reverse search from position 0 can match only at the start, so this is a prefix test: the
  // result is 0 or npos. Whatever follows the expected words is left free.
  EXPECT_EQ(error.rfind(file + ": " + GetParam().message, 0), 0u) << error;
  EXPECT_EQ(LevelDesigns()[0].title, before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LevelFiles,
    ::testing::Values(BadFile{"NotJson", [] { return std::string("{\"title\": "); },
                              "not valid JSON"},
                      BadFile{"NotAnObject", [] { return std::string("[1, 2]"); },
                              "expected an object of level fields"},
                      BadFile{"UnknownKey",
                              [] {
                                Json level = GoodLevel();
                                level["bridgeZ"] = 3;
                                return level.dump();
                              },
                              "unknown key \"bridgeZ\""},
                      BadFile{"WrongType",
                              [] {
                                Json level = GoodLevel();
                                level["camp"] = "north";
                                return level.dump();
                              },
                              "key \"camp\" expects vector [x, y, z]"},
                      BadFile{"BadNestedRecord",
                              [] {
                                Json level = GoodLevel();
                                // Changes the second block, so the first level needs at least two.
                                // The expected message names the outer key, scenery, and not mesh
                                // or the index.
                                level["scenery"][1]["mesh"] = "Castle";
                                return level.dump();
                              },
                              "key \"scenery\" expects array of record LevelBlock"},
                      BadFile{"MissingKey",
                              [] {
                                Json level = GoodLevel();
                                level.erase("finish");
                                return level.dump();
                              },
                              "missing key \"finish\""},
                      // A long key is quoted only in part.
                      BadFile{"LongUnknownKey",
                              [] {
                                Json level = GoodLevel();
                                // Of the 5000 letters the message keeps 80, then three dots and
                                // the closing quote.
                                level[std::string(5000, 'k')] = 1;
                                return level.dump();
                              },
                              "unknown key \"" + std::string(80, 'k') + "...\""},
                      BadFile{"ShortArray",
                              [] {
                                Json level = GoodLevel();
                                // Removes index 3, the last of four spawn points, leaving three.
                                level["spawnPoints"].erase(3);
                                return level.dump();
                              },
                              "key \"spawnPoints\" expects array of 4"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LevelFolder, AMissingFileIsNamed) {
  const testsupport::ScratchDir scratch{"levels"};
  fs::copy(testsupport::SourceLevelFolder(), scratch.path(), fs::copy_options::recursive);
  // The seventh file, so the message has to name the one that is gone and not simply the first.
  fs::remove(scratch.path() / LevelFileName(6));
  const std::string error = LoadLevelDesigns(scratch.path()).Message();
  EXPECT_EQ(error.rfind((scratch.path() / LevelFileName(6)).string() + ": cannot read", 0), 0u)
      << error;
}

TEST(LevelFolder, TheGameRefusesABadLevelFileWithExitTwoAndStartsNothing) {
  const testsupport::ScratchDir scratch{"levels"};
  Json level = GoodLevel();
  level["riverWidth"] = "wide";
  const fs::path folder = FolderWith(scratch, level.dump());
  // Only a path: the folder is not created here, so finding it after the run would mean the game
  // had made it.
  const std::string data = (scratch.path() / "data").string();
  testsupport::GameRun run = testsupport::RunGame(
      {"--headless", "--frames", "1", "--level-dir", folder.string(), "--data-dir", data});
  EXPECT_EQ(run.exitCode, 2) << run.out;
  EXPECT_NE(run.out.find(LevelFileName(0) + ": key \"riverWidth\" expects float"),
            std::string::npos)
      << run.out;
  EXPECT_FALSE(fs::exists(data));
}

// Which files the installed game reads is decided by where it is installed, not by a variable
// anyone can set: one naming a tree of broken levels changes nothing.
TEST(LevelFolder, NoEnvironmentVariableRedirectsTheGameToOtherLevelFiles) {
  const testsupport::ScratchDir scratch{"levels"};
  // fs::copy does not create missing parent folders of its target, so the tree is made first.
  fs::create_directories(scratch.path() / "content" / "levels");
  fs::copy(testsupport::SourceLevelFolder(), scratch.path() / "content" / "levels",
           fs::copy_options::recursive);
  // Cut-off JSON, as in the NotJson case: a game that read this tree could not be expected to exit
  // with 0.
  std::ofstream(scratch.path() / "content" / "levels" / LevelFileName(0)) << "{\"title\": ";
  const std::string data = (scratch.path() / "data").string();
  testsupport::GameRun run =
      testsupport::RunGame({.arguments = {"--headless", "--frames", "1", "--data-dir", data},
                            .environment = {{"NIGHTCAMP_SOURCE_DIR", scratch.path().string()}}});
  EXPECT_EQ(run.exitCode, 0) << run.out;
}

}  // namespace
