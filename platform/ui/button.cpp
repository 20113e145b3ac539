#include "platform/ui/button.h"

REGISTER_CLASS(Button);

std::string Button::Click() {
  if (auto reason = RefuseReason(); !reason.empty()) return reason;
  onClick.Invoke(this, "onClick");
  return {};
}
