// Screenshots of the real game in a window (run under Xvfb by the window.screenshots test):
// each picture is checked for what must be seen where.
#include <gtest/gtest.h>
#include <stb_image.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {
namespace fs = std::filesystem;

struct Rgb {
  double r = 0, g = 0, b = 0;
  double Luminance() const { return 0.3 * r + 0.59 * g + 0.11 * b; }
};

class Shot {
 public:
  explicit Shot(const fs::path& file) {
    int channels = 0;
    pixels_ = stbi_load(file.c_str(), &width_, &height_, &channels, 3);
  }
  ~Shot() { stbi_image_free(pixels_); }
  bool loaded() const { return pixels_ != nullptr; }
  int width() const { return width_; }
  int height() const { return height_; }

  // The mean colour of a region given in fractions of the picture (0..1, from the top left).
  Rgb Mean(double left, double top, double right, double bottom) const {
    Rgb sum;
    long count = 0;
    ForEach(left, top, right, bottom, [&](const unsigned char* p) {
      sum.r += p[0];
      sum.g += p[1];
      sum.b += p[2];
      ++count;
    });
    return {sum.r / count, sum.g / count, sum.b / count};
  }
  // How far the region's pixels spread around their mean luminance (0 for a flat colour).
  double Spread(double left, double top, double right, double bottom) const {
    double mean = Mean(left, top, right, bottom).Luminance(), sum = 0;
    long count = 0;
    ForEach(left, top, right, bottom, [&](const unsigned char* p) {
      double l = 0.3 * p[0] + 0.59 * p[1] + 0.11 * p[2];
      sum += (l - mean) * (l - mean);
      ++count;
    });
    return std::sqrt(sum / count);
  }

 private:
  template <class F>
  void ForEach(double left, double top, double right, double bottom, F visit) const {
    for (int y = int(top * height_); y < int(bottom * height_); ++y)
      for (int x = int(left * width_); x < int(right * width_); ++x)
        visit(pixels_ + (size_t(y) * width_ + x) * 3);
  }
  int width_ = 0, height_ = 0;
  unsigned char* pixels_ = nullptr;
};

class Screenshot : public testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY"))
      GTEST_SKIP() << "no display: the window.screenshots test runs these under Xvfb";
    dir_ =
        fs::temp_directory_path() / ("nightcamp-shots-" + std::to_string(::getpid()) + "-" +
                                     testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    if (!HasFailure() && !dir_.empty()) fs::remove_all(dir_);
  }

  static std::string ScenarioPath(const std::string& scenario) {
    fs::path source =
        std::getenv("NIGHTCAMP_SOURCE_DIR") ? std::getenv("NIGHTCAMP_SOURCE_DIR") : ".";
    return (source / "tests/window" / (scenario + ".scn")).string();
  }

  // Runs the game with the arguments, writing the picture to `png`; returns its exit code.
  int Shoot(const fs::path& png, const std::string& arguments) {
    std::string command = std::string("'") + NIGHTCAMP_GAME_BINARY + "' --screenshot '" +
                          png.string() + "' --data-dir '" + (dir_ / "data").string() +
                          "' --seed 1 " + arguments + " > '" + (dir_ / "log").string() + "' 2>&1";
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::string GameLog() const {
    std::ifstream in(dir_ / "log");
    return {std::istreambuf_iterator<char>(in), {}};
  }

  // Runs the game in a window through the scenario and returns the path of its last frame.
  fs::path Take(const std::string& scenario) {
    fs::path png = dir_ / (scenario + ".png");
    EXPECT_EQ(Shoot(png, "--scenario '" + ScenarioPath(scenario) + "'"), 0) << GameLog();
    return png;
  }

  fs::path dir_;
};

TEST_F(Screenshot, MainMenuShowsItsButtonsOverTheBackground) {
  Shot shot(Take("main_menu"));
  ASSERT_TRUE(shot.loaded());
  EXPECT_EQ(shot.width(), 1280);
  EXPECT_EQ(shot.height(), 720);
  // The background is dark and even; the play button (centre, upper middle) stands out with
  // its light label.
  Rgb background = shot.Mean(0.2, 0.5, 0.35, 0.7);
  EXPECT_LT(background.Luminance(), 40);
  EXPECT_LT(shot.Spread(0.2, 0.5, 0.35, 0.7), 3);
  Rgb button = shot.Mean(0.4, 0.33, 0.6, 0.42);
  EXPECT_GT(button.Luminance(), background.Luminance() + 15);
  EXPECT_GT(shot.Spread(0.45, 0.34, 0.55, 0.41), 20) << "no label on the play button";
  // The other menu buttons below it as well.
  for (double top : {0.49, 0.61, 0.74})
    EXPECT_GT(shot.Mean(0.41, top, 0.59, top + 0.08).Luminance(), background.Luminance() + 15)
        << top;
}

TEST_F(Screenshot, NightLevelIsDarkWithAStarrySkyAndTheFlashlightLightsTheGround) {
  Shot shot(Take("night_flashlight"));
  ASSERT_TRUE(shot.loaded());
  // A night sky: dark, blue over red, with stars in it.
  Rgb sky = shot.Mean(0.3, 0.2, 0.4, 0.4);
  EXPECT_LT(sky.Luminance(), 120);
  EXPECT_GT(sky.b, sky.r + 10);
  EXPECT_GT(shot.Spread(0.3, 0.2, 0.4, 0.4), 2) << "no stars";
  // The beam's pool ahead on the ground is much brighter than the dark ground beside it.
  Rgb beam = shot.Mean(0.42, 0.7, 0.62, 0.82);
  Rgb dark = shot.Mean(0.05, 0.75, 0.25, 0.85);
  EXPECT_LT(dark.Luminance(), 30);
  EXPECT_GT(beam.Luminance(), dark.Luminance() * 2 + 10);
}

TEST_F(Screenshot, TorchFlameAndCampFireBurnWithParticles) {
  Shot shot(Take("torch_fire"));
  ASSERT_TRUE(shot.loaded());
  // The torch's flame at the lower right, between the USE and JUMP buttons: bright and warm.
  Rgb flame = shot.Mean(0.77, 0.765, 0.84, 0.805);
  EXPECT_GT(flame.r, 200);
  EXPECT_GT(flame.r, flame.b + 30);
  // The camp fire ahead: flames over the logs, brighter than the ground beside it.
  Rgb fire = shot.Mean(0.7, 0.53, 0.73, 0.58);
  Rgb ground = shot.Mean(0.1, 0.75, 0.3, 0.8);
  EXPECT_GT(fire.Luminance(), ground.Luminance() + 60);
  EXPECT_GT(fire.r, fire.b + 40);
  // The ground is textured, not a flat colour.
  EXPECT_GT(shot.Spread(0.3, 0.85, 0.6, 0.98), 4);
}

TEST_F(Screenshot, NightVisionTurnsTheViewGreen) {
  Shot shot(Take("night_vision"));
  ASSERT_TRUE(shot.loaded());
  for (auto [left, top] : {std::pair{0.3, 0.2}, std::pair{0.45, 0.75}, std::pair{0.3, 0.8}}) {
    Rgb region = shot.Mean(left, top, left + 0.15, top + 0.1);
    EXPECT_GT(region.g, region.r * 1.5 + 2) << left << "," << top;
    EXPECT_GT(region.g, region.b * 1.5 + 2) << left << "," << top;
  }
}

TEST_F(Screenshot, WithoutAScenarioSavesFrameNOfThePlayersLaunch) {
  // Half way through the publisher's splash: its title card, not a black screen. The default
  // identifier is the publisher's with the green emblem.
  fs::path splash = dir_ / "splash.png";
  ASSERT_EQ(Shoot(splash, "--frames 90"), 0) << GameLog();
  Shot card(splash);
  ASSERT_TRUE(card.loaded());
  Rgb emblem = card.Mean(0.44, 0.3, 0.56, 0.32);
  EXPECT_GT(emblem.Luminance(), 100) << "no emblem in the middle";
  EXPECT_GT(card.Spread(0.35, 0.64, 0.65, 0.72), 30) << "no publisher name under it";
  EXPECT_GT(card.Mean(0, 0.85, 1, 1).Luminance(), 15) << "the card's background is black";

  // After the splash, the terms popup a first launch opens: a light dialog on a dark screen.
  fs::path png = dir_ / "launch.png";
  ASSERT_EQ(Shoot(png, "--frames 240"), 0) << GameLog();
  Shot shot(png);
  ASSERT_TRUE(shot.loaded());
  EXPECT_GT(shot.Mean(0.3, 0.45, 0.7, 0.5).Luminance(), 200);
  EXPECT_LT(shot.Mean(0.0, 0.0, 0.1, 0.1).Luminance(), 60);
}

TEST_F(Screenshot, FailsWhenTheScenarioEndsBeforeTheAskedFrame) {
  fs::path png = dir_ / "late.png";
  EXPECT_EQ(Shoot(png, "--frames 100000 --scenario '" + ScenarioPath("main_menu") + "'"), 1);
  EXPECT_NE(GameLog().find("before frame 100000 was drawn"), std::string::npos) << GameLog();
  EXPECT_FALSE(fs::exists(png));
}

TEST_F(Screenshot, NamesAFileItCannotWrite) {
  fs::path png = dir_ / "no-such-dir" / "shot.png";
  EXPECT_EQ(Shoot(png, "--frames 3"), 1);
  EXPECT_NE(GameLog().find("cannot write the screenshot"), std::string::npos) << GameLog();
}

}  // namespace
