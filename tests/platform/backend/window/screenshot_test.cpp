// Screenshots of the real game in a window (run under Xvfb by the window.screenshots test):
// each picture is checked for what must be seen where.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/game_binary.h"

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
    return (source / "tests/platform/backend/window" / (scenario + ".scn")).string();
  }

  // Runs the game with the arguments, writing the picture to `png`; returns its exit code and
  // keeps what it printed for GameLog(). Each picture on a data dir of its own: a first launch
  // each time.
  int Shoot(const fs::path& png, const std::vector<std::string>& arguments) {
    std::vector<std::string> launch = {
        "--screenshot", png.string(),
        "--data-dir",   (dir_ / ("data-" + png.stem().string())).string(),
        "--seed",       "1"};
    launch.insert(launch.end(), arguments.begin(), arguments.end());
    const testsupport::GameRun run = testsupport::RunGame(std::move(launch));
    log_ = run.out;
    return run.exitCode;
  }

  const std::string& GameLog() const { return log_; }

  // Runs the game in a window through the scenario and returns the path of its last frame.
  fs::path Take(const std::string& scenario) {
    fs::path png = dir_ / (scenario + ".png");
    EXPECT_EQ(Shoot(png, {"--scenario", ScenarioPath(scenario)}), 0) << GameLog();
    return png;
  }

  fs::path dir_;
  std::string log_;
};

TEST_F(Screenshot, MainMenuShowsItsButtonsOverTheNightCamp) {
  Shot shot(Take("main_menu"));
  ASSERT_TRUE(shot.loaded());
  EXPECT_EQ(shot.width(), 1280);
  EXPECT_EQ(shot.height(), 720);
  // The camp behind the menu: dark ground at the lower left, the fire burning right of the
  // buttons, warm and far brighter.
  Rgb ground = shot.Mean(0.05, 0.75, 0.2, 0.9);
  EXPECT_LT(ground.Luminance(), 50);
  Rgb fire = shot.Mean(0.72, 0.58, 0.78, 0.66);
  EXPECT_GT(fire.Luminance(), ground.Luminance() + 40) << "no fire behind the menu";
  EXPECT_GT(fire.r, fire.b + 20);
  // The play button (centre, upper middle) stands out with its light label, and so do the
  // other menu buttons below it.
  Rgb button = shot.Mean(0.4, 0.33, 0.6, 0.42);
  EXPECT_GT(button.Luminance(), ground.Luminance() + 10);
  EXPECT_GT(shot.Spread(0.45, 0.34, 0.55, 0.41), 20) << "no label on the play button";
  for (double top : {0.49, 0.61, 0.74})
    EXPECT_GT(shot.Spread(0.45, top, 0.55, top + 0.08), 20) << "no label at " << top;
  // No strip of another colour at the edges.
  for (auto [edge, inside] : {std::pair{0.0, 0.004}, std::pair{0.997, 0.992}}) {
    double outer = shot.Mean(edge, 0.5, edge + 0.003, 0.9).Luminance();
    EXPECT_LT(std::abs(outer - shot.Mean(inside, 0.5, inside + 0.003, 0.9).Luminance()), 12)
        << edge;
  }
}

TEST_F(Screenshot, ButtonsLightUnderThePointerAndDarkenWhilePressed) {
  Shot rest(Take("main_menu"));
  Shot hover(Take("main_menu_hover"));
  Shot pressed(Take("main_menu_pressed"));
  ASSERT_TRUE(rest.loaded());
  ASSERT_TRUE(hover.loaded());
  ASSERT_TRUE(pressed.loaded());
  // Inside each button beside its label, whatever size its pulse gives it.
  auto play = [](const Shot& s) { return s.Mean(0.39, 0.35, 0.42, 0.4).Luminance(); };
  auto shop = [](const Shot& s) { return s.Mean(0.41, 0.625, 0.43, 0.68).Luminance(); };
  // At rest the pointer is still where the thank-you popup's OK was: over SHOP.
  EXPECT_GT(play(hover), play(rest) + 8) << "no hover light on PLAY";
  EXPECT_GT(shop(rest), shop(hover) + 8) << "the light does not follow the pointer";
  EXPECT_LT(shop(pressed), shop(hover) - 5) << "SHOP not darker while pressed";
}

TEST_F(Screenshot, EveryMenuScreenDrawsItsWidgets) {
  {
    Shot shot(Take("level_selection"));
    ASSERT_TRUE(shot.loaded());
    // Ten level buttons in two rows, each with its label.
    for (double top : {0.27, 0.46})
      for (double left : {0.13, 0.3, 0.47, 0.64, 0.81})
        EXPECT_GT(shot.Spread(left, top, left + 0.07, top + 0.05), 15) << left << "," << top;
  }
  {
    Shot shot(Take("characters"));
    ASSERT_TRUE(shot.loaded());
    // The first character, green, on its stage in the middle, against the blue night sky.
    Rgb character = shot.Mean(0.46, 0.42, 0.54, 0.58);
    Rgb sky = shot.Mean(0.25, 0.35, 0.35, 0.45);
    EXPECT_GT(character.g, character.b + 5) << "no character in the middle";
    EXPECT_GT(sky.b, sky.g + 10);
    EXPECT_GT(shot.Spread(0.25, 0.67, 0.75, 0.74), 15) << "no description under it";
  }
  {
    Shot shot(Take("shop"));
    ASSERT_TRUE(shot.loaded());
    // The coin counter at the top right and the free-coins button, both labelled.
    EXPECT_GT(shot.Spread(0.84, 0.05, 0.97, 0.11), 20) << "no coin counter";
    EXPECT_GT(shot.Spread(0.43, 0.47, 0.57, 0.53), 20) << "no free-coins button";
  }
  {
    Shot shot(Take("settings"));
    ASSERT_TRUE(shot.loaded());
    // The sound slider full (orange), the post-processing switch on (green).
    Rgb slider = shot.Mean(0.36, 0.537, 0.6, 0.546);
    EXPECT_GT(slider.r, slider.b + 80) << "no full sound slider";
    Rgb toggle = shot.Mean(0.475, 0.405, 0.495, 0.425);
    EXPECT_GT(toggle.g, toggle.r + 40) << "post-processing switch not on";
  }
}

TEST_F(Screenshot, PauseAndEndScreensShowTheirDialogs) {
  {
    Shot shot(Take("pause"));
    ASSERT_TRUE(shot.loaded());
    // The dialog in the middle with its title, the buttons on its left and the controls on its
    // right, over the level dimmed at the edges.
    EXPECT_GT(shot.Spread(0.42, 0.13, 0.58, 0.2), 20) << "no title";
    EXPECT_GT(shot.Spread(0.15, 0.36, 0.27, 0.39), 15) << "no resume button";
    EXPECT_GT(shot.Spread(0.55, 0.26, 0.70, 0.3), 15) << "no controls list";
    Rgb dialog = shot.Mean(0.38, 0.35, 0.4, 0.6);
    EXPECT_GT(dialog.Luminance(), shot.Mean(0.02, 0.75, 0.12, 0.85).Luminance() + 5);
  }
  Shot complete(Take("level_complete"));
  Shot fail(Take("level_fail"));
  ASSERT_TRUE(complete.loaded());
  ASSERT_TRUE(fail.loaded());
  for (const Shot* shot : {&complete, &fail}) {
    EXPECT_GT(shot->Spread(0.35, 0.2, 0.65, 0.28), 20) << "no title";
    EXPECT_GT(shot->Spread(0.35, 0.3, 0.65, 0.42), 15) << "no coin lines";
  }
  // Complete has restart and home side by side (the middle between them is the dialog); fail
  // has home in the middle.
  double gap = complete.Mean(0.49, 0.72, 0.51, 0.75).Luminance();
  double home = fail.Mean(0.49, 0.72, 0.51, 0.75).Luminance();
  EXPECT_GT(home, gap + 3);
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
  EXPECT_GT(fire.Luminance(), ground.Luminance() + 25);
  EXPECT_GT(fire.r, fire.b + 40);
  // The ground is textured, not a flat colour.
  EXPECT_GT(shot.Spread(0.3, 0.85, 0.6, 0.98), 4);
}

TEST_F(Screenshot, TheCloudSheetFadesIntoTheSkyWithoutAnEdge) {
  Shot shot(Take("clouds_overhead"));
  ASSERT_TRUE(shot.loaded());
  // Looking up from the start, the sheet's near edge would cross the sky just under the hint
  // buttons: the sky there runs on smoothly from above that line to below it.
  for (double left : {0.3, 0.38}) {
    double above = shot.Mean(left, 0.765, left + 0.07, 0.79).Luminance();
    double below = shot.Mean(left, 0.81, left + 0.07, 0.835).Luminance();
    EXPECT_LT(std::abs(above - below), 4) << "an edge in the sky at x " << left;
  }
  // The clouds themselves still show overhead: dark drifts across the lighter sky.
  // (Stars alone spread it by about 2.)
  EXPECT_GT(shot.Spread(0.1, 0.15, 0.45, 0.6), 6) << "no clouds";
}

TEST_F(Screenshot, MinimapSlidesInWithThePlayerAndTheGoals) {
  Shot open(Take("minimap_open"));
  Shot closed(Take("night_flashlight"));
  ASSERT_TRUE(open.loaded());
  ASSERT_TRUE(closed.loaded());
  // Open: the map at the top left, the player's white arrow at its centre.
  EXPECT_GT(open.Mean(0.118, 0.335, 0.132, 0.36).Luminance(), 120) << "no player arrow";
  Rgb map = open.Mean(0.06, 0.15, 0.19, 0.36);
  EXPECT_GT(map.g, map.b + 10) << "no ground drawn on the map";
  // Closed at the level's start: the same place shows the level, no map.
  Rgb place = closed.Mean(0.06, 0.15, 0.19, 0.36);
  EXPECT_GT(std::abs(place.g - map.g) + std::abs(place.b - map.b), 20);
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
  // Half way through the publisher's splash: its title card, not a black screen. The identifier
  // config/game.json gives is the publisher's with the green emblem.
  fs::path splash = dir_ / "splash.png";
  ASSERT_EQ(Shoot(splash, {"--frames", "90"}), 0) << GameLog();
  Shot card(splash);
  ASSERT_TRUE(card.loaded());
  Rgb emblem = card.Mean(0.44, 0.3, 0.56, 0.32);
  EXPECT_GT(emblem.Luminance(), 100) << "no emblem in the middle";
  EXPECT_GT(card.Spread(0.35, 0.64, 0.65, 0.72), 30) << "no publisher name under it";
  EXPECT_GT(card.Mean(0, 0.85, 1, 1).Luminance(), 15) << "the card's background is black";

  // After the splash, the terms popup a first launch opens: a light dialog on a dark screen.
  fs::path png = dir_ / "launch.png";
  ASSERT_EQ(Shoot(png, {"--frames", "240"}), 0) << GameLog();
  Shot shot(png);
  ASSERT_TRUE(shot.loaded());
  EXPECT_GT(shot.Mean(0.3, 0.45, 0.7, 0.5).Luminance(), 200);
  EXPECT_LT(shot.Mean(0.0, 0.0, 0.1, 0.1).Luminance(), 60);
}

TEST_F(Screenshot, FailsWhenTheScenarioEndsBeforeTheAskedFrame) {
  fs::path png = dir_ / "late.png";
  EXPECT_EQ(Shoot(png, {"--frames", "100000", "--scenario", ScenarioPath("main_menu")}), 1);
  EXPECT_NE(GameLog().find("before frame 100000 was drawn"), std::string::npos) << GameLog();
  EXPECT_FALSE(fs::exists(png));
}

TEST_F(Screenshot, NamesAFileItCannotWriteAndHowToPutItRight) {
  fs::path png = dir_ / "no-such-dir" / "shot.png";
  EXPECT_EQ(Shoot(png, {"--frames", "3"}), 1);
  EXPECT_NE(GameLog().find(png.string() +
                           ": cannot write the screenshot; check that its directory exists and "
                           "that you may write there"),
            std::string::npos)
      << GameLog();
}

}  // namespace
