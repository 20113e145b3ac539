// An on/off switch; listeners hear each change of isOn.
#pragma once

#include "platform/ui/selectable.h"
#include "platform/ui/ui_event.h"

class Toggle : public Selectable {
  COMPONENT(Toggle)
 public:
  bool isOn = false;
  UIEvent<bool> onValueChanged;

  // The listeners run only when the state changed.
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on) { isOn = on; }
  // The player's tap to a state: refused like a click when the switch cannot be used.
  Status Switch(bool on);
  // A press on a switch that cannot be used does nothing.
  void OnPointerClick(const PointerEvent&) override {
    if (Usable()) SetIsOn(!isOn);
  }

  static void Describe(auto& c) {
    DescribeSelectable(c);
    c.Field("isOn", &Toggle::isOn);
    c.Property("value", &Toggle::IsOn, &Toggle::SetIsOn);
  }

 private:
  bool IsOn() const { return isOn; }
};
