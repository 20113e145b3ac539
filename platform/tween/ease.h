// Easing curves by name: progress t from 0 to 1 in, eased progress out (0 at t = 0, 1 at t = 1;
// the back and spring curves overshoot on the way).
#pragma once

#include "platform/reflect/describe.h"

// Selects the curve that Ease applies. Apart from linear and spring, the curves come in threes:
// in, out as the same curve turned round, and in-out, which runs the first on the first half and
// the second on the other. At t = 0.5 easeInQuad gives 0.25, easeOutQuad 0.75 and easeInOutQuad
// 0.5. The back curves leave the 0..1 range: easeInBack dips below 0 early on, easeOutBack rises
// above 1 near the end.
enum class EaseType {
  linear,
  easeInQuad,
  easeOutQuad,
  easeInOutQuad,
  easeInCubic,
  easeOutCubic,
  easeInOutCubic,
  easeInQuart,
  easeOutQuart,
  easeInOutQuart,
  easeInSine,
  easeOutSine,
  easeInOutSine,
  easeInExpo,
  easeOutExpo,
  easeInOutExpo,
  easeInBack,
  easeOutBack,
  easeInOutBack,
  easeInBounce,
  easeOutBounce,
  easeInOutBounce,
  spring,
};

// Each text is spelled exactly like its enumerator. A new curve needs a row here and a case in
// Ease; without the case Ease falls through to its last line and returns the clamped t, which
// looks like linear.
DECLARE_ENUM_NAMES(EaseType, {{EaseType::linear, "linear"},
                              {EaseType::easeInQuad, "easeInQuad"},
                              {EaseType::easeOutQuad, "easeOutQuad"},
                              {EaseType::easeInOutQuad, "easeInOutQuad"},
                              {EaseType::easeInCubic, "easeInCubic"},
                              {EaseType::easeOutCubic, "easeOutCubic"},
                              {EaseType::easeInOutCubic, "easeInOutCubic"},
                              {EaseType::easeInQuart, "easeInQuart"},
                              {EaseType::easeOutQuart, "easeOutQuart"},
                              {EaseType::easeInOutQuart, "easeInOutQuart"},
                              {EaseType::easeInSine, "easeInSine"},
                              {EaseType::easeOutSine, "easeOutSine"},
                              {EaseType::easeInOutSine, "easeInOutSine"},
                              {EaseType::easeInExpo, "easeInExpo"},
                              {EaseType::easeOutExpo, "easeOutExpo"},
                              {EaseType::easeInOutExpo, "easeInOutExpo"},
                              {EaseType::easeInBack, "easeInBack"},
                              {EaseType::easeOutBack, "easeOutBack"},
                              {EaseType::easeInOutBack, "easeInOutBack"},
                              {EaseType::easeInBounce, "easeInBounce"},
                              {EaseType::easeOutBounce, "easeOutBounce"},
                              {EaseType::easeInOutBounce, "easeInOutBounce"},
                              {EaseType::spring, "spring"}});

// t outside 0..1 is clamped first.
float Ease(EaseType type, float t);
