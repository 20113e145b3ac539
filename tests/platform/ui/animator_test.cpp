// Animator states: a parameter's value blends the object's tracks to that value's state over the
// animator's duration, switches the object on at the start and off at the end, and applies at
// once where nothing would draw the blend.
#include "platform/ui/animator.h"

#include <gtest/gtest.h>

#include "platform/ui/rect_transform.h"
#include "tests/platform/package_fixture.h"

namespace {

using packagetest::PackageTest;

class AnimatorTest : public PackageTest {
 protected:
  // A panel that slides in from the left edge while "PopUp" is true and fades, as the minimap's.
  Animator* SlidingPanel(bool startShown) {
    GameObject* canvas = GameObject::Create("Canvas");
    panel = GameObject::Create("Panel", canvas);
    rect = panel->AddComponent<RectTransform>();
    rect->anchoredPosition = startShown ? Vector2{-400, 200} : Vector2{-900, 200};
    auto* animator = panel->AddComponent<Animator>();
    animator->parameters = {"PopUp"};
    animator->duration = 0.5f;
    animator->easeType = EaseType::linear;
    animator->states = {
        {"PopUp",
         true,
         {{AnimatedProperty::Position, {-400, 200, 0}},
          {AnimatedProperty::Alpha, {1, 0, 0}},
          {AnimatedProperty::Active, {1, 0, 0}}}},
        {"PopUp",
         false,
         {{AnimatedProperty::Position, {-900, 200, 0}},
          {AnimatedProperty::Alpha, {0.2f, 0, 0}},
          {AnimatedProperty::Active, {0, 0, 0}}}},
    };
    panel->SetActive(startShown);
    return animator;
  }

  GameObject* panel = nullptr;
  RectTransform* rect = nullptr;
};

TEST_F(AnimatorTest, ParameterBlendsItsStateInAndOutOverTheDuration) {
  Animator* animator = SlidingPanel(false);
  animator->SetBool("PopUp", true);
  EXPECT_TRUE(panel->activeSelf()) << "switched on at the start, so the slide is seen";
  EXPECT_FLOAT_EQ(rect->anchoredPosition.x, -900) << "starts from the state it leaves";
  Frames(15);  // a quarter second: half way
  EXPECT_NEAR(rect->anchoredPosition.x, -650, 1);
  EXPECT_NEAR(animator->alpha(), 0.6f, 0.01f);
  Frames(16);
  EXPECT_FLOAT_EQ(rect->anchoredPosition.x, -400);
  EXPECT_FLOAT_EQ(animator->alpha(), 1);
  EXPECT_FALSE(animator->IsBlending());

  animator->SetBool("PopUp", false);
  Frames(15);
  EXPECT_TRUE(panel->activeSelf()) << "stays on while it slides out";
  EXPECT_NEAR(rect->anchoredPosition.x, -650, 1);
  Frames(16);
  EXPECT_FALSE(panel->activeSelf()) << "switched off at the end";
  EXPECT_FLOAT_EQ(rect->anchoredPosition.x, -900);
}

TEST_F(AnimatorTest, ReversingMidwayBlendsBackFromWhereItIs) {
  Animator* animator = SlidingPanel(false);
  animator->SetBool("PopUp", true);
  Frames(15);
  animator->SetBool("PopUp", false);
  Frames(15);
  EXPECT_NEAR(rect->anchoredPosition.x, -775, 1);
  animator->SetBool("PopUp", true);
  Frames(31);
  EXPECT_TRUE(panel->activeSelf()) << "the cancelled slide-out does not switch it off";
  EXPECT_FLOAT_EQ(rect->anchoredPosition.x, -400);
}

TEST_F(AnimatorTest, AppliesAtOnceWhereNothingDrawsTheBlend) {
  struct Case {
    const char* name;
    bool parentShown;
    bool value;
    bool expectActive;
    float expectX;
  };
  const Case cases[] = {
      // Under a hidden parent nothing is drawn: the state is simply taken, active track too.
      {"hidden parent, opening", false, true, true, -400},
      // Its own object off and the state leaves it off.
      {"own object off, closing", true, false, false, -900},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine::ResetWorld();
    Animator* animator = SlidingPanel(!c.value);
    panel->parent()->SetActive(c.parentShown);
    if (!c.value) {
      animator->SetBool("PopUp", true);
      Frames(31);
      panel->SetActive(false);
    }
    animator->SetBool("PopUp", c.value);
    EXPECT_FALSE(animator->IsBlending());
    EXPECT_EQ(panel->activeSelf(), c.expectActive);
    EXPECT_FLOAT_EQ(rect->anchoredPosition.x, c.expectX);
  }
}

TEST_F(AnimatorTest, RotationTakesTheShortWayAndRepeatedValuesChangeNothing) {
  GameObject* button = GameObject::Create("MenuBtn");
  auto* animator = button->AddComponent<Animator>();
  animator->parameters = {"Rotate90"};
  animator->duration = 0.2f;
  animator->states = {{"Rotate90", true, {{AnimatedProperty::Rotation, {0, 0, -90}}}},
                      {"Rotate90", false, {{AnimatedProperty::Rotation, {0, 0, 0}}}}};
  animator->SetBool("Rotate90", true);
  Frames(20);
  EXPECT_NEAR(Quaternion::Angle(button->transform.localRotation(), Quaternion::Euler(0, 0, -90)), 0,
              0.1f);
  animator->SetBool("Rotate90", true);
  EXPECT_FALSE(animator->IsBlending()) << "the same value again starts nothing";
  animator->SetBool("Rotate90", false);
  Frames(6);
  // Half way back by the short way: never past 90 degrees from either end.
  float angle = Quaternion::Angle(button->transform.localRotation(), Quaternion::Identity());
  EXPECT_GT(angle, 5);
  EXPECT_LT(angle, 85);
  Frames(10);
  EXPECT_NEAR(Quaternion::Angle(button->transform.localRotation(), Quaternion::Identity()), 0,
              0.1f);
}

TEST_F(AnimatorTest, DrawnAlphaMultipliesTheAnimatorsAbove) {
  Animator* animator = SlidingPanel(true);
  GameObject* child = GameObject::Create("Label", panel);
  EXPECT_FLOAT_EQ(Animator::DrawnAlpha(*child), 1);
  animator->SetBool("PopUp", true);
  animator->SetBool("PopUp", false);
  Frames(31);
  EXPECT_FLOAT_EQ(Animator::DrawnAlpha(*child), 0.2f);
}

}  // namespace
