// Tweens: the ease curves at chosen points, scale tweens over time, replacement, time scaling,
// delays, completion, shakes and tweens of destroyed objects.
#include "platform/tween/tween.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "platform/random/random.h"
#include "tests/platform/package_fixture.h"

namespace {

using packagetest::PackageTest;

// One point on one curve: the progress t fed in and the value expected out. The value may leave
// the range 0 to 1: easeInBack at 0.5 gives 0.25 * (1.35079 - 1.70158), about -0.088.
struct EaseCase {
  EaseType type;
  float t;
  float expected;
};

// Values worked out by hand from each curve's formula.
const EaseCase kEaseCases[] = {
    {EaseType::linear, 0.3f, 0.3f},
    {EaseType::easeInQuad, 0.5f, 0.25f},
    {EaseType::easeOutQuad, 0.5f, 0.75f},
    {EaseType::easeInOutQuad, 0.25f, 0.125f},
    {EaseType::easeInOutQuad, 0.75f, 0.875f},
    {EaseType::easeInCubic, 0.5f, 0.125f},
    {EaseType::easeOutCubic, 0.5f, 0.875f},
    {EaseType::easeInOutCubic, 0.25f, 0.0625f},
    {EaseType::easeInQuart, 0.5f, 0.0625f},
    {EaseType::easeOutQuart, 0.5f, 0.9375f},       // 1 - 0.5^4
    {EaseType::easeOutQuart, 0.25f, 0.68359375f},  // 1 - 0.75^4
    {EaseType::easeOutQuart, 0.9f, 0.9999f},
    {EaseType::easeInOutQuart, 0.75f, 0.96875f},
    {EaseType::easeInSine, 0.5f, 1 - std::sqrt(0.5f)},
    {EaseType::easeOutSine, 0.5f, std::sqrt(0.5f)},
    {EaseType::easeInOutSine, 0.5f, 0.5f},
    {EaseType::easeInExpo, 0.5f, 1.0f / 32},
    {EaseType::easeOutExpo, 0.5f, 1 - 1.0f / 32},
    {EaseType::easeInOutExpo, 0.25f, 1.0f / 64},
    {EaseType::easeInBack, 0.5f, 0.25f * (2.70158f * 0.5f - 1.70158f)},       // dips below 0
    {EaseType::easeOutBack, 0.5f, 1 - 0.25f * (2.70158f * 0.5f - 1.70158f)},  // overshoots
    {EaseType::easeInOutBack, 0.5f, 0.5f},
    {EaseType::easeOutBounce, 0.2f, 7.5625f * 0.04f},  // first arc
    {EaseType::easeOutBounce, 0.5f, 0.765625f},        // second arc
    {EaseType::easeOutBounce, 0.8f, 0.94f},            // third arc
    {EaseType::easeOutBounce, 0.95f, 0.984531f},       // last arc
    {EaseType::easeInBounce, 0.5f, 1 - 0.765625f},
    {EaseType::easeInOutBounce, 0.25f, 0.1171875f},  // (1 - outBounce(0.5)) / 2
    {EaseType::easeInOutBounce, 0.75f, 0.8828125f},  // (1 + outBounce(0.5)) / 2
    {EaseType::spring, 0.5f,
     (std::sin(0.5f * 3.14159265f * 0.5125f) * std::pow(0.5f, 2.2f) + 0.5f) * 1.6f},
};

TEST(EaseCurve, GivesTheCurvesValueAtChosenPoints) {
  for (const auto& c : kEaseCases) {
    SCOPED_TRACE(std::string(EnumName(c.type)) + " at " + std::to_string(c.t));
    EXPECT_NEAR(Ease(c.type, c.t), c.expected, 1e-4);
  }
}

TEST(EaseCurve, EveryCurveStartsAtZeroEndsAtOneAndClampsProgressOutsideTheRange) {
  // Walks the enum's name table, so a curve added there is checked without touching this test.
  for (const auto& [type, name] : EnumNames<EaseType>::Values()) {
    SCOPED_TRACE(std::string(name));
    // Looser than the end point because an exponential need not touch 0: 2^(10(t - 1)), which
    // gives the table's 1/32 at 0.5, is still 2^-10, about 0.00098, at 0.
    EXPECT_NEAR(Ease(type, 0), 0, 1e-3);
    // The end is held much tighter, as a tween must land on its target. An easeOutExpo that
    // stopped at 1 - 2^-10 would fail here.
    EXPECT_NEAR(Ease(type, 1), 1, 1e-6);
    EXPECT_EQ(Ease(type, -0.5f), Ease(type, 0));
    EXPECT_EQ(Ease(type, 1.5f), Ease(type, 1));
  }
}

TEST(EaseCurve, NamesReadFromConfigMapToCurves) {
  EaseType type = EaseType::linear;
  EXPECT_EQ(Codec<EaseType>::Decode(type, Json("easeInOutBounce")), Status());
  EXPECT_EQ(type, EaseType::easeInOutBounce);
  EXPECT_THAT(Codec<EaseType>::Decode(type, Json("easeOutQuartic")).Message(),
              ::testing::HasSubstr("unknown name \"easeOutQuartic\""));
}

// The panel starts at scale zero, so in a tween that begins there the scale divided by the target
// is the eased progress.
class TweenTest : public PackageTest {
 protected:
  GameObject* panel = nullptr;
  void SetUp() override {
    PackageTest::SetUp();
    panel = GameObject::Create("Panel");
    panel->transform.SetLocalScale(Vector3::zero());
  }
};

TEST_F(TweenTest, ScaleToFollowsTheCurveOverTimeAndLandsOnTheTarget) {
  Tween::ScaleTo(
      panel, {.scale = {2, 2, 2}, .time = 1, .easeType = EaseType::easeOutQuart, .onComplete = {}});
  // Frames steps at 60 per second, so 15 frames give t = 0.25 and the table's 0.68359375 for
  // easeOutQuart, here times the target 2.
  Frames(15);  // a quarter of a second
  EXPECT_NEAR(panel->transform.localScale().x, 2 * 0.68359375f, 1e-3);
  Frames(15);
  EXPECT_NEAR(panel->transform.localScale().y, 2 * 0.9375f, 1e-3);
  EXPECT_TRUE(Tween::IsRunning(panel, TweenKind::Scale));
  Frames(30);
  // Compared exactly: the last step has to set the target itself, not a rounded blend close to it.
  EXPECT_EQ(panel->transform.localScale(), (Vector3{2, 2, 2}));
  EXPECT_FALSE(Tween::IsRunning(panel, TweenKind::Scale));
}

TEST_F(TweenTest, NewScaleTweenTakesOverFromTheRunningOneAtTheCurrentScale) {
  int firstDone = 0;
  Tween::ScaleTo(panel,
                 {.scale = {1, 1, 1}, .time = 1, .easeType = EaseType::linear, .onComplete = [&] {
                    ++firstDone;
                  }});
  Frames(30);
  ASSERT_NEAR(panel->transform.localScale().x, 0.5f, 1e-3);
  Tween::ScaleTo(
      panel, {.scale = {0, 0, 0}, .time = 0.5f, .easeType = EaseType::linear, .onComplete = {}});
  // An object has at most one scale tween, so the second call replaces the first instead of adding
  // to it.
  EXPECT_EQ(Tween::Count(), 1u);
  Frames(15);
  // Half of the new 0.5 seconds has passed, from 0.5 towards 0. Had the new tween started from the
  // old target 1, this would read 0.5.
  EXPECT_NEAR(panel->transform.localScale().x, 0.25f, 1e-3);
  Frames(60);
  EXPECT_EQ(panel->transform.localScale(), Vector3::zero());
  EXPECT_EQ(firstDone, 0) << "a replaced tween never completes";
}

TEST_F(TweenTest, ScaleAndShakeOfOneObjectRunSideBySide) {
  Tween::ScaleTo(panel, {.scale = {1, 1, 1}, .time = 1, .onComplete = {}});
  Tween::ShakeRotation(panel, {0, 0, 10}, 1);
  EXPECT_TRUE(Tween::IsRunning(panel, TweenKind::Scale));
  EXPECT_TRUE(Tween::IsRunning(panel, TweenKind::ShakeRotation));
  // Replacement goes by object and kind together, so a shake does not displace a scale tween.
  EXPECT_EQ(Tween::Count(), 2u);
}

TEST_F(TweenTest, ScaledTweenWaitsWhileTheGameIsFrozenAndAnUnscaledOneRuns) {
  GameObject* other = GameObject::Create("Other");
  other->transform.SetLocalScale(Vector3::zero());
  Tween::ScaleTo(
      panel, {.scale = {1, 1, 1}, .time = 0.5f, .easeType = EaseType::linear, .onComplete = {}});
  Tween::ScaleTo(other, {.scale = {1, 1, 1},
                         .time = 0.5f,
                         .easeType = EaseType::linear,
                         .ignoreTimeScale = true,
                         .onComplete = {}});
  Time::timeScale = 0;
  // Twice the tween's length in real time: enough for the unscaled one to finish, while the scaled
  // one gains nothing.
  Frames(60);
  EXPECT_EQ(panel->transform.localScale(), Vector3::zero());
  EXPECT_EQ(other->transform.localScale(), Vector3::one());
  Time::timeScale = 0.5f;
  Frames(30);  // a quarter second of game time
  EXPECT_NEAR(panel->transform.localScale().x, 0.5f, 1e-3);
}

TEST_F(TweenTest, DelayHoldsTheStartAndTheMotionStartsFromTheScaleAtThatMoment) {
  Tween::ScaleTo(panel, {.scale = {1, 1, 1},
                         .time = 0.5f,
                         .easeType = EaseType::linear,
                         .delay = 0.5f,
                         .onComplete = {}});
  Frames(15);
  EXPECT_EQ(panel->transform.localScale(), Vector3::zero());
  panel->transform.SetLocalScale({0.5f, 0.5f, 0.5f});  // changed by someone during the delay
  // The first 15 frames use up the rest of the delay and the next 15 are half the motion: 0.5 + (1
  // - 0.5) * 0.5 = 0.75. A start scale captured at the call would give 0.5.
  Frames(15 + 15);
  EXPECT_NEAR(panel->transform.localScale().x, 0.75f, 1e-3);
}

TEST_F(TweenTest, OnCompleteRunsOnceAndMayStartTheNextTween) {
  int done = 0;
  Tween::ScaleTo(panel,
                 {.scale = {1, 1, 1}, .time = 0.25f, .onComplete = [&] {
                    ++done;
                    // Starts a tween of the same object and kind from inside the callback, so
                    // finishing the old tween must not remove the new one afterwards.
                    Tween::ScaleTo(panel, {.scale = {3, 3, 3}, .time = 0.25f, .onComplete = {}});
                  }});
  Frames(15);
  EXPECT_EQ(done, 1);
  // The first tween ends on frame 15, and the one it started has not moved the scale yet.
  EXPECT_EQ(panel->transform.localScale(), Vector3::one());
  Frames(30);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(panel->transform.localScale(), (Vector3{3, 3, 3}));
}

TEST_F(TweenTest, ZeroTimeTweenSnapsOnTheNextStep) {
  // With no duration to divide by, progress can't be elapsed over time; the tween goes straight to
  // its target.
  Tween::ScaleTo(panel, {.scale = {4, 4, 4}, .time = 0, .onComplete = {}});
  Frames(1);
  EXPECT_EQ(panel->transform.localScale(), (Vector3{4, 4, 4}));
}

TEST_F(TweenTest, TweensOfADestroyedObjectVanishWithoutCompleting) {
  int done = 0;
  Tween::ScaleTo(panel, {.scale = {1, 1, 1}, .time = 1, .onComplete = [&] { ++done; }});
  Frames(10);
  Destroy(panel);
  // Runs well past the tween's one second, so a completion that was merely late would show up in
  // done.
  Frames(120);
  EXPECT_EQ(Tween::Count(), 0u);
  EXPECT_EQ(done, 0);
}

TEST_F(TweenTest, ShakeStaysWithinTheAmountShrinksAndEndsAtTheStartRotation) {
  // A fixed seed makes the shake repeat exactly, so the bounds below pass or fail the same way on
  // each run.
  Random::InitState(7);
  Quaternion start = Quaternion::Euler(0, 30, 0);
  panel->transform.SetLocalRotation(start);
  Tween::ShakeRotation(panel, {0, 0, 20}, 1);
  float largestEarly = 0, largestLate = 0;
  // Stops at frame 59 because frame 60 completes the shake and restores the rotation, which is
  // checked separately below.
  for (int frame = 1; frame <= 59; ++frame) {
    Frames(1);
    float angle = Quaternion::Angle(start, panel->transform.localRotation());
    EXPECT_LE(angle, 20.01f);
    // A reference, so the next line updates whichever maximum the frame belongs to: the first 20
    // frames or the rest.
    float& largest = frame <= 20 ? largestEarly : largestLate;
    largest = std::max(largest, angle);
    if (frame > 40) {
      // The limit shrinks linearly with time. This uses its value at frame 40, 20 * (1 - 40/60) =
      // 6.67 degrees, for all the later frames, which is looser than the limit at each of them.
      EXPECT_LE(angle, 20 * (1 - 40.0f / 60) + 0.01f);
    }
  }
  EXPECT_GT(largestEarly, largestLate);
  EXPECT_GT(largestEarly, 1.0f) << "the object did shake";
  Frames(1);
  EXPECT_EQ(panel->transform.localRotation(), start);
}

TEST_F(TweenTest, StopLeavesTheScaleWhereItIsAndPutsAShakenRotationBack) {
  Tween::ScaleTo(panel,
                 {.scale = {1, 1, 1}, .time = 1, .easeType = EaseType::linear, .onComplete = {}});
  Tween::ShakeRotation(panel, {30, 30, 30}, 1);
  Frames(30);
  Tween::Stop(panel);
  // Without the Stop these frames would bring the scale to 1, so 0.5 shows that it stayed put. The
  // rotation returns to identity because the panel had not been turned before the shake.
  Frames(30);
  EXPECT_NEAR(panel->transform.localScale().x, 0.5f, 1e-3);
  EXPECT_EQ(panel->transform.localRotation(), Quaternion::Identity());
  EXPECT_FALSE(Tween::IsRunning(panel, TweenKind::Scale));
}

}  // namespace
