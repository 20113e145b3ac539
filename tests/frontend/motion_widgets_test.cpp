// The small UI motion components: the pulse, the shake, the fill gauge and the enable/disable
// actions.
#include <gtest/gtest.h>

#include "../core/game_fixture.h"
#include "frontend/button_shake.h"
#include "frontend/enable_disable_handler.h"
#include "frontend/simple_button_scale_ui_handler.h"
#include "frontend/simple_fill_amount_handler.h"
#include "platform/tween/tween.h"
#include "platform/ui/image.h"
#include "tests/support/print.h"

namespace gametest {
namespace {

// Tests four small components, each placed on a bare object and stepped frame by frame on game
// time. The pulse and the shake are compared with timelines that count from Time::time as read
// just before the component is added or its object is shown again. The fill gauge is driven
// through its own calls, and a listener counts its completion events. A listener that must hear
// the first enable is added inside a BuildScope, which puts activation off until the scope closes.
class MotionWidgetsTest : public GameTest {
 protected:
  // Runs frames until `seconds` of game time have passed since the object's routines started.
  static void RunUntil(double start, double seconds) {
    while (Time::time < start + seconds - 1e-9) Frames(1);
  }
};

TEST_F(MotionWidgetsTest, ThePulseGrowsTowardOneAndAQuarterThenShrinksBackEverySixTenths) {
  GameObject* button = GameObject::Create("Play");
  const double start = Time::time;
  button->AddComponent<SimpleButtonScaleUIHandler>();
  std::vector<std::pair<double, float>> samples;  // (seconds since start, scale)
  while (Time::time < start + 1.3) {
    Frames(1);
    samples.emplace_back(Time::time - start, button->transform.localScale().x);
  }
  // Gives the scale at the first frame at or after the asked time, or the last sample when that
  // time lies past the end; 1e-9 absorbs rounding in the summed frame times.
  const auto at = [&](double seconds) {
    for (const auto& [t, scale] : samples)
      if (t >= seconds - 1e-9) return scale;
    return samples.back().second;
  };
  float firstPeak = 0;
  for (const auto& [t, scale] : samples)
    if (t < 0.6) firstPeak = std::max(firstPeak, scale);
  EXPECT_GT(firstPeak, 1.1f);
  EXPECT_LT(firstPeak, 1.25f) << "the shrink takes over before the grow reaches its target";
  // With a period of 0.6 s, the times 0.05, 0.65 and 1.25 s are the same early point of three
  // pulses, and 0.55 and 1.15 s the rest before the next one.
  const std::pair<double, bool> timeline[] = {
      {0.05, true}, {0.55, false}, {0.65, true}, {1.15, false}, {1.25, true}};
  for (const auto& [t, grown] : timeline) {
    if (grown) {
      EXPECT_GT(at(t), 1.05f) << "at " << t;
    } else {
      EXPECT_NEAR(at(t), 1.0f, 0.01f) << "at " << t;
    }
  }
}

TEST_F(MotionWidgetsTest, ARePulsedObjectStartsAFreshPulseAndTheOldOneDoesNotResume) {
  GameObject* button = GameObject::Create("Play");
  button->AddComponent<SimpleButtonScaleUIHandler>();
  RunFor(0.3);
  button->SetActive(false);
  RunFor(0.2);
  const double restart = Time::time;
  button->SetActive(true);
  // A fresh pulse grows from the start; the old routine would now be shrinking or resting.
  RunUntil(restart, 0.08);
  EXPECT_GT(button->transform.localScale().x, 1.05f);
  RunUntil(restart, 0.55);
  EXPECT_NEAR(button->transform.localScale().x, 1.0f, 0.01f);
}

TEST_F(MotionWidgetsTest, TheShakeRunsForOneSecondEveryFiveSecondsAboutZOnly) {
  GameObject* button = GameObject::Create("Rate");
  const double start = Time::time;
  button->AddComponent<ButtonShake>();
  Frames(1);
  // Shakes fill 5 to 6 s and 10 to 11 s. Shaking at 10.2 s shows that the five seconds count from
  // start to start; counted from the end of a shake, the next would begin at 11 s.
  const std::pair<double, bool> timeline[] = {{4.9, false}, {5.1, true},  {5.9, true},
                                              {6.1, false}, {9.9, false}, {10.2, true}};
  for (const auto& [at, shaking] : timeline) {
    RunUntil(start, at);
    EXPECT_EQ(Tween::IsRunning(button, TweenKind::ShakeRotation), shaking) << "at " << at;
  }
  // Read at 10.2 s, in the middle of a shake, where a tilt about x or y would show.
  const Vector3 euler = button->transform.localEulerAngles();
  EXPECT_NEAR(euler.x, 0.0f, 1e-3);
  EXPECT_NEAR(euler.y, 0.0f, 1e-3);
}

TEST_F(MotionWidgetsTest, TheShakeDoesNotStartAgainAfterItsObjectIsReEnabled) {
  GameObject* button = GameObject::Create("Rate");
  button->AddComponent<ButtonShake>();
  RunFor(2.0);
  button->SetActive(false);
  button->SetActive(true);
  RunFor(12.0);
  EXPECT_FALSE(Tween::IsRunning(button, TweenKind::ShakeRotation));
}

class FillGaugeTest : public MotionWidgetsTest {
 protected:
  void SetUp() override {
    MotionWidgetsTest::SetUp();
    // Lasts to the end of SetUp, so the gauge has its image and listener before it is activated.
    BuildScope build;
    holder = GameObject::Create("Reward Gauge");
    gauge = holder->AddComponent<SimpleFillAmount_Handler>();
    image = GameObject::Create("Fill", holder)->AddComponent<Image>();
    gauge->FillingImage = image;
    gauge->FillingComplete.AddListener([this] { ++completions; });
  }
  GameObject* holder = nullptr;
  SimpleFillAmount_Handler* gauge = nullptr;
  Image* image = nullptr;
  int completions = 0;
};

TEST_F(FillGaugeTest, AWatchedGaugePastNinetyFivePercentCompletesInOneCheck) {
  image->fillAmount = 0.96f;
  gauge->FillingAmountStatus(true);
  gauge->StartFilling();
  // No frame has run yet: StartFilling makes its first check itself. Completing empties the image,
  // hides it and its holder and clears the watch flag, and the second that follows must bring no
  // repeat.
  EXPECT_EQ(completions, 1);
  EXPECT_FLOAT_EQ(image->fillAmount, 0.0f);
  EXPECT_FALSE(image->gameObject()->activeSelf());
  EXPECT_FALSE(holder->activeSelf());
  EXPECT_EQ(ReadField(gauge, "disableFillAmount"), false);
  RunFor(1.0);
  EXPECT_EQ(completions, 1);
}

struct IdleCase {
  float fill;
  bool watched;
};

void PrintTo(const IdleCase& c, std::ostream* os) {
  *os << "fill=" << testsupport::Printed(c.fill) << ", watched=" << testsupport::Printed(c.watched);
}

class FillGaugeIdle : public FillGaugeTest, public ::testing::WithParamInterface<IdleCase> {};

TEST_P(FillGaugeIdle, StartFillingEndsWithoutCompletingOrWatching) {
  image->fillAmount = GetParam().fill;
  gauge->FillingAmountStatus(GetParam().watched);
  gauge->StartFilling();
  RunFor(1.0);
  EXPECT_EQ(completions, 0);
  EXPECT_FLOAT_EQ(image->fillAmount, GetParam().fill);
  EXPECT_TRUE(holder->activeSelf());
  // Raised above the limit so that a check still pending on the watched gauge would now complete
  // it.
  image->fillAmount = 0.99f;
  RunFor(1.0);
  EXPECT_EQ(completions, 0) << "no check is scheduled any more";
}

// Unwatched gauges do nothing even at 0.96. The watched one sits exactly on 0.95: the limit must
// be passed, not just reached, and unlike a gauge at 0.90 it gets no further checks.
INSTANTIATE_TEST_SUITE_P(Fills, FillGaugeIdle,
                         ::testing::Values(IdleCase{0.5f, false}, IdleCase{0.96f, false},
                                           IdleCase{0.95f, true}));

TEST_F(FillGaugeTest, AWatchedGaugeIsCheckedEveryTenthOfASecondUntilItFills) {
  image->fillAmount = 0.90f;
  gauge->FillingAmountStatus(true);
  gauge->StartFilling();
  RunFor(0.5);
  EXPECT_EQ(completions, 0);
  // Six steps of 0.01 take 0.90 to 0.96; five would only reach the 0.95 limit. The 0.12 s run next
  // is just long enough for another check at the 0.1 s interval.
  for (int i = 0; i < 6; ++i) gauge->FillAmountAdder();
  EXPECT_NEAR(image->fillAmount, 0.96f, 1e-4);
  RunFor(0.12);
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(holder->activeSelf());
}

TEST_F(FillGaugeTest, StoppingTheWatchEndsTheChecks) {
  image->fillAmount = 0.5f;
  gauge->FillingAmountStatus(true);
  gauge->StartFilling();
  RunFor(0.3);
  // The 0.3 s pause outlasts the 0.1 s interval, so the pending check meets a cleared flag and
  // schedules no other. Setting the flag again does not revive the checks.
  gauge->FillingAmountStatus(false);
  RunFor(0.3);
  image->fillAmount = 1.0f;
  gauge->FillingAmountStatus(true);
  RunFor(1.0);
  EXPECT_EQ(completions, 0);
}

TEST_F(FillGaugeTest, FillAmountAdderStepsByOneHundredthAndStopsAtFull) {
  // The third pair shows the cap: 0.995 ends at 1.0, not at 1.005.
  const std::pair<float, float> cases[] = {
      {0.0f, 0.01f}, {0.5f, 0.51f}, {0.995f, 1.0f}, {1.0f, 1.0f}};
  for (const auto& [before, after] : cases) {
    image->fillAmount = before;
    gauge->FillAmountAdder();
    EXPECT_NEAR(image->fillAmount, after, 1e-5) << before;
  }
}

TEST_F(MotionWidgetsTest, EnableAndDisableActionsRunOnEveryActivationChange) {
  std::vector<std::string> calls;
  GameObject* panel = nullptr;
  {
    BuildScope build;
    panel = GameObject::Create("Panel");
    auto* handler = panel->AddComponent<EnableDisableHandler>();
    handler->enableActions.AddListener([&] { calls.push_back("enable"); });
    handler->disableActions.AddListener([&] { calls.push_back("disable"); });
  }
  EXPECT_EQ(calls, (std::vector<std::string>{"enable"}));
  panel->SetActive(false);
  panel->SetActive(true);
  // Switching off the component alone counts as a disable too, though the panel stays active.
  panel->GetComponent<EnableDisableHandler>()->SetEnabled(false);
  EXPECT_EQ(calls, (std::vector<std::string>{"enable", "disable", "enable", "disable"}));
}

TEST_F(MotionWidgetsTest, AFailingActionIsLoggedAndTheOthersStillRun) {
  int ran = 0;
  GameObject* panel = GameObject::Create("Panel");
  auto* handler = panel->AddComponent<EnableDisableHandler>();
  // Added before the counting listener, so the throw comes first and ran == 1 shows that it did
  // not stop the rest.
  handler->disableActions.AddListener([] { throw std::runtime_error("broken binding"); });
  handler->disableActions.AddListener([&] { ++ran; });
  panel->SetActive(false);
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(CountLogLinesContaining("broken binding"), 1);
}

}  // namespace
}  // namespace gametest
