// The window options of the game binary: what it refuses, and where it falls back to headless.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/game_binary.h"
#include "tests/support/scratch_dir.h"

namespace {
using testsupport::GameRun;
using Environment = std::map<std::string, std::optional<std::string>>;

// Runs the game on a data dir of its own with `environment` changed and `arguments`.
GameRun RunGame(const Environment& environment, const std::string& arguments) {
  // Stays in scope until the game has ended, so the run never loses its data dir.
  const testsupport::ScratchDir data("window-cli");
  std::vector<std::string> words = {"--data-dir", data.path().string()};
  for (std::string& word : testsupport::Words(arguments)) words.push_back(std::move(word));
  return testsupport::RunGame({.arguments = std::move(words), .environment = environment});
}

// One refused command line. The name becomes part of the test's name, so it must be unique and
// hold only letters, digits and underscores; the message may appear anywhere in the output.
struct RefusalCase {
  const char* name;
  const char* arguments;
  const char* message;
};

void PrintTo(const RefusalCase& c, std::ostream* os) {
  *os << c.name;
}

class WindowOptionRefused : public testing::TestWithParam<RefusalCase> {};

TEST_P(WindowOptionRefused, ExitsWithAUsageErrorNamingTheProblem) {
  GameRun outcome = RunGame({}, GetParam().arguments);
  // Exit code 2 marks refused options, as opposed to the 1 of a run whose options were fine but
  // whose window could not open.
  EXPECT_EQ(outcome.exitCode, 2) << outcome.out;
  EXPECT_NE(outcome.out.find(GetParam().message), std::string::npos) << outcome.out;
}

INSTANTIATE_TEST_SUITE_P(
    Options, WindowOptionRefused,
    testing::Values(RefusalCase{"ScreenshotWhileHeadless",
                                "--headless --screenshot x.png --frames 2",
                                "--screenshot draws in a window: leave out --headless"},
                    RefusalCase{"ScreenshotWithoutFrames", "--screenshot x.png",
                                "--screenshot needs --frames N"},
                    RefusalCase{"ZeroFps", "--fps 0 --frames 1", "--fps"}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

TEST(WindowFallback, RunsHeadlessWhenTheDisplayCannotBeOpened) {
  // Both display variables are replaced, so the desktop the tests run on cannot lend its own
  // display to the game.
  GameRun outcome = RunGame({{"DISPLAY", ":9876"}, {"WAYLAND_DISPLAY", ""}}, "--frames 3");
  EXPECT_EQ(outcome.exitCode, 0) << outcome.out;
  EXPECT_NE(outcome.out.find("running headless"), std::string::npos) << outcome.out;
}

TEST(WindowFallback, FailsAScreenshotWhenNoWindowCanOpen) {
  GameRun outcome =
      RunGame({{"DISPLAY", ":9876"}, {"WAYLAND_DISPLAY", ""}}, "--screenshot x.png --frames 3");
  // The display fails as in the test above, but a screenshot needs a window, so the run must fail
  // instead of going on headless.
  EXPECT_EQ(outcome.exitCode, 1) << outcome.out;
  EXPECT_NE(outcome.out.find("cannot open a window"), std::string::npos) << outcome.out;
}

TEST(WindowFallback, StaysHeadlessWithoutADisplay) {
  GameRun outcome =
      RunGame({{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}}, "--frames 3");
  EXPECT_EQ(outcome.exitCode, 0) << outcome.out;
  // With no display set at all, running headless is the normal case, so the output must not
  // mention a window, not even to say that none could open.
  EXPECT_EQ(outcome.out.find("window"), std::string::npos) << outcome.out;
}

}  // namespace
