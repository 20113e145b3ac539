// A push button: listeners run on a click the player is allowed to make.
#pragma once

#include <functional>
#include <utility>

#include "platform/ui/selectable.h"
#include "platform/ui/ui_event.h"

class Button : public Selectable {
  COMPONENT(Button)
 public:
  UIEvent<> onClick;

  // The player's click: runs the listeners, or fails with the reason the button cannot be used.
  Status Click();
  // A pointer released over the button it pressed clicks it; on a button that cannot be used now
  // (greyed, locked) the press does nothing, as a player expects.
  void OnPointerClick(const PointerEvent&) override {
    if (Usable()) onClick.Invoke(this, "onClick");
  }

  static void Describe(auto& c) { DescribeSelectable(c); }
};

// Adds a click listener to the button behind a handle; an empty handle is left alone.
inline void AddClickListener(const Ref<Button>& button, std::function<void()> listener) {
  if (Button* target = button.get()) target->onClick.AddListener(std::move(listener));
}
