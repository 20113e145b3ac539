// Where the UI model's rectangles land on screens of any size: the reference canvas expanded to
// the screen's shape and scaled uniformly, and the scale of widgets carried to their children.
#include "platform/ui/ui_layout.h"

#include <gtest/gtest.h>

#include "platform/app/application.h"
#include "platform/app/engine.h"
#include "platform/ui/canvas.h"

namespace {

// The canvas rectangle has its origin at the bottom left with y up, the expected one at the top
// left with y down. The screen size sets the scale between them.
struct LayoutCase {
  const char* name;
  Rect canvas;
  Vector2 screen;
  ScreenRect expected;
};

// GoogleTest finds this by argument lookup and prints the case's name in a failure instead of the
// raw bytes of the struct.
void PrintTo(const LayoutCase& c, std::ostream* os) {
  *os << c.name;
}

class CanvasToScreen : public testing::TestWithParam<LayoutCase> {};

// A rectangle's top edge on screen is the screen's height minus its scaled upper edge. For
// TwiceTheSize the scale is 2, so y is 1440 - (360 + 50) * 2 = 620. For NarrowerSquare it is 800 /
// 1280 = 0.625, so the side is 100 and y is 600 - 100 = 500.
TEST_P(CanvasToScreen, ScalesUniformlyAndCountsDownFromTheTop) {
  const LayoutCase& c = GetParam();
  EXPECT_EQ(CanvasScaler::ToScreen(c.canvas, c.screen), c.expected);
}

// The case names become part of the test names, so they have to be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Rectangles, CanvasToScreen,
    testing::Values(
        LayoutCase{"WholeCanvas", {0, 0, 1280, 720}, {1280, 720}, {0, 0, 1280, 720}},
        // The canvas counts from the bottom, the screen from the top.
        LayoutCase{"BottomLeftCorner", {0, 0, 100, 50}, {1280, 720}, {0, 670, 100, 50}},
        LayoutCase{"TopRightCorner", {1180, 620, 100, 100}, {1280, 720}, {1180, 0, 100, 100}},
        LayoutCase{"TwiceTheSize", {640, 360, 100, 50}, {2560, 1440}, {1280, 620, 200, 100}},
        // 4:3 is narrower: the canvas is 1280 wide and 960 high, and a square stays square.
        LayoutCase{"Narrower", {0, 0, 1280, 960}, {800, 600}, {0, 0, 800, 600}},
        LayoutCase{"NarrowerSquare", {0, 0, 160, 160}, {800, 600}, {0, 500, 100, 100}}),
    [](const testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

TEST(CanvasScaler, KeepsTheReferenceInTheTighterDirectionAndWidensTheOther) {
  struct Case {
    Vector2 screen, canvas;
  };
  // The scale is the smaller of width / 1280 and height / 720, and the canvas is the screen
  // divided by it. 800x600 gives 0.625 and so 1280x960, while 2560x720 gives 1 and keeps its full
  // width.
  for (const Case& c : {Case{{1280, 720}, {1280, 720}}, Case{{1920, 1080}, {1280, 720}},
                        Case{{800, 600}, {1280, 960}}, Case{{2560, 720}, {2560, 720}},
                        Case{{1000, 1000}, {1280, 1280}}}) {
    Vector2 size = CanvasScaler::CanvasSize(c.screen);
    EXPECT_FLOAT_EQ(size.x, c.canvas.x) << c.screen.x << "x" << c.screen.y;
    EXPECT_FLOAT_EQ(size.y, c.canvas.y) << c.screen.x << "x" << c.screen.y;
  }
}

// Layout reads the static Screen size, which a world reset is not relied on to restore. Tests here
// change it, so TearDown sets it back to 1280x720.
class UiLayoutTest : public testing::Test {
 protected:
  void SetUp() override { Engine::ResetWorld(); }
  void TearDown() override {
    Screen::width = 1280;
    Screen::height = 720;
    Engine::ResetWorld();
  }

  static GameObject* Canvas(const char* name, int order) {
    GameObject* root = GameObject::Create(name);
    // Inside this class the plain name means the helper function, so the component has to be
    // written with a leading ::.
    root->AddComponent<::Canvas>()->sortingOrder = order;
    auto* rect = root->AddComponent<RectTransform>();
    // Anchors at opposite corners with no size difference stretch the root over the whole canvas,
    // whatever size the screen gives it.
    rect->anchorMin = {0, 0};
    rect->anchorMax = {1, 1};
    rect->sizeDelta = {0, 0};
    return root;
  }
  // No image is added, since an element is laid out by its RectTransform whether or not it draws
  // anything.
  static GameObject* Box(const char* name, GameObject* parent, Vector2 position, Vector2 size) {
    GameObject* box = GameObject::Create(name, parent);
    auto* rect = box->AddComponent<RectTransform>();
    rect->anchoredPosition = position;
    rect->sizeDelta = size;
    return box;
  }
};

// Top is created first and still comes last, because sorting order 5 goes after 1. Hidden is
// missing from the list, while its active parent stays in.
TEST_F(UiLayoutTest, ListsCanvasesInSortingOrderAndEachTreeParentsFirst) {
  GameObject* top = Canvas("Top", 5);
  GameObject* bottom = Canvas("Bottom", 1);
  GameObject* panel = Box("Panel", bottom, {0, 0}, {400, 300});
  GameObject* first = Box("First", panel, {0, 0}, {10, 10});
  GameObject* second = Box("Second", panel, {0, 0}, {10, 10});
  GameObject* hidden = Box("Hidden", top, {0, 0}, {10, 10});
  hidden->SetActive(false);
  std::vector<GameObject*> order;
  for (const UiElement& element : UiLayout::Elements()) order.push_back(element.object);
  EXPECT_EQ(order, (std::vector<GameObject*>{bottom, panel, first, second, top}));
}

TEST_F(UiLayoutTest, ACanvasSwitchedOffLeavesTheLayoutAndComesBackInItsPlace) {
  GameObject* first = Canvas("First", 0);
  GameObject* second = Canvas("Second", 0);
  GameObject* third = Canvas("Third", 0);
  // Asks for the elements afresh at each call, so a change made between two calls has to show in
  // the next list.
  auto laidOut = [] {
    std::vector<GameObject*> order;
    for (const UiElement& element : UiLayout::Elements()) order.push_back(element.object);
    return order;
  };
  // Two ways of switching off are tried, the Canvas component on one root and the whole object on
  // another. Either takes the root out of the layout.
  second->GetComponent<::Canvas>()->SetEnabled(false);
  third->SetActive(false);
  EXPECT_EQ(laidOut(), (std::vector<GameObject*>{first}));
  // They come back in the reverse of their order. With equal sorting orders the place follows
  // creation, not which canvas was enabled last.
  third->SetActive(true);
  second->GetComponent<::Canvas>()->SetEnabled(true);
  EXPECT_EQ(laidOut(), (std::vector<GameObject*>{first, second, third}));
  // The order is written straight to the field with no other call, and the next listing has to
  // follow it.
  third->GetComponent<::Canvas>()->sortingOrder = -1;
  EXPECT_EQ(laidOut(), (std::vector<GameObject*>{third, first, second}));
}

TEST_F(UiLayoutTest, CentredWidgetsStayCentredAndKeepTheirShapeOnEveryScreen) {
  GameObject* button = Box("Button", Canvas("Canvas", 0), {0, 100}, {200, 100});
  struct Case {
    int width, height;
    ScreenRect expected;
  };
  // The button's centre is 100 above the middle, at canvas (640, 460) on the reference size. On
  // 800x600 the scale is 0.625, so the centre is at pixel (400, 300 - 62.5) and the 125x62.5 box
  // starts at (337.5, 206.25).
  for (const Case& c :
       {Case{1280, 720, {540, 210, 200, 100}}, Case{1920, 1080, {810, 315, 300, 150}},
        Case{800, 600, {337.5f, 206.25f, 125, 62.5f}}}) {
    Screen::width = c.width;
    Screen::height = c.height;
    auto element = UiLayout::Find(*button);
    ASSERT_TRUE(element);
    EXPECT_EQ(element->rect, c.expected) << c.width << "x" << c.height;
  }
}

TEST_F(UiLayoutTest, AScaledPopupScalesItsChildrenAndTheirLabels) {
  GameObject* popup = Box("Popup", Canvas("Canvas", 0), {0, 0}, {400, 200});
  GameObject* ok = Box("OK", popup, {100, 0}, {100, 40});
  popup->transform.SetLocalScale({0.5f, 0.5f, 1});
  auto element = UiLayout::Find(*ok);
  ASSERT_TRUE(element);
  // The popup's pivot is at (640, 360). Half of the child's offset of 100 puts its centre at x
  // 690, and half of 100x40 is 50x20, so it starts at (665, 350).
  EXPECT_EQ(element->rect, (ScreenRect{665, 350, 50, 20}));
  // The rectangle is already scaled. The scale is handed on as well, because a label's font size
  // cannot be read from its rectangle.
  EXPECT_FLOAT_EQ(element->scale.y, 0.5f);
}

TEST(CanvasScaling, LeavesRectanglesAloneWithoutScale) {
  Rect rect{10, 20, 30, 40};
  EXPECT_EQ(CanvasScaling{}.Apply(rect), rect);
}

// Each coordinate becomes pivot + (coordinate - pivot) * scale. The left edge goes from 440 to 640
// - 200 * 0.5 = 540 and the lower edge from 260 to 360 - 100 * 0.5 = 310.
TEST(CanvasScaling, ShrinksAboutThePivotSoThePivotStaysPut) {
  // A popup of 400x200 centred at (640, 360), tweened to half its size.
  CanvasScaling half = CanvasScaling{}.ScaledAbout({640, 360}, {0.5f, 0.5f});
  EXPECT_EQ(half.Apply({440, 260, 400, 200}), (Rect{540, 310, 200, 100}));
}

TEST(CanvasScaling, ScalesChildrenWithTheirParent) {
  // A child button 100 to the right of the popup's centre moves halfway in with it.
  CanvasScaling half = CanvasScaling{}.ScaledAbout({640, 360}, {0.5f, 0.5f});
  EXPECT_EQ(half.Apply({740, 340, 100, 40}), (Rect{690, 350, 50, 20}));
}

// The inner scale applies first and the outer one after it. The other order would take 20 to 40
// and then to 25. The size is halved and doubled, so it stays 10.
TEST(CanvasScaling, NestedScalesMultiplyAboutTheirOwnPivots) {
  CanvasScaling outer = CanvasScaling{}.ScaledAbout({0, 0}, {2, 2});
  CanvasScaling inner = outer.ScaledAbout({10, 10}, {0.5f, 0.5f});
  // (20, 20) -> about (10, 10) halved -> (15, 15) -> doubled about the origin -> (30, 30).
  Rect r = inner.Apply({20, 20, 10, 10});
  EXPECT_FLOAT_EQ(r.x, 30);
  EXPECT_FLOAT_EQ(r.y, 30);
  EXPECT_FLOAT_EQ(r.width, 10);
  EXPECT_FLOAT_EQ(r.height, 10);
}

// A popup tweened shut gives an empty rectangle at its pivot, still with finite numbers, so
// nothing may divide by the scale.
TEST(CanvasScaling, ZeroScaleCollapsesToThePivot) {
  CanvasScaling closed = CanvasScaling{}.ScaledAbout({640, 360}, {0, 0});
  EXPECT_EQ(closed.Apply({440, 260, 400, 200}), (Rect{640, 360, 0, 0}));
}

}  // namespace
