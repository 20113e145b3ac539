// The mediation debugger in the real window under Xvfb, driven with real X input (xdotool): F9
// opens it over the game with every network's section, and its Load button starts a request.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <stb_image.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {
namespace fs = std::filesystem;

// Where the first row's Load button sits: the panel's top left corner, its title bar and the
// first section heading above it.
constexpr int kFirstLoadX = 40;
constexpr int kFirstLoadY = 71;

int Shell(const std::string& command) {
  int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Horizontal bands of the panel's heading colour in the left column: one per section title.
int HeadingBands(const fs::path& png) {
  int width = 0, height = 0, channels = 0;
  unsigned char* pixels = stbi_load(png.c_str(), &width, &height, &channels, 3);
  if (!pixels) return -1;
  auto heading = [](const unsigned char* p) {
    return std::abs(p[0] - 255) < 30 && std::abs(p[1] - 191) < 20 && std::abs(p[2] - 77) < 20;
  };
  int bands = 0;
  bool inBand = false;
  for (int y = 0; y < height; ++y) {
    int count = 0;
    for (int x = 14; x < 240 && x < width; ++x)
      count += heading(pixels + (size_t(y) * width + x) * 3);
    const bool row = count > 3;
    if (row && !inBand) ++bands;
    inBand = row;
  }
  stbi_image_free(pixels);
  return bands;
}

class MediationDebuggerWindow : public testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display: ctest runs this under Xvfb";
    if (Shell("command -v xdotool > /dev/null") != 0) GTEST_SKIP() << "xdotool is not installed";
    // The display outlives each test: a pointer left over a button by the one before would light
    // it up. The top right corner is clear of the panel and the game's dialogs.
    ASSERT_EQ(Shell("xdotool mousemove 1279 0"), 0);
    dir = fs::temp_directory_path() / ("nightcamp-debugger-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    if (game > 0) {
      kill(game, SIGKILL);
      waitpid(game, nullptr, 0);
    }
    if (!HasFailure()) fs::remove_all(dir);
  }

  // The game in a window on the ads test scene, running `scenario` from
  // tests/platform/backend/window/.
  void Launch(const std::string& scenario, std::vector<std::string> extra = {}) {
    const fs::path source =
        std::getenv("NIGHTCAMP_SOURCE_DIR") ? std::getenv("NIGHTCAMP_SOURCE_DIR") : ".";
    std::vector<std::string> args = {
        NIGHTCAMP_GAME_BINARY,
        "--data-dir",
        (dir / "data").string(),
        "--seed",
        "1",
        "--start-scene",
        "92",
        "--verbose",
        "--ads-trace",
        "--scenario",
        (source / "tests/platform/backend/window" / (scenario + ".scn")).string()};
    args.insert(args.end(), extra.begin(), extra.end());
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    const std::string log = (dir / "log").string();
    posix_spawn_file_actions_addopen(&files, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    ASSERT_EQ(posix_spawn(&game, argv[0], &files, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&files);
  }

  // The game's exit code, or -1 when it did not end in time.
  int WaitForExit(std::chrono::seconds limit) {
    auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
      int status = 0;
      if (waitpid(game, &status, WNOHANG) == game) {
        game = 0;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return -1;
  }

  std::string Log() const {
    std::ifstream in(dir / "log");
    return {std::istreambuf_iterator<char>(in), {}};
  }

  // How many times the game has logged `line`.
  size_t Count(const std::string& line) const {
    const std::string log = Log();
    size_t count = 0;
    for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++count;
    return count;
  }

  // Whether the game logs `line` more than `seen` times within `limit`.
  bool WaitForLine(const std::string& line, size_t seen, std::chrono::seconds limit) const {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (Count(line) <= seen) {
      if (std::chrono::steady_clock::now() >= until) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return true;
  }

  fs::path dir;
  pid_t game = 0;
};

TEST_F(MediationDebuggerWindow, F9OpensItAndItsLoadButtonStartsARequest) {
  Launch("mediation_debugger");
  ASSERT_EQ(Shell("timeout 60 xdotool search --sync --onlyvisible --name '^Night Camp$' > '" +
                  (dir / "window").string() + "'"),
            0)
      << "no game window appeared\n"
      << Log();
  std::ifstream idFile(dir / "window");
  std::string window;
  std::getline(idFile, window);
  // A key pressed before the ads manager runs is read by no one; its first request says it does.
  ASSERT_TRUE(WaitForLine("request admob interstitial", 0, std::chrono::seconds(60))) << Log();
  // Real input takes effect when the game's frame reads it, and each step waits for its log
  // line. The input is sent again only when the line has not come for far longer than a frame
  // takes on a busy machine, so it is never read twice: F9 toggles the debugger and each click on
  // Load asks once more. A click that comes before the panel is drawn finds no button there.
  auto step = [&](const std::string& line, const std::string& input) {
    const size_t seen = Count(line);
    for (int attempt = 0; attempt < 6; ++attempt) {
      if (Shell("xdotool windowfocus " + window + " " + input) != 0) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        continue;
      }
      if (WaitForLine(line, seen, std::chrono::seconds(10))) return true;
    }
    return false;
  };
  ASSERT_TRUE(step("Mediation debugger opened", "key F9")) << Log();
  ASSERT_TRUE(step(
      "debugger: load admob interstitial",
      "mousemove " + std::to_string(kFirstLoadX) + " " + std::to_string(kFirstLoadY) + " click 1"))
      << Log();
  // The scenario ends once AdMob has counted the second interstitial request.
  EXPECT_EQ(WaitForExit(std::chrono::seconds(120)), 0) << Log();
}

TEST_F(MediationDebuggerWindow, ItDrawsEveryNetworkThePlacementsAndTheBannerOverTheGame) {
  const fs::path png = dir / "debugger.png";
  Launch("ads_test_scene", {"--ads-debug", "--screenshot", png.string()});
  ASSERT_EQ(WaitForExit(std::chrono::seconds(120)), 0) << Log();
  // Four networks, then the placements and the banner.
  EXPECT_EQ(HeadingBands(png), 6) << "see " << png;
}

}  // namespace
