/*
 * Holds the running tweens in one list that the static Tween functions share without a lock.
 * ScaleTo and ShakeRotation fill in a Running and pass it to Start, which removes the tween it
 * replaces. Step then moves each one on by comparing its start time with its clock, drops the
 * finished ones, and calls their callbacks last.
 */
#include "platform/tween/tween.h"

#include <algorithm>
#include <vector>

#include "platform/log/log.h"
#include "platform/random/random.h"
#include "platform/time/time.h"

namespace {
struct Running {
  Ref<GameObject> target;
  TweenKind kind = TweenKind::Scale;
  double startTime = 0;  // when the motion starts (after the delay), on its own clock
  float duration = 0;
  EaseType ease = EaseType::linear;
  bool ignoreTimeScale = false;
  // Set on the first step after the delay; from and startRotation mean nothing before that.
  bool begun = false;
  Vector3 from;
  Vector3 to;  // target scale, or the shake amount
  Quaternion startRotation;
  std::function<void()> onComplete;
};

std::vector<Running>& Tweens() {
  static std::vector<Running> tweens;
  return tweens;
}

double Now(bool ignoreTimeScale) {
  return ignoreTimeScale ? Time::unscaledTime : Time::time;
}

// The replaced tween is dropped without its onComplete being called.
void Start(Running tween) {
  auto& tweens = Tweens();
  GameObject* target = tween.target.get();
  std::erase_if(tweens,
                [&](const Running& r) { return r.kind == tween.kind && r.target.get() == target; });
  tweens.push_back(std::move(tween));
}

// Applies the tween at its current time; true when it is finished.
bool Advance(Running& tween, GameObject& target) {
  double elapsed = Now(tween.ignoreTimeScale) - tween.startTime;
  // Still in the delay. Nothing is captured yet, so changes made to the object meanwhile count as
  // its starting look.
  if (elapsed < 0) return false;
  Transform& transform = target.transform;
  if (!tween.begun) {
    tween.begun = true;
    tween.from = transform.localScale();
    tween.startRotation = transform.localRotation();
  }
  // Frame times are sums of floats, so a tween ends when its time is reached to within 1 µs.
  bool done = elapsed >= tween.duration - 1e-6;
  // A duration of zero is always done here, so the division is never by zero.
  float t = done ? 1.0f : static_cast<float>(elapsed / tween.duration);
  if (tween.kind == TweenKind::Scale) {
    // The last step writes the target itself, because an eased blend could miss it by rounding.
    transform.SetLocalScale(done ? tween.to
                                 : Vector3::Lerp(tween.from, tween.to, Ease(tween.ease, t)));
  } else if (done) {
    transform.SetLocalRotation(tween.startRotation);
  } else {
    // The shake fades linearly and ignores the ease: an amount of 10 degrees allows up to 5 either
    // way at half time.
    float left = 1 - t;
    Vector3 offset{Random::Range(-tween.to.x, tween.to.x) * left,
                   Random::Range(-tween.to.y, tween.to.y) * left,
                   Random::Range(-tween.to.z, tween.to.z) * left};
    transform.SetLocalRotation(tween.startRotation * Quaternion::Euler(offset));
  }
  return done;
}
}  // namespace

void Tween::ScaleTo(GameObject* target, TweenArgs args) {
  if (!target) return;
  Running tween;
  tween.target = target;
  tween.kind = TweenKind::Scale;
  // The start is measured on the clock Advance will read; mixing the two would shift it whenever
  // the time scale is not 1. A negative delay counts as none.
  tween.startTime = Now(args.ignoreTimeScale) + std::max(0.0f, args.delay);
  tween.duration = args.time;
  tween.ease = args.easeType;
  tween.ignoreTimeScale = args.ignoreTimeScale;
  tween.to = args.scale;
  tween.onComplete = std::move(args.onComplete);
  Start(std::move(tween));
}

void Tween::ShakeRotation(GameObject* target, Vector3 amount, float time) {
  if (!target) return;
  Running tween;
  tween.target = target;
  tween.kind = TweenKind::ShakeRotation;
  tween.startTime = Now(false);
  tween.duration = time;
  // Advance draws from -amount to amount, so a negative amount would turn the range round.
  tween.to = {std::abs(amount.x), std::abs(amount.y), std::abs(amount.z)};
  // A shake that replaces another starts from the rotation the first one started from.
  for (const Running& r : Tweens())
    if (r.kind == TweenKind::ShakeRotation && r.target.get() == target && r.begun) {
      // Marking it begun stops Advance from capturing the rotation in mid-shake, which would leave
      // the object tilted at the end.
      tween.begun = true;
      tween.startRotation = r.startRotation;
    }
  Start(std::move(tween));
}

void Tween::Stop(GameObject* target) {
  std::erase_if(Tweens(), [target](const Running& r) {
    GameObject* object = r.target.get();
    if (object != target) return false;
    // A shake that has not begun has no start rotation to put back.
    if (object && r.kind == TweenKind::ShakeRotation && r.begun)
      object->transform.SetLocalRotation(r.startRotation);
    return true;
  });
}

bool Tween::IsRunning(GameObject* target, TweenKind kind) {
  return std::any_of(Tweens().begin(), Tweens().end(), [&](const Running& r) {
    // The test of target keeps a null argument from matching tweens whose object is gone.
    return r.kind == kind && r.target.get() == target && target;
  });
}

size_t Tween::Count() {
  // Tweens of destroyed objects stay listed until the next Step, so they are removed before
  // counting.
  std::erase_if(Tweens(), [](const Running& r) { return !r.target; });
  return Tweens().size();
}

// A tween started by a callback gets its first step in the next call, since the list has already
// been walked.
void Tween::Step() {
  // Completion callbacks may start or stop tweens, so they run after the list is settled.
  std::vector<std::pair<Ref<GameObject>, std::function<void()>>> completed;
  std::erase_if(Tweens(), [&](Running& tween) {
    GameObject* target = tween.target.get();
    if (!target) return true;
    if (!Advance(tween, *target)) return false;
    if (tween.onComplete) completed.emplace_back(tween.target, std::move(tween.onComplete));
    return true;
  });
  for (auto& [target, callback] : completed) {
    // An earlier callback in this loop may have destroyed the target.
    if (!target) continue;
    // Each callback is guarded on its own, so one that throws does not keep the rest from running.
    try {
      callback();
    } catch (const std::exception& e) {
      Debug::LogError("tween onComplete on \"" + target->Path() + "\" failed: " + e.what());
    } catch (...) {
      Debug::LogError("tween onComplete on \"" + target->Path() + "\" failed");
    }
  }
}
