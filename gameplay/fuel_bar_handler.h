// Burns the fire-wood torch's fuel while it is in hand: every frame the fuel bar's fill and the
// torch's light and flame go down by a fixed step, a larger one while the player walks.
#pragma once

#include "platform/object/game_object.h"

class FuelBarHandler : public Component {
  COMPONENT(FuelBarHandler)
 public:
  void Update() override;
};
