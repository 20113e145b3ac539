/*
 * Each run of the routine waits five seconds, shakes once and starts the next run, so the first
 * shake comes five seconds after Start.
 */
#include "frontend/button_shake.h"

#include "platform/reflect/class_info.h"
#include "platform/tween/tween.h"

namespace {
constexpr double kPause = 5.0;
constexpr Vector3 kShakeAmount{0, 0, 30};
constexpr float kShakeTime = 1.0f;
}  // namespace

void ButtonShake::Start() {
  StartCoroutine(ShakeButton());
}

Routine ButtonShake::ShakeButton() {
  co_await Seconds{kPause};
  Shake();
  StartCoroutine(ShakeButton());
}

void ButtonShake::Shake() {
  Tween::ShakeRotation(gameObject(), kShakeAmount, kShakeTime);
}

REGISTER_CLASS(ButtonShake);
