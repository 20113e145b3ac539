// Marks the root of a UI tree; canvases draw in ascending sortingOrder.
#pragma once

#include "platform/object/game_object.h"
#include "platform/ui/property.h"

class Canvas : public Component {
  COMPONENT(Canvas)
 public:
  int sortingOrder = 0;

  static void Describe(ClassBuilder<Canvas>& c) {
    EnabledProperty(c);
    c.Field("sortingOrder", &Canvas::sortingOrder);
  }
};
