#include "platform/ui/toggle.h"

REGISTER_CLASS(Toggle);

void Toggle::SetIsOn(bool on) {
  if (on == isOn) return;
  isOn = on;
  onValueChanged.Invoke(this, "onValueChanged", isOn);
}

std::string Toggle::Switch(bool on) {
  if (auto reason = RefuseReason(); !reason.empty()) return reason;
  SetIsOn(on);
  return {};
}
