// The tower goal: reached, it saves over the save panel, opens the tower-light stage and
// stores stage 2.
#pragma once

#include "platform/object/game_object.h"

class TowerMissionTrigger : public Component {
  COMPONENT(TowerMissionTrigger)
 public:
  void OnTriggerEnter(Collider& other) override;
  Routine wait();
};
