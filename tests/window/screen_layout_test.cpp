/*
 * Checks the arithmetic that turns canvas rectangles into window rectangles, and the scaling
 * applied to them about a pivot. The first half runs a table of cases through ToScreen, one test
 * per row. The second builds CanvasScaling values by chaining ScaledAbout from a default one and
 * compares what Apply returns.
 */
#include "platform/backend/window/screen_layout.h"

#include <gtest/gtest.h>

namespace {

struct LayoutCase {
  // Also the test's name suffix, so it must be unique and contain only letters, digits or
  // underscores.
  const char* name;
  Rect canvas;
  Vector2 window;
  // In TwiceTheSize the factor is 2, so y is (720 - 360 - 50) * 2 = 620.
  ScreenRect expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in LayoutCase's namespace.
void PrintTo(const LayoutCase& c, std::ostream* os) {
  *os << c.name;
}

class CanvasToWindow : public testing::TestWithParam<LayoutCase> {};

TEST_P(CanvasToWindow, PlacesTheRectangleWithTheCanvasStretchedOverTheWindow) {
  const LayoutCase& c = GetParam();
  EXPECT_EQ(ToScreen(c.canvas, c.window), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rectangles, CanvasToWindow,
    testing::Values(
        LayoutCase{"WholeCanvas", {0, 0, 1280, 720}, {1280, 720}, {0, 0, 1280, 720}},
        // The canvas counts from the bottom, the window from the top.
        LayoutCase{"BottomLeftCorner", {0, 0, 100, 50}, {1280, 720}, {0, 670, 100, 50}},
        LayoutCase{"TopRightCorner", {1180, 620, 100, 100}, {1280, 720}, {1180, 0, 100, 100}},
        LayoutCase{"TwiceTheSize", {640, 360, 100, 50}, {2560, 1440}, {1280, 620, 200, 100}},
        LayoutCase{"OtherAspect", {0, 360, 1280, 360}, {640, 720}, {0, 0, 640, 360}}),
    [](const testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

TEST(CanvasScaling, LeavesRectanglesAloneWithoutScale) {
  Rect rect{10, 20, 30, 40};
  EXPECT_EQ(CanvasScaling{}.Apply(rect), rect);
}

TEST(CanvasScaling, ShrinksAboutThePivotSoThePivotStaysPut) {
  // A popup of 400x200 centred at (640, 360), tweened to half its size.
  CanvasScaling half = CanvasScaling{}.ScaledAbout({640, 360}, {0.5f, 0.5f});
  // The left edge lies 200 from the pivot; halved to 100, it lands at 640 - 100 = 540.
  EXPECT_EQ(half.Apply({440, 260, 400, 200}), (Rect{540, 310, 200, 100}));
}

TEST(CanvasScaling, ScalesChildrenWithTheirParent) {
  // A child button 100 to the right of the popup's centre moves halfway in with it.
  CanvasScaling half = CanvasScaling{}.ScaledAbout({640, 360}, {0.5f, 0.5f});
  EXPECT_EQ(half.Apply({740, 340, 100, 40}), (Rect{690, 350, 50, 20}));
}

TEST(CanvasScaling, NestedScalesMultiplyAboutTheirOwnPivots) {
  CanvasScaling outer = CanvasScaling{}.ScaledAbout({0, 0}, {2, 2});
  // The newer scale applies first; the reverse order would take 20 to 40, then 25.
  CanvasScaling inner = outer.ScaledAbout({10, 10}, {0.5f, 0.5f});
  // (20, 20) -> about (10, 10) halved -> (15, 15) -> doubled about the origin -> (30, 30).
  Rect r = inner.Apply({20, 20, 10, 10});
  EXPECT_FLOAT_EQ(r.x, 30);
  EXPECT_FLOAT_EQ(r.y, 30);
  EXPECT_FLOAT_EQ(r.width, 10);
  EXPECT_FLOAT_EQ(r.height, 10);
}

TEST(CanvasScaling, ZeroScaleCollapsesToThePivot) {
  CanvasScaling closed = CanvasScaling{}.ScaledAbout({640, 360}, {0, 0});
  EXPECT_EQ(closed.Apply({440, 260, 400, 200}), (Rect{640, 360, 0, 0}));
}

}  // namespace
