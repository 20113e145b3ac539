/*
 * Enables the box collider it refers to when another collider enters; with that reference unset,
 * an entry does nothing.
 */
#include "gameplay/edge_climb_trigger_activate.h"

#include "platform/reflect/class_info.h"

void EdgeClimbTriggerActivate::OnTriggerEnter(Collider&) {
  if (BoxCollider* trigger = triggerToActivate.get()) trigger->SetEnabled(true);
}

REGISTER_CLASS(EdgeClimbTriggerActivate);
