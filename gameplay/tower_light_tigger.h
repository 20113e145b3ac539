// The tower light: reached, it plays the lamp's cut-scene (red to green), fades back into
// play, opens the bridge stage and stores stage 3.
#pragma once

#include "platform/object/game_object.h"

class TowerLightTigger : public Component {
  COMPONENT(TowerLightTigger)
 public:
  void OnTriggerEnter(Collider& other) override;
  Routine wait();
};
