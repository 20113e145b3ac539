// The finish zone: reached, it hides the creature and two seconds later raises the gameplay
// handler's level-complete flag. It stays, so every entry completes the level again.
#pragma once

#include "platform/object/game_object.h"

class GameCompleteTrigger : public Component {
  COMPONENT(GameCompleteTrigger)
 public:
  void OnTriggerEnter(Collider& other) override;
  Routine wait();
};
