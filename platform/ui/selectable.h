// Base of the widgets the player operates (button, slider, toggle, drop-down): whether the
// player can use one now, and the reason when not. Each takes the pointer presses that reach it.
#pragma once

#include "platform/object/game_object.h"
#include "platform/reflect/describe.h"
#include "platform/status/status.h"
#include "platform/ui/pointer_dispatch.h"

class Selectable : public Component, public PointerTarget {
  COMPONENT(Selectable)
 public:
  bool interactable = true;

  // Success when the widget is active, enabled and interactable; otherwise a failure naming the
  // widget and what stops it.
  Status Usable() const;

  template <class T>
  static void DescribeSelectable(ClassBuilder<T>& c) {
    c.Field("interactable", &T::interactable);
    c.EnabledProperty();
  }
  static void Describe(auto& c) { DescribeSelectable(c); }
};
