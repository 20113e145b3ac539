// A drop-down list of text options; value is the chosen index and listeners hear each change.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/selectable.h"
#include "platform/ui/ui_event.h"

class Dropdown : public Selectable {
  COMPONENT(Dropdown)
 public:
  std::vector<std::string> options;
  int value = 0;
  UIEvent<int> onValueChanged;

  // Clamps to the options (0 when there are none); the listeners run only on a change.
  void SetValue(int index);
  void SetValueWithoutNotify(int index);
  // The player's choice: refused when the drop-down cannot be used or has no such option.
  Status Choose(int index);
  std::string CurrentText() const;
  // A click opens the list of options over everything (see UiOverlays); a choice closes it.
  void OnPointerClick(const PointerEvent&) override;

  static void Describe(auto& c) {
    DescribeSelectable(c);
    c.Field("options", &Dropdown::options).Field("value", &Dropdown::value);
  }

 private:
  int Constrain(int index) const;
};
