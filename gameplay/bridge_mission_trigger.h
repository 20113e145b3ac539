// The bridge goal: reached, it saves over the save panel, arms the finish zone and stores
// stage 4.
#pragma once

#include "platform/object/game_object.h"

class BridgeMissionTrigger : public Component {
  COMPONENT(BridgeMissionTrigger)
 public:
  void OnTriggerEnter(Collider& other) override;
  Routine wait();
};
