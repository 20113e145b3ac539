// Fades and blocks a whole subtree at once: its alpha multiplies every graphic below it, and
// with blocksRaycasts off nothing below it takes the pointer.
#pragma once

#include "platform/object/game_object.h"
#include "platform/reflect/describe.h"

class CanvasGroup : public Component {
  COMPONENT(CanvasGroup)
 public:
  float alpha = 1;
  bool blocksRaycasts = true;

  static void Describe(auto& c) {
    c.EnabledProperty();
    c.Field("alpha", &CanvasGroup::alpha).Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
  }
};
