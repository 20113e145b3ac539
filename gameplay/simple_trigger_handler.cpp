#include "gameplay/simple_trigger_handler.h"

void SimpleTriggerHandler::OnTriggerEnter(Collider& other) {
  React(other, onEnter, "onEnter");
}
void SimpleTriggerHandler::OnTriggerStay(Collider& other) {
  React(other, onStay, "onStay");
}
void SimpleTriggerHandler::OnTriggerExit(Collider& other) {
  React(other, onExit, "onExit");
}

void SimpleTriggerHandler::React(const Collider& other, UIEvent<>& event, const char* name) {
  const TriggerFilter filter{isInRoot ? Subject::Root : Subject::Collider, withTag, withComponent,
                             collisionWith.get(), collisionTag};
  for (int fired = filter.Matches(other); fired > 0; --fired) event.Invoke(this, name);
}

REGISTER_CLASS(SimpleTriggerHandler);
