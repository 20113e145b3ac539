// A slider between minValue and maxValue, optionally in whole steps; listeners hear each change.
#pragma once

#include <algorithm>

#include "platform/ui/selectable.h"
#include "platform/ui/ui_event.h"

class Slider : public Selectable {
  COMPONENT(Slider)
 public:
  float value = 0;
  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;
  UIEvent<float> onValueChanged;

  // Clamps (and rounds for whole numbers); the listeners run only when the value changed.
  void SetValue(float newValue);
  void SetValueWithoutNotify(float newValue);
  // The player's drag to a value: refused like a click when the slider cannot be used.
  Status Slide(float newValue);
  // A press jumps the value to the pointer along the slider's width; a drag then follows it,
  // even past the ends (where it stays at the limit). A slider that cannot be used stays put.
  void OnPointerDown(const PointerEvent& event) override { SlideTo(event.position); }
  void OnDrag(const PointerEvent& event) override { SlideTo(event.position); }
  // The knob's radius in pixels on a slider `height` pixels high. It is centred on the value, so
  // at either end it reaches past the slider's rectangle by this much, and presses there are the
  // slider's too.
  static float KnobRadius(float height) { return std::max(8.0f, height * 0.45f); }

  static void Describe(auto& c) {
    DescribeSelectable(c);
    c.Field("value", &Slider::value)
        .Field("minValue", &Slider::minValue)
        .Field("maxValue", &Slider::maxValue)
        .Field("wholeNumbers", &Slider::wholeNumbers);
  }

 private:
  float Constrain(float newValue) const;
  void SlideTo(Vector2 pointer);
};
