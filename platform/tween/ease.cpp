/*
 * Computes eased progress from a few base curves written in their ease-in form, except the bounce,
 * which is written as ease-out. The out and in-out variants are derived by mirroring, so changing
 * a base curve changes its whole family.
 */
#include "platform/tween/ease.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kBack = 1.70158f;  // overshoot of about 10%

// Four parabolas of equal steepness, each shifted to its own low point. They join at 1: t = 1 /
// 2.75 gives 7.5625 / 7.5625 = 1, and the next arc starts from there and dips to 0.75.
float OutBounce(float t) {
  constexpr float k = 7.5625f;
  if (t < 1 / 2.75f) return k * t * t;
  if (t < 2 / 2.75f) {
    t -= 1.5f / 2.75f;
    return k * t * t + 0.75f;
  }
  if (t < 2.5f / 2.75f) {
    t -= 2.25f / 2.75f;
    return k * t * t + 0.9375f;
  }
  t -= 2.625f / 2.75f;
  return k * t * t + 0.984375f;
}

// The bracket is negative while t is below kBack / (kBack + 1), about 0.63, so the curve first
// backs away below 0 before it reaches 1.
float InBack(float t) {
  return t * t * ((kBack + 1) * t - kBack);
}

// Runs an ease-in curve forwards on the first half and mirrored on the second.
template <class In>
float InOut(float t, In in) {
  // With a square, t = 0.75 gives 1 - 0.5 * 0.5 / 2 = 0.875.
  return t < 0.5f ? in(2 * t) / 2 : 1 - in(2 - 2 * t) / 2;
}
}  // namespace

float Ease(EaseType type, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  auto power = [](int n) { return [n](float x) { return std::pow(x, static_cast<float>(n)); }; };
  // The power alone would give 2^-10 at x = 0, so a tween would start with a small jump.
  auto inExpo = [](float x) { return x == 0 ? 0.0f : std::pow(2.0f, 10 * (x - 1)); };
  auto inSine = [](float x) { return 1 - std::cos(x * kPi / 2); };
  auto inBounce = [](float x) { return 1 - OutBounce(1 - x); };
  // Turns an ease-in curve round: a square at t = 0.5 gives 1 - 0.25 = 0.75.
  auto out = [t](auto in) { return 1 - in(1 - t); };
  switch (type) {
    case EaseType::linear:
      return t;
    case EaseType::easeInQuad:
      return power(2)(t);
    case EaseType::easeOutQuad:
      return out(power(2));
    case EaseType::easeInOutQuad:
      return InOut(t, power(2));
    case EaseType::easeInCubic:
      return power(3)(t);
    case EaseType::easeOutCubic:
      return out(power(3));
    case EaseType::easeInOutCubic:
      return InOut(t, power(3));
    case EaseType::easeInQuart:
      return power(4)(t);
    case EaseType::easeOutQuart:
      return out(power(4));
    case EaseType::easeInOutQuart:
      return InOut(t, power(4));
    case EaseType::easeInSine:
      return inSine(t);
    case EaseType::easeOutSine:
      return out(inSine);
    case EaseType::easeInOutSine:
      return InOut(t, inSine);
    case EaseType::easeInExpo:
      return inExpo(t);
    case EaseType::easeOutExpo:
      return out(inExpo);
    case EaseType::easeInOutExpo:
      return InOut(t, inExpo);
    case EaseType::easeInBack:
      return InBack(t);
    case EaseType::easeOutBack:
      return out(InBack);
    case EaseType::easeInOutBack:
      return InOut(t, InBack);
    case EaseType::easeInBounce:
      return inBounce(t);
    case EaseType::easeOutBounce:
      return OutBounce(t);
    case EaseType::easeInOutBounce:
      return InOut(t, inBounce);
    case EaseType::spring:
      // The clamp above keeps 1 - t from going negative, which pow with a fractional exponent
      // cannot take. At t = 1 the swing vanishes and the result is exactly 1.
      return (std::sin(t * kPi * (0.2f + 2.5f * t * t * t)) * std::pow(1 - t, 2.2f) + t) *
             (1 + 1.2f * (1 - t));
  }
  return t;
}
