/*
 * Switch refuses an unusable widget before SetIsOn, which stores the state first so listeners read
 * the new one.
 */
#include "platform/ui/toggle.h"

#include "platform/reflect/class_info.h"

REGISTER_CLASS(Toggle);

void Toggle::SetIsOn(bool on) {
  if (on == isOn) return;
  isOn = on;
  onValueChanged.Invoke(this, "onValueChanged", isOn);
}

Status Toggle::Switch(bool on) {
  if (Status usable = Usable(); !usable) return usable;
  SetIsOn(on);
  return {};
}
