/*
 * Runs one beat as a coroutine that starts its own successor, so OnEnable has to start only the
 * first.
 */
#include "frontend/simple_button_scale_ui_handler.h"

#include "platform/reflect/class_info.h"
#include "platform/tween/tween.h"

namespace {
constexpr float kTweenTime = 0.25f;
// The shrink takes over from the grow after this long, before the grow reaches its target.
constexpr double kGrowFor = 0.1;
// Counted from the start of the shrink, so about 0.25 s of it is left at normal size after the
// tween; a whole beat lasts about 0.6 s.
constexpr double kRestFor = 0.5;
}  // namespace

void SimpleButtonScaleUIHandler::OnEnable() {
  StartCoroutine(ScaleUp_Down());
}

Routine SimpleButtonScaleUIHandler::ScaleUp_Down() {
  Tween::ScaleTo(gameObject(), {.scale = kPulseScale,
                                .time = kTweenTime,
                                .easeType = EaseType::easeOutQuart,
                                .onComplete = {}});
  // easeOutQuart is fast at first: 0.1 s is 0.4 of the tween, by which it has covered 1 - 0.6^4 =
  // 0.87 of the way, a scale of about 1.22.
  co_await Seconds{kGrowFor};
  Tween::ScaleTo(gameObject(), {.scale = Vector3::one(),
                                .time = kTweenTime,
                                .easeType = EaseType::easeOutQuart,
                                .onComplete = {}});
  co_await Seconds{kRestFor};
  StartCoroutine(ScaleUp_Down());
}

REGISTER_CLASS(SimpleButtonScaleUIHandler);
