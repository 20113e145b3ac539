// Arms another collider (a ledge to climb) as soon as anything enters this volume.
#pragma once

#include "platform/object/game_object.h"
#include "platform/physics/collider.h"

class EdgeClimbTriggerActivate : public Component {
  COMPONENT(EdgeClimbTriggerActivate)
 public:
  Ref<BoxCollider> triggerToActivate;

  void OnTriggerEnter(Collider& other) override;

  static void Describe(auto& c) {
    c.Field("triggerToActivate", &EdgeClimbTriggerActivate::triggerToActivate);
  }
};
