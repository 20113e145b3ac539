#include "platform/backend/window/window_placement.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

std::string Describe(const PixelRect& r) {
  return std::to_string(r.width) + "x" + std::to_string(r.height) + " at (" + std::to_string(r.x) +
         ", " + std::to_string(r.y) + ")";
}

TEST(PlaceWindow, FitsTheWindowToTheUsableAreaKeepingItsShapeAndCentresIt) {
  struct Case {
    const char* screen;
    PixelRect usable;
    PixelRect expected;
  };
  const Case cases[] = {
      {"larger", {0, 0, 1920, 1080}, {320, 180, 1280, 720}},
      {"equal", {0, 0, 1280, 720}, {0, 0, 1280, 720}},
      {"narrower", {0, 0, 1024, 768}, {0, 96, 1024, 576}},
      {"shorter", {0, 0, 1600, 600}, {267, 0, 1066, 600}},
      {"tiny", {0, 0, 320, 200}, {0, 10, 320, 180}},
      // A panel along the top of a 1280x720 screen leaves too little height.
      {"a panel along the top", {0, 28, 1280, 692}, {25, 28, 1230, 692}},
      // A laptop screen right of a larger one, with a dock at the bottom: the window fits.
      {"a second screen with a dock", {1920, 0, 1366, 728}, {1963, 4, 1280, 720}},
  };
  for (const Case& c : cases) {
    PixelRect placed = PlaceWindow(1280, 720, c.usable);
    EXPECT_EQ(placed, c.expected) << c.screen << ": got " << Describe(placed);
  }
}

TEST(PlaceWindow, KeepsTheWantedSizeWhenTheUsableAreaIsUnknown) {
  EXPECT_EQ(PlaceWindow(1280, 720, {}), (PixelRect{0, 0, 1280, 720}));
}

TEST(PlaceWindow, AShrunkWindowFitsFillsOneDirectionAndKeepsItsShape) {
  for (int w = 1; w <= 1400; w += 7) {
    for (int h = 1; h <= 900; h += 11) {
      const PixelRect usable{100, 50, w, h};
      const PixelRect placed = PlaceWindow(1280, 720, usable);
      const std::string at = "usable " + Describe(usable) + ", got " + Describe(placed);
      ASSERT_GE(placed.x, usable.x) << at;
      ASSERT_GE(placed.y, usable.y) << at;
      ASSERT_LE(placed.x + placed.width, usable.x + usable.width) << at;
      ASSERT_LE(placed.y + placed.height, usable.y + usable.height) << at;
      ASSERT_GE(placed.width, 1) << at;
      ASSERT_GE(placed.height, 1) << at;
      if (w >= 1280 && h >= 720) {
        ASSERT_EQ(placed.width, 1280) << at;
        ASSERT_EQ(placed.height, 720) << at;
        continue;
      }
      // Shrunk: as large as fits, so one pair of sides meets the usable area's.
      ASSERT_TRUE(placed.width == w || placed.height == h) << at;
      // 16:9 to within the pixel the rounding down takes (unless held at one pixel).
      if (placed.width > 1 && placed.height > 1) {
        ASSERT_LT(std::abs(placed.width * 9 - placed.height * 16), 16) << at;
      }
      // Centred: the gaps on either side differ by the odd pixel at most.
      const int left = placed.x - usable.x, right = usable.x + w - placed.x - placed.width;
      const int top = placed.y - usable.y, bottom = usable.y + h - placed.y - placed.height;
      ASSERT_LE(std::abs(left - right), 1) << at;
      ASSERT_LE(std::abs(top - bottom), 1) << at;
    }
  }
}

TEST(PlaceWindow, KeepsTheShapeOfAnyWantedSize) {
  // A small test window fits a small screen as it is; a 4:3 one shrinks as 4:3.
  EXPECT_EQ(PlaceWindow(320, 180, {0, 0, 1024, 768}), (PixelRect{352, 294, 320, 180}));
  EXPECT_EQ(PlaceWindow(1600, 1200, {0, 0, 1920, 1080}), (PixelRect{240, 0, 1440, 1080}));
}

}  // namespace
