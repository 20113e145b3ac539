/*
 * Keeps a slider's value within its limits and turns pointer positions into values. Presses and
 * drags reach SlideTo, which, like Slide, checks Usable and then goes through SetValue, so
 * listeners hear only real changes.
 */
#include "platform/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "platform/reflect/class_info.h"
#include "platform/ui/ui_layout.h"

REGISTER_CLASS(Slider);

float Slider::Constrain(float newValue) const {
  // NaN would pass through the clamp and never compare equal to the stored value.
  if (std::isnan(newValue)) newValue = minValue;
  // The limits may be given in reverse, while std::clamp needs the lower one first.
  float low = std::min(minValue, maxValue);
  float high = std::max(minValue, maxValue);
  float clamped = std::clamp(newValue, low, high);
  return wholeNumbers ? std::round(clamped) : clamped;
}

void Slider::SetValue(float newValue) {
  float constrained = Constrain(newValue);
  if (constrained == value) return;
  value = constrained;
  onValueChanged.Invoke(this, "onValueChanged", value);
}

void Slider::SetValueWithoutNotify(float newValue) {
  value = Constrain(newValue);
}

Status Slider::Slide(float newValue) {
  if (Status usable = Usable(); !usable) return usable;
  SetValue(newValue);
  return {};
}

void Slider::SlideTo(Vector2 pointer) {
  if (!Usable()) return;
  auto element = UiLayout::Find(*gameObject());
  // A width of zero would make the division below meaningless.
  if (!element || !(element->rect.width > 0)) return;
  // On a bar at x 100, 200 wide, a pointer at 150 gives 0.25; with limits 0 and 10 the value is
  // 2.5.
  float along = std::clamp((pointer.x - element->rect.x) / element->rect.width, 0.0f, 1.0f);
  SetValue(minValue + along * (maxValue - minValue));
}
