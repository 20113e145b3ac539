// Fades and blocks a whole subtree at once: its alpha multiplies every graphic below it, and
// with blocksRaycasts off nothing below it takes the pointer.
#pragma once

#include "platform/object/game_object.h"
#include "platform/ui/property.h"

class CanvasGroup : public Component {
  COMPONENT(CanvasGroup)
 public:
  float alpha = 1;
  bool blocksRaycasts = true;

  static void Describe(ClassBuilder<CanvasGroup>& c) {
    EnabledProperty(c);
    c.Field("alpha", &CanvasGroup::alpha).Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
  }
};
