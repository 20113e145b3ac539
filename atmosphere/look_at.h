// Keeps an object facing a target (the player), upright to the world.
#pragma once

#include "platform/object/game_object.h"

class lookAt : public Component {
  COMPONENT(lookAt)
 public:
  Ref<GameObject> player;

  void Update() override;

  static void Describe(auto& c) { c.Field("player", &lookAt::player); }
};
