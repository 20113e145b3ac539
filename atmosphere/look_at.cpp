/*
 * Reads the target's position afresh each frame; without a target, the rotation stays.
 */
#include "atmosphere/look_at.h"

#include "platform/reflect/class_info.h"

void lookAt::Update() {
  if (GameObject* target = player.get()) transform().LookAt(target->transform.position());
}

REGISTER_CLASS(lookAt);
