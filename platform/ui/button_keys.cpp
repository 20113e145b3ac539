#include "platform/ui/button_keys.h"

#include "platform/reflect/class_info.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_visibility.h"

REGISTER_CLASS(ButtonKeys);

bool ButtonKeys::Shown(Button* button) {
  return button && UiVisibility::WhyHidden(*button->gameObject()).empty();
}

void ButtonKeys::Update() {
  if (buttons.empty() || !Input::GetKeyDown(key)) return;
  const size_t count = buttons.size();
  const size_t first = inTurn ? next_ % count : 0;
  for (size_t step = 0; step < count; ++step) {
    const size_t index = (first + step) % count;
    Button* button = buttons[index].get();
    // A button shown but greyed out refuses the click, and the next one is tried.
    if (!Shown(button) || !button->Click()) continue;
    next_ = index + 1;
    return;
  }
}
