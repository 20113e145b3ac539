// The UI model: who may click, listener faults, value widgets, fades, layout, field tables and
// scene bindings by operation name.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>

#include "platform/reflect/class_info.h"
#include "platform/ui/animator.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_binding.h"
#include "tests/platform/package_fixture.h"

namespace {

using packagetest::PackageTest;
using packagetest::ReadField;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Gives these tests a suite name of their own over the package fixture, which supplies the frame
// stepping and the captured errors and warnings read below.
class UiModelTest : public PackageTest {};

// One way to make a button unclickable, applied by `spoil`, and the part of the refusal message
// that must name it.
struct RefusalCase {
  const char* name;
  std::function<void(GameObject& canvas, GameObject& object, Button& button)> spoil;
  const char* reason;
};

// A refused click comes back as a Status whose message holds the object's full path as well as the
// reason, so a caller can tell which button said no.
TEST_F(UiModelTest, ButtonRefusesClicksItCannotTakeAndRunsNoListener) {
  const RefusalCase cases[] = {
      {"own object inactive", [](GameObject&, GameObject& o, Button&) { o.SetActive(false); },
       "is not active"},
      {"parent inactive", [](GameObject& c, GameObject&, Button&) { c.SetActive(false); },
       "is not active"},
      {"component disabled", [](GameObject&, GameObject&, Button& b) { b.SetEnabled(false); },
       "is disabled"},
      {"not interactable", [](GameObject&, GameObject&, Button& b) { b.interactable = false; },
       "is not interactable"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case spoils its own canvas and button, so the next one starts from an empty world and
    // not beside a disabled namesake.
    Engine::ResetWorld();
    GameObject* canvas = GameObject::Create("Canvas");
    GameObject* object = GameObject::Create("PlayBtn", canvas);
    auto* button = object->AddComponent<Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    // The listener is already attached when the button is spoiled, so a count of zero shows that
    // it was held back, not that it was absent.
    c.spoil(*canvas, *object, *button);
    const std::string error = button->Click().Message();
    EXPECT_THAT(error, HasSubstr("Canvas/PlayBtn"));
    EXPECT_THAT(error, HasSubstr(c.reason));
    EXPECT_EQ(clicks, 0);
  }
}

// The exception stays inside the event. Click still reports success, since the button did take the
// click, and the fault goes to the error log under the object, component and event name.
TEST_F(UiModelTest, ButtonClickRunsListenersInOrderAndAThrowingOneIsLoggedWhileTheRestRun) {
  auto* button = GameObject::Create("PlayBtn")->AddComponent<Button>();
  std::vector<int> order;
  button->onClick.AddListener([&] { order.push_back(1); });
  button->onClick.AddListener([&] {
    order.push_back(2);
    throw std::runtime_error("boom");
  });
  button->onClick.AddListener([&] { order.push_back(3); });

  EXPECT_EQ(button->Click(), Status());
  EXPECT_THAT(order, ElementsAre(1, 2, 3));
  // The count is asserted before the first entry is read, since indexing an empty log would be
  // undefined.
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_THAT(Errors()[0], HasSubstr("PlayBtn/Button.onClick failed: boom"));
}

// The first listener removes itself and the rest while the event is running. The click in progress
// still goes through the listeners it started with, so `later` is raised by the first click and
// not by the second.
TEST_F(UiModelTest, ListenerThatClearsTheListenersLetsThisClickFinishAndStopsTheNext) {
  auto* button = GameObject::Create("Btn")->AddComponent<Button>();
  int later = 0;
  button->onClick.AddListener([&] { button->onClick.RemoveAllListeners(); });
  button->onClick.AddListener([&] { ++later; });
  ASSERT_EQ(button->Click(), Status());
  ASSERT_EQ(button->Click(), Status());
  EXPECT_EQ(later, 1);
  EXPECT_EQ(button->onClick.ListenerCount(), 0u);
}

// `start` is the value in place before `set` is written, and `fired` is how many change events
// must follow, 0 or 1 in these cases.
struct SliderCase {
  const char* name;
  float minValue, maxValue;
  bool wholeNumbers;
  float start, set;
  float expected;
  int fired;
};

// The new value is clamped and rounded first and only then compared with the old one. Setting 9 on
// a slider already at its maximum of 1 therefore changes nothing and fires nothing, and so does
// 2.3 on a whole-number slider at 2.
TEST_F(UiModelTest, SliderClampsRoundsAndFiresOnlyOnChange) {
  const SliderCase cases[] = {
      {"inside the range", 0, 1, false, 0.2f, 0.7f, 0.7f, 1},
      {"above the maximum", 0, 1, false, 0.2f, 3, 1, 1},
      {"below the minimum", -1, 1, false, 0.2f, -5, -1, 1},
      {"same value", 0, 1, false, 0.5f, 0.5f, 0.5f, 0},
      {"clamped to where it already is", 0, 1, false, 1, 9, 1, 0},
      {"whole numbers round", 0, 10, true, 0, 2.4f, 2, 1},
      {"whole numbers round half up", 0, 10, true, 0, 2.5f, 3, 1},
      {"rounded to the current step", 0, 10, true, 2, 2.3f, 2, 0},
      {"not a number becomes the minimum", 0.25f, 1, false, 0.5f,
       std::numeric_limits<float>::quiet_NaN(), 0.25f, 1},
  };
  // Two rows guard edge cases. 2.5 must give 3, where rounding halves to even would give 2. A NaN
  // compares false with both limits, so a plain clamp could let it through; it has to end at the
  // minimum, 0.25.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto* slider = GameObject::Create("Volume")->AddComponent<Slider>();
    slider->minValue = c.minValue;
    slider->maxValue = c.maxValue;
    slider->wholeNumbers = c.wholeNumbers;
    // The start value is written to the field directly, before the listener is attached, so
    // `heard` holds only what SetValue causes.
    slider->value = c.start;
    std::vector<float> heard;
    slider->onValueChanged.AddListener([&](float v) { heard.push_back(v); });
    slider->SetValue(c.set);
    EXPECT_FLOAT_EQ(slider->value, c.expected);
    // Has to stop the test on a mismatch, as the first element is read next and may not exist.
    ASSERT_EQ(static_cast<int>(heard.size()), c.fired);
    if (c.fired) {
      EXPECT_FLOAT_EQ(heard[0], c.expected);
    }
  }
}

// Slide is the player's way in and checks that the slider may be used, returning a refusal as a
// Status. The same call works once the slider is interactable again, so a refusal leaves nothing
// behind.
TEST_F(UiModelTest, SlideIsRefusedOnANonInteractableSliderAndLeavesTheValue) {
  auto* slider = GameObject::Create("Music")->AddComponent<Slider>();
  slider->interactable = false;
  EXPECT_THAT(slider->Slide(0.8f).Message(), HasSubstr("is not interactable"));
  EXPECT_EQ(slider->value, 0);
  slider->interactable = true;
  EXPECT_EQ(slider->Slide(0.8f), Status());
  EXPECT_FLOAT_EQ(slider->value, 0.8f);
}

TEST_F(UiModelTest, ToggleReportsEachChangeOnceWithTheNewState) {
  auto* toggle = GameObject::Create("PostFx")->AddComponent<Toggle>();
  std::vector<bool> heard;
  toggle->onValueChanged.AddListener([&](bool on) { heard.push_back(on); });
  toggle->SetIsOn(true);
  // Repeats the state the toggle already has, so it must add no event: `heard` ends with one true
  // and one false from three calls.
  toggle->SetIsOn(true);
  EXPECT_EQ(toggle->Switch(false), Status());
  EXPECT_THAT(heard, ElementsAre(true, false));
  // Switch checks for an active object as Button's Click does, and a refused switch leaves the
  // state off.
  toggle->gameObject()->SetActive(false);
  EXPECT_THAT(toggle->Switch(true).Message(), HasSubstr("is not active"));
  EXPECT_FALSE(toggle->isOn);
}

// Choose stands for a player's pick and refuses an index outside 0 to 2. SetValue is for code and
// pulls a bad index into range instead, so -4 becomes 0.
TEST_F(UiModelTest, DropdownChoosesOnlyExistingOptionsAndClampsCodeWrites) {
  auto* dropdown = GameObject::Create("Quality")->AddComponent<Dropdown>();
  dropdown->options = {"Low", "Medium", "High"};
  std::vector<int> heard;
  dropdown->onValueChanged.AddListener([&](int i) { heard.push_back(i); });

  EXPECT_EQ(dropdown->Choose(2), Status());
  EXPECT_EQ(dropdown->CurrentText(), "High");
  EXPECT_THAT(dropdown->Choose(3).Message(), HasSubstr("has no option 3 (it has 3)"));
  EXPECT_THAT(dropdown->Choose(-1).Message(), HasSubstr("has no option -1"));
  dropdown->SetValue(-4);
  EXPECT_EQ(dropdown->value, 0);
  // The value is 0 already, so this fires nothing. The two refused choices were silent too, which
  // leaves only 2 and 0 in the list.
  dropdown->SetValue(0);
  EXPECT_THAT(heard, ElementsAre(2, 0));
}

TEST_F(UiModelTest, FillAmountStaysWithinZeroAndOneWhateverIsWritten) {
  struct Case {
    const char* name;
    std::function<void(UnitFloat&)> write;
    float expected;
  };
  const Case cases[] = {
      {"adding past full",
       [](UnitFloat& f) {
         f = 0.9f;
         f += 0.25f;
       },
       1},
      {"taking below empty",
       [](UnitFloat& f) {
         f = 0.1f;
         f -= 0.5f;
       },
       0},
      {"small step",
       [](UnitFloat& f) {
         f = 0.5f;
         f += 0.01f;
       },
       0.51f},
      {"assigning above one", [](UnitFloat& f) { f = 7; }, 1},
      {"not a number", [](UnitFloat& f) { f = std::nanf(""); }, 0},
  };
  // One image serves all the cases. Each write begins with a plain assignment, so what the case
  // before left behind does not matter.
  auto* image = GameObject::Create("FuelBar")->AddComponent<Image>();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.write(image->fillAmount);
    EXPECT_FLOAT_EQ(image->fillAmount, c.expected);
  }
}

// The same out-of-range number that code may assign is refused when it comes through the field
// table. A wrong config value is then reported and not quietly clamped. A value of the wrong type
// gets the same message.
TEST_F(UiModelTest, FillAmountFromConfigOutsideZeroToOneIsAnErrorNamingTheRange) {
  auto* image = GameObject::Create("Gauge")->AddComponent<Image>();
  const FieldInfo* field = ClassOf<Image>().FindField("fillAmount");
  ASSERT_NE(field, nullptr);
  EXPECT_THAT(field->set(image, Json(1.5)).Message(), HasSubstr("float from 0 to 1"));
  EXPECT_THAT(field->set(image, Json("full")).Message(), HasSubstr("float from 0 to 1"));
  EXPECT_EQ(field->set(image, Json(0.25)), Status());
  EXPECT_FLOAT_EQ(image->fillAmount, 0.25f);
}

TEST_F(UiModelTest, CrossFadeAlphaMovesLinearlyOverItsDurationAndEndsExactly) {
  auto* image = GameObject::Create("Overlay")->AddComponent<Image>();
  image->CrossFadeAlpha(0, 1.0f);
  // Thirty frames are half a second at the fixture's step of a sixtieth, so a fade of one second
  // is halfway.
  Frames(30);
  // The midpoint is a sum of many small float steps and gets a tolerance. The end is checked
  // closely below, because the fade must land on its target and not beside it.
  EXPECT_NEAR(image->alpha(), 0.5f, 1e-3);
  EXPECT_TRUE(image->IsFading());
  Frames(30);
  EXPECT_FLOAT_EQ(image->alpha(), 0);
  EXPECT_FALSE(image->IsFading());
  EXPECT_EQ(image->color.a, 1) << "the colour's own alpha is not the fade";
}

TEST_F(UiModelTest, CrossFadeOnScaledTimeWaitsWhileFrozenAndUnscaledDoesNot) {
  auto* scaled = GameObject::Create("Scaled")->AddComponent<Image>();
  auto* unscaled = GameObject::Create("Unscaled")->AddComponent<Image>();
  scaled->CrossFadeAlpha(0, 0.5f, FadeClock::Scaled);
  unscaled->CrossFadeAlpha(0, 0.5f, FadeClock::Unscaled);
  // Stops scaled time before any frame runs. The 30 unscaled frames last 0.5 seconds, just the
  // length of the fade, so one image finishes while the other has not begun to move.
  Time::timeScale = 0;
  Frames(30);
  EXPECT_FLOAT_EQ(scaled->alpha(), 1);
  EXPECT_FLOAT_EQ(unscaled->alpha(), 0);
}

// The second fade goes from about 0.5 to 1 in half a second, so 15 frames, a quarter of a second,
// bring it to about 0.75. Were the first fade still running, it would pull the alpha back towards
// 0.
TEST_F(UiModelTest, NewCrossFadeStartsFromTheCurrentAlphaAndReplacesTheRunningOne) {
  auto* image = GameObject::Create("Overlay")->AddComponent<Image>();
  image->CrossFadeAlpha(0, 1.0f);
  Frames(30);  // about 0.5
  image->CrossFadeAlpha(1, 0.5f);
  Frames(15);
  EXPECT_NEAR(image->alpha(), 0.75f, 2e-3);
  Frames(15);
  EXPECT_FLOAT_EQ(image->alpha(), 1);
  // No frame runs between this call and the check, so a zero duration has to set the alpha at
  // once, without dividing by it.
  image->CrossFadeAlpha(0.2f, 0);
  EXPECT_FLOAT_EQ(image->alpha(), 0.2f) << "a fade without duration is immediate";
}

TEST_F(UiModelTest, AnimatorKeepsDeclaredBoolsAndWarnsAboutUndeclaredOnes) {
  auto* animator = GameObject::Create("MiniMapBG")->AddComponent<Animator>();
  animator->parameters = {"PopUp"};
  animator->SetBool("PopUp", true);
  // The name differs only in the case of one letter. Parameters match exactly, so this write is
  // dropped with a warning and does not touch the declared bool.
  animator->SetBool("Popup", true);
  EXPECT_TRUE(animator->GetBool("PopUp"));
  EXPECT_FALSE(animator->GetBool("Popup"));
  // Just one warning, though the undeclared name was also read above: reading it returns false
  // without a word.
  ASSERT_EQ(Warnings().size(), 1u);
  EXPECT_THAT(Warnings()[0], HasSubstr("parameter \"Popup\" does not exist"));
  animator->SetBool("PopUp", false);
  EXPECT_FALSE(animator->GetBool("PopUp"));
}

// The size is the span between the anchors times the parent's size, plus `sizeDelta`. The pivot is
// placed at the anchors plus the position. In the top-right case it lands at (1270, 710), and a
// pivot of (1, 1) puts the lower left corner at (1270 - 200, 710 - 80) = (1070, 630).
TEST_F(UiModelTest, RectTransformPlacesWidgetsOnTheReferenceCanvas) {
  struct Case {
    const char* name;
    Vector2 anchorMin, anchorMax, pivot, position, size;
    Rect expected;
  };
  const Case cases[] = {
      {"centred box",
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0, 0},
       {100, 50},
       {590, 335, 100, 50}},
      {"stretched over the canvas",
       {0, 0},
       {1, 1},
       {0.5f, 0.5f},
       {0, 0},
       {0, 0},
       {0, 0, 1280, 720}},
      {"stretched with a margin",
       {0, 0},
       {1, 1},
       {0.5f, 0.5f},
       {0, 0},
       {-20, -20},
       {10, 10, 1260, 700}},
      {"top-right corner with pivot there",
       {1, 1},
       {1, 1},
       {1, 1},
       {-10, -10},
       {200, 80},
       {1070, 630, 200, 80}},
      {"bottom strip", {0, 0}, {1, 0}, {0.5f, 0}, {0, 5}, {0, 40}, {0, 5, 1280, 40}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The widget has no parent, so its anchors refer to the whole 1280x720 canvas, with y counted
    // up from the bottom.
    auto* rect = GameObject::Create("Widget")->AddComponent<RectTransform>();
    rect->anchorMin = c.anchorMin;
    rect->anchorMax = c.anchorMax;
    rect->pivot = c.pivot;
    rect->anchoredPosition = c.position;
    rect->sizeDelta = c.size;
    EXPECT_EQ(rect->CanvasRect(), c.expected);
  }
}

TEST_F(UiModelTest, RectTransformOfAChildIsPlacedInsideItsParentsRectangle) {
  GameObject* panel = GameObject::Create("Panel");
  auto* panelRect = panel->AddComponent<RectTransform>();
  panelRect->sizeDelta = {400, 200};                         // centred: (440, 260) to (840, 460)
  GameObject* holder = GameObject::Create("Holder", panel);  // no layout of its own
  auto* child = GameObject::Create("Button", holder)->AddComponent<RectTransform>();
  child->anchorMin = {0, 0};
  // Anchors from 0 to 0.5 across and 0 to 1 up take the left half of the parent, 200 of its 400
  // and its full height of 200. The holder has no rectangle, so the panel two levels up is the one
  // that counts.
  child->anchorMax = {0.5f, 1};
  child->sizeDelta = {0, 0};
  EXPECT_EQ(child->CanvasRect(), (Rect{440, 260, 200, 200}));
}

// Reads each property by its name in the class's table, so renaming or dropping an entry there
// fails here. The toggle's state can be read under two names, `isOn` and `value`.
TEST_F(UiModelTest, FieldTablesExposeThePropertiesTheRunnerReads) {
  GameObject* object = GameObject::Create("Widgets");
  auto* button = object->AddComponent<Button>();
  auto* slider = object->AddComponent<Slider>();
  auto* toggle = object->AddComponent<Toggle>();
  auto* dropdown = object->AddComponent<Dropdown>();
  auto* image = object->AddComponent<Image>();
  auto* text = object->AddComponent<Text>();
  auto* canvas = object->AddComponent<Canvas>();
  button->interactable = false;
  // The fractions used here, 0.5 and 0.25, are exact in binary, so a float read back as JSON
  // equals the expected double without a tolerance.
  slider->value = 0.5f;
  toggle->isOn = true;
  dropdown->options = {"a", "b"};
  dropdown->value = 1;
  image->fillAmount = 0.25f;
  image->SetAlpha(0.5f);
  text->text = "Coins: 10";
  canvas->SetEnabled(false);

  struct Case {
    Component* component;
    const char* field;
    Json expected;
  };
  const Case cases[] = {
      {button, "interactable", false}, {button, "enabled", true}, {slider, "value", 0.5},
      {toggle, "isOn", true},          {toggle, "value", true},   {dropdown, "value", 1},
      {image, "fillAmount", 0.25},     {image, "alpha", 0.5},     {text, "text", "Coins: 10"},
      {canvas, "enabled", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.component->GetClassInfo().name) + "." + c.field);
    EXPECT_EQ(ReadField(c.component, c.field), c.expected);
  }
}

// The `enabled` entry is marked as not configurable, yet its setter works: the mark does not make
// the field read-only. The setter takes a bool only, and the number 3 is refused and not read as
// true.
TEST_F(UiModelTest, EnabledWrittenThroughTheTableDisablesTheComponent) {
  auto* button = GameObject::Create("Btn")->AddComponent<Button>();
  const FieldInfo* field = ClassOf<Button>().FindField("enabled");
  ASSERT_NE(field, nullptr);
  EXPECT_FALSE(field->configurable);
  EXPECT_EQ(field->set(button, Json(false)), Status());
  EXPECT_FALSE(button->enabled());
  EXPECT_THAT(field->set(button, Json(3)).Message(), HasSubstr("expected bool"));
}

// A scene object whose operations widgets are bound to.
class Receiver : public Component {
  COMPONENT(Receiver)
 public:
  // One line for each operation that ran, in order, with its arguments as they arrived after
  // conversion.
  std::vector<std::string> calls;
  void PlayLevel(int level, std::string mode) {
    calls.push_back("PlayLevel " + std::to_string(level) + " " + mode);
  }
  // std::to_string writes a float with six decimals, so 0.5 is recorded as "0.500000".
  void SetMusic(float level) { calls.push_back("SetMusic " + std::to_string(level)); }
  void SetPostFx(bool on) { calls.push_back(on ? "SetPostFx on" : "SetPostFx off"); }
  void SetQuality(int index) { calls.push_back("SetQuality " + std::to_string(index)); }

  // Lists the operations under the names that Bind looks up. A method left out here cannot be
  // bound, even though the class has it.
  static void Describe(auto& c) {
    c.Method("PlayLevel", &Receiver::PlayLevel)
        .Method("SetMusic", &Receiver::SetMusic)
        .Method("SetPostFx", &Receiver::SetPostFx)
        .Method("SetQuality", &Receiver::SetQuality);
  }
};

TEST_F(UiModelTest, BoundWidgetsCallTheirTargetsOperationsByName) {
  GameObject* handler = GameObject::Create("Handler");
  auto* receiver = handler->AddComponent<Receiver>();
  GameObject* ui = GameObject::Create("UI");
  auto* button = ui->AddComponent<Button>();
  auto* slider = ui->AddComponent<Slider>();
  auto* toggle = ui->AddComponent<Toggle>();
  auto* dropdown = ui->AddComponent<Dropdown>();
  dropdown->options = {"Low", "High"};
  // A button has no value to pass on, so its arguments are fixed when it is bound. The slider,
  // toggle and dropdown below are bound without any and hand over their new value as the single
  // argument.
  Bind(button, receiver, "PlayLevel", {3, "night"});
  Bind(slider, receiver, "SetMusic");
  Bind(toggle, receiver, "SetPostFx");
  Bind(dropdown, receiver, "SetQuality");

  ASSERT_EQ(button->Click(), Status());
  ASSERT_EQ(slider->Slide(0.5f), Status());
  ASSERT_EQ(toggle->Switch(true), Status());
  ASSERT_EQ(dropdown->Choose(1), Status());
  EXPECT_THAT(receiver->calls, ElementsAre("PlayLevel 3 night", "SetMusic 0.500000", "SetPostFx on",
                                           "SetQuality 1"));
  // A failing bound call is only logged and the widget still reports success, so the empty error
  // log is checked too.
  EXPECT_TRUE(Errors().empty());
}

TEST_F(UiModelTest, BoundCallToADestroyedTargetOrWithABadArgumentIsLogged) {
  auto* first = GameObject::Create("Handler")->AddComponent<Receiver>();
  auto* button = GameObject::Create("Btn")->AddComponent<Button>();
  // The number of arguments is right, so the binding is accepted. That "three" is no int shows
  // only when the click makes the call.
  Bind(button, first, "PlayLevel", {"three", "night"});
  ASSERT_EQ(button->Click(), Status());
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_THAT(Errors()[0],
              HasSubstr("Receiver on \"Handler\".PlayLevel: argument 1: expected int"));
  // Has to be read before the receiver's object is destroyed below, after which `first` no longer
  // points to a live component.
  EXPECT_TRUE(first->calls.empty());

  // Drops the faulty binding, so the next click can add only the one error about the destroyed
  // target.
  button->onClick.RemoveAllListeners();
  Bind(button, first, "SetMusic", {1});
  DestroyImmediate(first->gameObject());
  // The binding outlives its target. The click must notice that the target is gone and log it,
  // without calling into the freed component.
  ASSERT_EQ(button->Click(), Status());
  ASSERT_EQ(Errors().size(), 2u);
  EXPECT_THAT(Errors()[1], HasSubstr("SetMusic called on a destroyed target"));
}

using UiBindingDeathTest = UiModelTest;

// A wrong operation name or argument count ends the program as soon as Bind is called, with no
// click needed. GoogleTest runs suites whose names end in DeathTest before the others.
TEST_F(UiBindingDeathTest, BindingAMissingOperationOrTheWrongArgumentCountStopsAtBindTime) {
  // In this style the test binary is started again for each death check, which avoids forking a
  // process that may already have threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto* receiver = GameObject::Create("Handler")->AddComponent<Receiver>();
  auto* button = GameObject::Create("PlayBtn")->AddComponent<Button>();
  auto* slider = GameObject::Create("Music")->AddComponent<Slider>();
  EXPECT_DEATH(Bind(button, receiver, "PlayLevl"),
               "Button on \"PlayBtn\" is bound to Receiver on \"Handler\".PlayLevl, which its "
               "class does not declare");
  // The expected text is a regular expression, so the literal brackets are escaped.
  EXPECT_DEATH(Bind(button, receiver, "PlayLevel", {1}), "passes 1 argument\\(s\\) to .*takes 2");
  // The slider passes its value as one argument without any being listed, and PlayLevel takes two,
  // so the same count check applies to it.
  EXPECT_DEATH(Bind(slider, receiver, "PlayLevel"), "passes 1 argument\\(s\\) to .*takes 2");
}

}  // namespace
