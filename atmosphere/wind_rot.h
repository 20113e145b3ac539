// Turns an object about its own vertical axis by a fixed 0.05 degrees every frame, so it turns
// faster on a faster machine, as the wind vanes always have.
#pragma once

#include "platform/object/game_object.h"

class wind_rot : public Component {
  COMPONENT(wind_rot)
 public:
  void Update() override;
};
