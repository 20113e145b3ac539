// The pointer dispatch: what is on top takes the press, covers block what lies under them,
// releases click only over what was pressed, sliders follow a drag, drop-downs open a list over
// everything, and a press on nothing is the game's.
#include "platform/ui/pointer_dispatch.h"

#include <gtest/gtest.h>

#include "platform/app/application.h"
#include "platform/app/engine.h"
#include "platform/input/input.h"
#include "platform/packages/native_popup.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_visibility.h"
#include "tests/support/ui_canvas.h"

namespace {

// Each test builds its canvases from an empty world and drives PointerDispatch directly in screen
// pixels, where y counts down from the top. Box offsets count up in canvas units, so on the
// 1280x720 screen a box at offset (0, -20) is centred at pixel (640, 380).
class PointerDispatchTest : public testing::Test {
 protected:
  void SetUp() override {
    Engine::ResetWorld();
    // Native popups are held outside the world's objects and are cleared by a call of their own.
    // One left open would be modal and swallow the next test's presses.
    NativePopup::Clear();
  }
  void TearDown() override {
    NativePopup::Clear();
    Screen::width = 1280;
    Screen::height = 720;
    Engine::ResetWorld();
  }

  static GameObject* MakeCanvas(const char* name, int order) {
    return testsupport::FullScreenCanvas(name, order);
  }
  // A box whose centre is `offset` from its parent's centre (canvas units, y up), with an image.
  static GameObject* Box(const char* name, GameObject* parent, Vector2 offset, Vector2 size,
                         bool image = true) {
    GameObject* box = GameObject::Create(name, parent);
    auto* rect = box->AddComponent<RectTransform>();
    // The anchors keep their defaults, which centre the box, so the offset is measured from the
    // parent's middle.
    rect->anchoredPosition = offset;
    rect->sizeDelta = size;
    if (image) box->AddComponent<Image>();
    return box;
  }

 public:
  // A button that counts its clicks.
  static Button* CountingButton(const char* name, GameObject* parent, Vector2 offset, Vector2 size,
                                int& clicks) {
    auto* button = Box(name, parent, offset, size)->AddComponent<Button>();
    // The counter is captured by reference, so it has to outlive the last click on the button.
    button->onClick.AddListener([&clicks] { ++clicks; });
    return button;
  }

 protected:
  // Up takes no position: the release counts where the last Down or Move left the pointer, here on
  // the spot that was pressed.
  static void Click(Vector2 at) {
    PointerDispatch::Down(at);
    PointerDispatch::Up();
  }
};

// Both counters are checked in each case, so a press that reached the two buttons at once would
// fail just as a press on the wrong one does.
TEST_F(PointerDispatchTest, WhatIsDrawnOnTopTakesThePress) {
  struct Case {
    const char* name;
    // Builds two overlapping buttons, "under" and "over", both centred on the screen.
    std::function<void(PointerDispatchTest&, int&, int&)> build;
  };
  const std::vector<Case> cases = {
      {"a later sibling over an earlier one",
       [](PointerDispatchTest& t, int& under, int& over) {
         GameObject* canvas = MakeCanvas("Canvas", 0);
         t.CountingButton("Under", canvas, {0, 0}, {300, 100}, under);
         t.CountingButton("Over", canvas, {0, -20}, {200, 70}, over);
       }},
      {"a popup's button over an earlier sibling of the popup",
       [](PointerDispatchTest& t, int& under, int& over) {
         // The popup's image spans y 90 to 430. OK hangs 100 below the popup's centre, which puts
         // it back at the middle of the screen, y 325 to 395, right over Shop at 324 to 396.
         GameObject* canvas = MakeCanvas("Canvas", 0);
         t.CountingButton("Shop", canvas, {0, 0}, {260, 72}, under);
         GameObject* popup = Box("Popup", canvas, {0, 100}, {620, 340});
         t.CountingButton("OK", popup, {0, -100}, {200, 70}, over);
       }},
      {"a canvas of a higher sorting order, created first",
       [](PointerDispatchTest& t, int& under, int& over) {
         // Top is created first, so creation order alone would put Bottom above it. Only the
         // sorting order, 5 against 1, makes Over win.
         GameObject* top = MakeCanvas("Top", 5);
         GameObject* bottom = MakeCanvas("Bottom", 1);
         t.CountingButton("Over", top, {0, 0}, {100, 100}, over);
         t.CountingButton("Under", bottom, {0, 0}, {300, 300}, under);
       }},
      {"a label on the button lets the press through to it",
       [](PointerDispatchTest& t, int& under, int& over) {
         GameObject* canvas = MakeCanvas("Canvas", 0);
         t.CountingButton("Under", canvas, {0, 0}, {400, 400}, under);
         Button* button = t.CountingButton("Over", canvas, {0, 0}, {200, 80}, over);
         // The label covers the whole button but has a Text and no Image. The press has to pass
         // through it and still count for the button beneath.
         Box("Label", button->gameObject(), {0, 0}, {200, 80}, false)->AddComponent<Text>();
         // A text drawn over both, not a raycast target, takes nothing.
         Box("Caption", canvas, {0, 0}, {600, 600}, false)->AddComponent<Text>();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // SetUp ran once for the whole test, so each case clears the canvases of the one before.
    // Otherwise old buttons would still lie under the pointer, holding references to counters that
    // have gone out of scope.
    Engine::ResetWorld();
    int under = 0, over = 0;
    c.build(*this, under, over);
    // The point is 20 pixels below the centre, inside both buttons in each case. In the first one
    // Under spans y 310 to 410 and Over 345 to 415.
    Click({640, 380});
    EXPECT_EQ(over, 1);
    EXPECT_EQ(under, 0);
  }
}

TEST_F(PointerDispatchTest, ACoverBlocksThePressAndTheVisibilityOfWhatIsUnderIt) {
  GameObject* canvas = MakeCanvas("Canvas", 0);
  int clicks = 0;
  Button* play = CountingButton("Play", canvas, {0, 0}, {200, 80}, clicks);
  GameObject* dimmer = MakeCanvas("Dimmer", 100);
  // A see-through colour still blocks: what counts is that the image is there and takes raycasts,
  // not that its alpha is 0.6.
  dimmer->AddComponent<Image>()->color = {0, 0, 0, 0.6f};

  PointerHit hit = PointerDispatch::Raycast({640, 360});
  // A hit tells apart the graphic that was met and the target that would take the press. The
  // dimmer has no button or other control, so the graphic is set while the target stays null, and
  // the press ends there.
  EXPECT_EQ(hit.graphic, dimmer);
  EXPECT_EQ(hit.target, nullptr);
  EXPECT_EQ(hit.Describe(), "\"Dimmer\"");
  Click({640, 360});
  EXPECT_EQ(clicks, 0);
  // The visibility check gives the same cover as the raycast. The play button is active and has an
  // area, so being covered is the reason left to report.
  EXPECT_EQ(UiVisibility::WhyHidden(*play->gameObject()), "under \"Dimmer\"");

  // A canvas group that lets the pointer through: the dimmer no longer covers.
  dimmer->AddComponent<CanvasGroup>()->blocksRaycasts = false;
  Click({640, 360});
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(UiVisibility::WhyHidden(*play->gameObject()), "");
}

// The boxes Panel, Child, Shrunk, Faded and Inactive share one centre, so sibling order and each
// box's own state decide which reason is given.
TEST_F(PointerDispatchTest, VisibilityNamesWhatHidesAnObject) {
  GameObject* canvas = MakeCanvas("Canvas", 0);
  GameObject* panel = Box("Panel", canvas, {0, 0}, {400, 300});
  GameObject* child = Box("Child", panel, {0, 0}, {100, 100});
  // Its centre lies 2000 to the right of the middle, at x 2640, so the box spans 2590 to 2690 and
  // no part of it falls on a screen 1280 wide.
  GameObject* off = Box("Off", canvas, {2000, 0}, {100, 100});
  GameObject* shrunk = Box("Shrunk", canvas, {0, 0}, {100, 100});
  shrunk->transform.SetLocalScale(Vector3::zero());
  GameObject* faded = Box("Faded", canvas, {0, 0}, {100, 100});
  // An image at alpha 0 draws nothing, yet it still covers what lies under it. That is why Panel
  // is first reported as hidden by Faded.
  faded->GetComponent<Image>()->SetAlpha(0);
  GameObject* inactive = Box("Inactive", canvas, {0, 0}, {100, 100});
  inactive->SetActive(false);
  // Its own child over it does not hide the panel; a later sibling does.
  EXPECT_EQ(UiVisibility::WhyHidden(*panel), "under \"Canvas/Faded\"");
  // With Faded off, the later siblings still at Panel's centre are Shrunk, which has no area, and
  // Inactive. Neither may count as a cover.
  faded->SetActive(false);
  EXPECT_EQ(UiVisibility::WhyHidden(*panel), "");
  EXPECT_EQ(UiVisibility::WhyHidden(*child), "");
  EXPECT_NE(UiVisibility::WhyHidden(*off).find("has no area"), std::string::npos);
  EXPECT_NE(UiVisibility::WhyHidden(*shrunk).find("has no area"), std::string::npos);
  // Faded has to be active again here, or the reason given would be its inactivity and not its
  // transparency.
  faded->SetActive(true);
  EXPECT_EQ(UiVisibility::WhyHidden(*faded), "it is fully transparent");
  EXPECT_EQ(UiVisibility::WhyHidden(*inactive), "it is inactive");
}

// On screen Left spans x 340 to 540 and Right 740 to 940, both y 320 to 400, so 440 and 840 are
// their centres.
TEST_F(PointerDispatchTest, AReleaseClicksOnlyOverWhatWasPressed) {
  GameObject* canvas = MakeCanvas("Canvas", 0);
  int left = 0, right = 0;
  CountingButton("Left", canvas, {-200, 0}, {200, 80}, left);
  CountingButton("Right", canvas, {200, 0}, {200, 80}, right);
  PointerDispatch::Down({440, 360});
  PointerDispatch::Move({840, 360});
  PointerDispatch::Up();
  EXPECT_EQ(left, 0) << "released outside the pressed button";
  EXPECT_EQ(right, 0) << "released over a button it did not press";
  // Leaving the pressed button does not cancel the press. The click is decided by where the
  // pointer is at Up, and (450, 370) is inside Left again.
  PointerDispatch::Down({440, 360});
  PointerDispatch::Move({840, 360});
  PointerDispatch::Move({450, 370});
  PointerDispatch::Up();
  EXPECT_EQ(left, 1) << "dragged away and back";
}

TEST_F(PointerDispatchTest, NonInteractableButtonsTakeThePressButDoNothing) {
  GameObject* canvas = MakeCanvas("Canvas", 0);
  int under = 0, locked = 0;
  CountingButton("Under", canvas, {0, 0}, {400, 400}, under);
  CountingButton("Locked", canvas, {0, 0}, {200, 80}, locked)->interactable = false;
  Click({640, 360});
  // Being interactable decides what a press does, not whether the button is met. Locked still
  // shields Under, so both counts stay at zero.
  EXPECT_EQ(under + locked, 0);
}

TEST_F(PointerDispatchTest, ASliderJumpsToThePressAndFollowsTheDrag) {
  GameObject* canvas = MakeCanvas("Canvas", 0);
  auto* slider = Box("Volume", canvas, {0, 0}, {400, 40})->AddComponent<Slider>();
  // The range is 0 to 10 over 400 pixels, so 40 pixels make one unit. Pixel 540 is 100 past the
  // left end and gives 2.5, and 740 gives 7.5.
  slider->maxValue = 10;
  std::vector<float> heard;
  slider->onValueChanged.AddListener([&](float value) { heard.push_back(value); });
  PointerDispatch::Down({540, 360});  // a quarter along: 440 to 840
  EXPECT_FLOAT_EQ(slider->value, 2.5f);
  PointerDispatch::Move({740, 300});  // off the slider vertically still drags
  EXPECT_FLOAT_EQ(slider->value, 7.5f);
  PointerDispatch::Move({2000, 360});  // past the end stays at the end
  EXPECT_FLOAT_EQ(slider->value, 10);
  PointerDispatch::Up();
  // If the drag were still held, x 440, the slider's left end, would bring the value down to 0.
  PointerDispatch::Move({440, 360});  // released: moving no longer drags
  EXPECT_FLOAT_EQ(slider->value, 10);
  // One call for each change: neither the release nor the move after it adds an entry.
  EXPECT_EQ(heard, (std::vector<float>{2.5f, 7.5f, 10}));
}

TEST_F(PointerDispatchTest, ASwitchFlipsOnEachClick) {
  GameObject* canvas = MakeCanvas("Canvas", 0);
  auto* toggle = Box("Switch", canvas, {0, 0}, {200, 60})->AddComponent<Toggle>();
  Click({640, 360});
  EXPECT_TRUE(toggle->isOn);
  Click({640, 360});
  // The second click has to bring the switch back, so a click reverses the state and does not just
  // set it on.
  EXPECT_FALSE(toggle->isOn);
}

TEST_F(PointerDispatchTest, ADropdownOpensAListOverEverythingAndAChoiceClosesIt) {
  GameObject* canvas = MakeCanvas("Canvas", 0);
  auto* dropdown = Box("Quality", canvas, {0, 0}, {300, 50})->AddComponent<Dropdown>();
  dropdown->options = {"Low", "Medium", "High"};
  int under = 0;
  CountingButton("Below", canvas, {0, -75}, {300, 50}, under);  // where the list opens
  // Starts at -1, which is no option's index, so a listener that was not called cannot be mistaken
  // for a choice of option 0.
  int heard = -1;
  dropdown->onValueChanged.AddListener([&](int value) { heard = value; });

  Click({640, 360});
  EXPECT_EQ(PointerDispatch::ExpandedDropdown(), dropdown);
  // A list kept from frame to frame, as the raycast keeps it, holds just what is shown now.
  std::vector<OverlayItem> overlays;
  UiOverlays::Items(overlays);
  // Three of the five items are the options. Option 1 stands at index 3, so two items come before
  // the rows and option i is at index i + 2.
  ASSERT_EQ(overlays.size(), 5u);
  EXPECT_EQ(overlays[3].text, "Medium");
  EXPECT_EQ(overlays[3].name, "the list of Dropdown \"Canvas/Quality\", option 1");
  // The list rows are the field's height, from its bottom edge: row 1 spans y 435 to 485.
  Click({640, 460});
  EXPECT_EQ(heard, 1);
  EXPECT_EQ(under, 0);
  EXPECT_EQ(PointerDispatch::ExpandedDropdown(), nullptr);
  UiOverlays::Items(overlays);
  EXPECT_TRUE(overlays.empty());

  // A press beside an open list closes it and reaches nothing else.
  Click({640, 360});
  // The field ends at y 385 and its three rows of 50 reach 535, so y 610 is below the list. The
  // list closes and the value stays at the earlier choice.
  Click({640, 460 + 150});
  EXPECT_EQ(PointerDispatch::ExpandedDropdown(), nullptr);
  EXPECT_EQ(dropdown->value, 1);
  // This is the centre of the button Below, which spans y 410 to 460, at a height the open list
  // had covered.
  Click({640, 435});
  EXPECT_EQ(under, 1) << "closed: the button under the list takes presses again";
}

TEST_F(PointerDispatchTest, ANativePopupIsModalAndItsButtonsPressItsActions) {
  GameObject* canvas = MakeCanvas("Canvas", 0);
  int clicks = 0;
  CountingButton("Everywhere", canvas, {0, 0}, {1280, 720}, clicks);
  std::string pressed;
  NativePopup::Show(
      "Rate Us", "Like it?",
      {{"Later", [&] { pressed = "Later"; }}, {"Rate Now", [&] { pressed = "Rate Now"; }}});
  // Two opposite corners and the middle all lie over the button that fills the screen. The popup
  // has to take these presses even where it shows no button of its own, and stay open.
  for (Vector2 at : {Vector2{10, 10}, Vector2{640, 360}, Vector2{1270, 710}}) Click(at);
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(NativePopup::Count(), 1u);
  PointerHit hit;
  std::vector<OverlayItem> overlays;
  UiOverlays::Items(overlays);
  // The popup's button is looked up by its text among the overlay items, so the test does not
  // depend on where the popup is laid out.
  for (const OverlayItem& item : overlays)
    if (item.text == "Rate Now") hit = PointerDispatch::Raycast(item.rect.Centre());
  // Stops the test if no such item was found or the raycast met something else, because the
  // overlay is dereferenced below.
  ASSERT_TRUE(hit.overlay);
  EXPECT_EQ(hit.Describe(), "the button \"Rate Now\" of the native popup \"Rate Us\"");
  Click(hit.overlay->rect.Centre());
  EXPECT_EQ(pressed, "Rate Now");
  EXPECT_EQ(NativePopup::Count(), 0u);
  Click({640, 360});
  EXPECT_EQ(clicks, 1);
}

// The canvas has no image of its own, so at first the raycast meets nothing. A frame is begun
// after each change before the button is read, as the press reaches the game through Input.
TEST_F(PointerDispatchTest, APressOnNothingIsTheGamesMouseButton) {
  MakeCanvas("Canvas", 0);
  PointerDispatch::Down({640, 360});
  Input::BeginFrame();
  EXPECT_TRUE(Input::GetButton("Fire1"));
  PointerDispatch::Up();
  Input::BeginFrame();
  EXPECT_FALSE(Input::GetButton("Fire1"));
  // Over an image it is the UI's.
  Box("Panel", GameObject::Find("Canvas"), {0, 0}, {200, 200});
  PointerDispatch::Down({640, 360});
  Input::BeginFrame();
  EXPECT_FALSE(Input::GetButton("Fire1"));
  // Pairs the last Down, so no press is left held when the test ends.
  PointerDispatch::Up();
}

}  // namespace
