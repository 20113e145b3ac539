// The shared test support: how many frames a span of seconds takes, and running the game binary
// with an argument vector, a changed environment and its streams kept apart or together.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/app/engine.h"
#include "platform/time/time.h"
#include "tests/support/frames.h"
#include "tests/support/game_binary.h"
#include "tests/support/scratch_dir.h"

namespace testsupport {
namespace {

namespace fs = std::filesystem;

struct CoverCase {
  const char* name;
  double seconds;
  double delta;
  int frames;
};

void PrintTo(const CoverCase& c, std::ostream* os) {
  *os << c.name << " (" << c.seconds << " s at " << c.delta << " s a frame)";
}

class FramesCoveringSeconds : public testing::TestWithParam<CoverCase> {};

TEST_P(FramesCoveringSeconds, IsTheFewestWholeFramesThatLastThatLong) {
  EXPECT_EQ(FramesCovering(GetParam().seconds, GetParam().delta), GetParam().frames);
}

INSTANTIATE_TEST_SUITE_P(Spans, FramesCoveringSeconds,
                         testing::Values(CoverCase{"Nothing", 0, kFrame, 0},
                                         CoverCase{"Negative", -1, kFrame, 0},
                                         CoverCase{"ExactlyOnABoundary", 0.5, kFrame, 30},
                                         CoverCase{"JustPastABoundary", 0.51, kFrame, 31},
                                         // 0.3 / 0.1 is 2.9999999999999996 in doubles.
                                         CoverCase{"ABoundaryFloatsMissByAHair", 0.3, 0.1, 3},
                                         CoverCase{"ASumOfFrameTimes", 7 * (1.0 / 30), 1.0 / 30, 7},
                                         CoverCase{"LessThanAFrame", 0.001, kFrame, 1},
                                         CoverCase{"RoundsUpNotToNearest", 0.105, kFrame, 7}),
                         [](const testing::TestParamInfo<CoverCase>& info) {
                           return std::string(info.param.name);
                         });

TEST(RunFor, RunsThatManyFramesOfThatLength) {
  Engine::ResetWorld();
  const uint64_t before = Time::frameCount;
  const double start = Time::unscaledTime;
  RunFor(0.25, 0.1);
  EXPECT_EQ(Time::frameCount - before, 3u);
  EXPECT_NEAR(Time::unscaledTime - start, 0.3, 1e-9);
}

TEST(ScratchDir, IsFreshForEachOneAndGoesWithEverythingInIt) {
  fs::path kept;
  {
    const ScratchDir first("same-label");
    const ScratchDir second("same-label");
    EXPECT_NE(first.path(), second.path());
    ASSERT_TRUE(fs::is_directory(first.path()));
    EXPECT_EQ(ReadFile(first.Write("a.txt", "one\ntwo")), "one\ntwo");
    fs::create_directories(first / "deeper/still");
    kept = first.path();
  }
  EXPECT_FALSE(fs::exists(kept));
}

TEST(RunGame, KeepsTheStreamsTogetherOrApart) {
  const GameRun merged = RunGame({"--no-such-flag"});
  EXPECT_EQ(merged.exitCode, 2);
  EXPECT_NE(merged.out.find("--no-such-flag"), std::string::npos) << merged.out;
  EXPECT_EQ(merged.err, "");

  const GameRun apart = RunGame({.arguments = {"--no-such-flag"}, .streams = Streams::Apart});
  EXPECT_EQ(apart.exitCode, 2);
  EXPECT_EQ(apart.out.find("--no-such-flag"), std::string::npos) << apart.out;
  EXPECT_NE(apart.err.find("--no-such-flag"), std::string::npos) << apart.err;
}

TEST(RunGame, PassesEachArgumentWholeAndTheEnvironmentAsChanged) {
  const ScratchDir dir("run-game");
  // A space and a quote stay inside the one argument: no shell splits it.
  const fs::path spaced = dir / "a dir 'quoted'";
  const GameRun named = RunGame({"--headless", "--frames", "1", "--data-dir", spaced.string()});
  EXPECT_EQ(named.exitCode, 0) << named.out;
  EXPECT_TRUE(fs::is_directory(spaced));

  // Without --data-dir the game keeps its files under $XDG_DATA_HOME, set here for it alone.
  const fs::path xdg = dir / "xdg";
  const GameRun placed =
      RunGame({.arguments = {"--headless", "--frames", "1"},
               .environment = {{"XDG_DATA_HOME", xdg.string()}, {"DISPLAY", std::nullopt}}});
  EXPECT_EQ(placed.exitCode, 0) << placed.out;
  EXPECT_FALSE(fs::is_empty(xdg)) << placed.out;
}

// A game that does not end by itself (headless on real time, no frame limit) is killed at the
// time limit and reported as ended by that signal; one that ends in time is left to exit.
TEST(RunGame, KillsAGameThatOutlivesItsTimeLimit) {
  const ScratchDir dir("run-game");
  const auto start = std::chrono::steady_clock::now();
  const GameRun endless = RunGame({.arguments = {"--headless", "--data-dir", dir.path().string()},
                                   .environment = {{"DISPLAY", std::nullopt}},
                                   .timeLimit = 1});
  EXPECT_EQ(endless.exitCode, -1) << endless.out;
  EXPECT_EQ(endless.signal, SIGKILL);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));

  const GameRun brief =
      RunGame({.arguments = {"--headless", "--frames", "1", "--data-dir", dir.path().string()},
               .timeLimit = 60});
  EXPECT_EQ(brief.exitCode, 0) << brief.out;
  EXPECT_EQ(brief.signal, 0);
}

}  // namespace
}  // namespace testsupport
