/*
 * Holds the chosen index of a drop-down and tells listeners when it changes. Code that sets the
 * value has its index clamped, while a player's choice goes through Choose, which refuses a bad
 * index and then shares SetValue's notification.
 */
#include "platform/ui/dropdown.h"

#include <algorithm>

#include "platform/reflect/class_info.h"

REGISTER_CLASS(Dropdown);

int Dropdown::Constrain(int index) const {
  if (options.empty()) return 0;
  return std::clamp(index, 0, static_cast<int>(options.size()) - 1);
}

void Dropdown::SetValue(int index) {
  int constrained = Constrain(index);
  // Compared after clamping: with three options and value 2, setting 9 gives 2 again and no
  // listener runs.
  if (constrained == value) return;
  value = constrained;
  onValueChanged.Invoke(this, "onValueChanged", value);
}

void Dropdown::SetValueWithoutNotify(int index) {
  value = Constrain(index);
}

Status Dropdown::Choose(int index) {
  if (Status usable = Usable(); !usable) return usable;
  // Checked here because SetValue would quietly clamp a wrong index to another option.
  if (index < 0 || index >= static_cast<int>(options.size()))
    return Status::Error(
        "Dropdown \"" + gameObject()->Path() + "\" has no option " + std::to_string(index) +
            " (it has " + std::to_string(options.size()) + ")",
        {}, options.empty() ? "" : "choose 0 to " + std::to_string(options.size() - 1));
  SetValue(index);
  return {};
}

std::string Dropdown::CurrentText() const {
  // Both options and value are public and can change separately, so the index is checked again
  // before use.
  if (value < 0 || value >= static_cast<int>(options.size())) return {};
  return options[static_cast<size_t>(value)];
}

void Dropdown::OnPointerClick(const PointerEvent&) {
  if (Usable() && !options.empty()) PointerDispatch::Expand(this);
}
