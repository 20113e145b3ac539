// Tweens: an object's local scale eased to a target, and its rotation shaken about where it
// started. One tween of each kind per object: a new one replaces the running one.
#pragma once

#include <functional>

#include "platform/object/game_object.h"
#include "platform/tween/ease.h"

enum class TweenKind { Scale, ShakeRotation };

struct TweenArgs {
  Vector3 scale = Vector3::one();
  float time = 1;  // seconds
  EaseType easeType = EaseType::easeOutExpo;
  float delay = 0;  // seconds before the motion starts
  bool ignoreTimeScale = false;
  std::function<void()> onComplete;  // after the last step, when the target still exists
};

class Tween {
 public:
  // Eases the object's local scale from its value when the delay ends to args.scale.
  static void ScaleTo(GameObject* target, TweenArgs args);
  // Turns the object away from its start rotation by a random angle of up to `amount` degrees
  // per axis, shrinking to nothing over `time` seconds of scaled time; it ends at the start
  // rotation.
  static void ShakeRotation(GameObject* target, Vector3 amount, float time);
  // Ends the object's tweens where they are (a shake puts the rotation back); no onComplete.
  static void Stop(GameObject* target);
  static bool IsRunning(GameObject* target, TweenKind kind);
  static size_t Count();

  // Advances every tween (the late-systems frame hook). Tweens of destroyed objects vanish.
  static void Step();
};
