#include "gameplay/generic_trigger_handler.h"

void GenericTriggerHandler::OnTriggerEnter(Collider& other) {
  React(other, onEnter, "onEnter");
}
void GenericTriggerHandler::OnTriggerStay(Collider& other) {
  React(other, onStay, "onStay");
}
void GenericTriggerHandler::OnTriggerExit(Collider& other) {
  React(other, onExit, "onExit");
}

void GenericTriggerHandler::React(const Collider& other, UIEvent<>& event, const char* name) {
  const TriggerFilter filter{isInRoot ? Subject::Root : Subject::Collider, withTag, withComponent,
                             CollisionWith.get(), CollisionTag};
  for (int fired = filter.Matches(other); fired > 0; --fired) event.Invoke(this, name);
}

REGISTER_CLASS(GenericTriggerHandler);
