// A push button: listeners run on a click the player is allowed to make.
#pragma once

#include "platform/ui/selectable.h"
#include "platform/ui/ui_event.h"

class Button : public Selectable {
  COMPONENT(Button)
 public:
  UIEvent<> onClick;

  // The player's click: runs the listeners and returns empty, or refuses with the reason.
  std::string Click();
  // A pointer released over the button it pressed clicks it, when the button can be used.
  void OnPointerClick(const PointerEvent&) override { Click(); }

  static void Describe(ClassBuilder<Button>& c) { DescribeSelectable(c); }
};
