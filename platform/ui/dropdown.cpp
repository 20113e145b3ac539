#include "platform/ui/dropdown.h"

#include <algorithm>

REGISTER_CLASS(Dropdown);

int Dropdown::Constrain(int index) const {
  if (options.empty()) return 0;
  return std::clamp(index, 0, static_cast<int>(options.size()) - 1);
}

void Dropdown::SetValue(int index) {
  int constrained = Constrain(index);
  if (constrained == value) return;
  value = constrained;
  onValueChanged.Invoke(this, "onValueChanged", value);
}

void Dropdown::SetValueWithoutNotify(int index) {
  value = Constrain(index);
}

std::string Dropdown::Choose(int index) {
  if (auto reason = RefuseReason(); !reason.empty()) return reason;
  if (index < 0 || index >= static_cast<int>(options.size()))
    return "Dropdown \"" + gameObject()->Path() + "\" has no option " + std::to_string(index) +
           " (it has " + std::to_string(options.size()) + ")";
  SetValue(index);
  return {};
}

std::string Dropdown::CurrentText() const {
  if (value < 0 || value >= static_cast<int>(options.size())) return {};
  return options[static_cast<size_t>(value)];
}

void Dropdown::OnPointerClick(const PointerEvent&) {
  if (RefuseReason().empty() && !options.empty()) PointerDispatch::Expand(this);
}
