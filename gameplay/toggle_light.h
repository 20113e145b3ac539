// Switches a light object with the key L: the object follows onOff every frame, and a press
// flips onOff, so the change shows on the frame after the press.
#pragma once

#include "platform/object/game_object.h"

class ToggleLight : public Component {
  COMPONENT(ToggleLight)
 public:
  Ref<GameObject> Spot1ight;
  bool onOff = true;

  void Update() override;
  // Flips onOff only in a frame in which L went down.
  void toggle();

  static void Describe(auto& c) {
    c.Field("Spot1ight", &ToggleLight::Spot1ight)
        .Field("onOff", &ToggleLight::onOff)
        .Method("toggle", &ToggleLight::toggle);
  }
};
