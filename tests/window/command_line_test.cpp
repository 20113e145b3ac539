// The window options of the game binary: what it refuses, and where it falls back to headless.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {
namespace fs = std::filesystem;

// Runs the game binary through a shell with chosen options and display variables, then checks its
// exit status and what it printed. Each test makes one RunGame call and judges the Outcome it
// returns. The parameterised cases expect status 2 and a telling message; the fallback tests spoil
// or remove the display and expect a headless run, or status 1 when a screenshot was asked for.
struct Outcome {
  int code = -1;
  std::string output;
};

// Runs the game with `environment` (assignments put before the command) and `arguments`.
Outcome RunGame(const std::string& environment, const std::string& arguments) {
  // The process id keeps test programs running at the same time out of each other's data; calls
  // within one process reuse the path, each removing it at the end.
  fs::path dataDir =
      fs::temp_directory_path() / ("nightcamp-window-cli-" + std::to_string(::getpid()));
  // The shell splits `arguments` at spaces, and `2>&1` is needed because popen's pipe carries
  // standard output alone.
  std::string command = environment + " '" + NIGHTCAMP_GAME_BINARY + "' --data-dir '" +
                        dataDir.string() + "' " + arguments + " 2>&1";
  Outcome outcome;
  FILE* pipe = popen(command.c_str(), "r");
  char buffer[512];
  while (pipe && fgets(buffer, sizeof buffer, pipe)) outcome.output += buffer;
  // pclose waits for the command and returns a wait status, which the macros below must unpack; -1
  // stands for a pipe that never opened.
  int status = pipe ? pclose(pipe) : -1;
  outcome.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  fs::remove_all(dataDir);
  return outcome;
}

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
  Outcome outcome = RunGame("", GetParam().arguments);
  EXPECT_EQ(outcome.code, 2) << outcome.output;
  EXPECT_NE(outcome.output.find(GetParam().message), std::string::npos) << outcome.output;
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
  Outcome outcome = RunGame("DISPLAY=:9876 WAYLAND_DISPLAY=", "--frames 3");
  EXPECT_EQ(outcome.code, 0) << outcome.output;
  EXPECT_NE(outcome.output.find("running headless"), std::string::npos) << outcome.output;
}

TEST(WindowFallback, FailsAScreenshotWhenNoWindowCanOpen) {
  Outcome outcome = RunGame("DISPLAY=:9876 WAYLAND_DISPLAY=", "--screenshot x.png --frames 3");
  EXPECT_EQ(outcome.code, 1) << outcome.output;
  EXPECT_NE(outcome.output.find("cannot open a window"), std::string::npos) << outcome.output;
}

TEST(WindowFallback, StaysHeadlessWithoutADisplay) {
  // `env -u` removes both variables, where the tests above set them to unusable values.
  Outcome outcome = RunGame("env -u DISPLAY -u WAYLAND_DISPLAY", "--frames 3");
  EXPECT_EQ(outcome.code, 0) << outcome.output;
  // Any mention of a window fails this.
  EXPECT_EQ(outcome.output.find("window"), std::string::npos) << outcome.output;
}

}  // namespace
