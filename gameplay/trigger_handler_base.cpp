/*
 * Sends all three reports through React, which builds the filter anew each time, so a changed
 * field counts from the next report.
 */
#include "gameplay/trigger_handler_base.h"

void TriggerHandlerBase::OnTriggerEnter(Collider& other) {
  React(other, onEnter, "onEnter");
}
void TriggerHandlerBase::OnTriggerStay(Collider& other) {
  React(other, onStay, "onStay");
}
void TriggerHandlerBase::OnTriggerExit(Collider& other) {
  React(other, onExit, "onExit");
}

void TriggerHandlerBase::React(const Collider& other, UIEvent<>& event, const char* name) {
  for (int fired = Filter().Matches(other); fired > 0; --fired) event.Invoke(this, name);
}
