/*
 * Turns the player's entry into a saved stage: the marker is dealt with at once, and the rest is
 * left to the shared SaveStage routine, with this goal's own panel changes passed in.
 */
#include "gameplay/bridge_mission_trigger.h"

#include "gameplay/level_manager.h"
#include "gameplay/mission_steps.h"
#include "platform/reflect/class_info.h"

using MissionSteps::SetActive;

void BridgeMissionTrigger::OnTriggerEnter(Collider& other) {
  if (!MissionSteps::IsPlayer(other)) return;
  MissionSteps::RemoveMarker(*gameObject());
  StartCoroutine(wait());
}

// Hands back SaveStage's routine directly, so this function has no co_await of its own.
Routine BridgeMissionTrigger::wait() {
  return MissionSteps::SaveStage(*this, 4, [](LevelManager& level) {
    SetActive(level.MissionsCompletedObjective, 2, false);
    SetActive(level.MissionsObjective, 3, true);
    SetActive(level.GameCompleteTrigger, true);
  });
}

REGISTER_CLASS(BridgeMissionTrigger);
