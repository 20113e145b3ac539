// Turns a lighthouse beam about its own vertical axis at 40 degrees per second of game time,
// after the frame's other movement.
#pragma once

#include "platform/object/game_object.h"

class Lighthouse : public Component {
  COMPONENT(Lighthouse)
 public:
  // Its own transform, cached when the object is created.
  Transform* tr = nullptr;

  void Awake() override;
  void LateUpdate() override;
};
