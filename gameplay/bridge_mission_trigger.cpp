#include "gameplay/bridge_mission_trigger.h"

#include "gameplay/level_manager.h"
#include "gameplay/mission_steps.h"

using MissionSteps::SetActive;

void BridgeMissionTrigger::OnTriggerEnter(Collider& other) {
  if (!MissionSteps::IsPlayer(other)) return;
  MissionSteps::RemoveMarker(*gameObject());
  StartCoroutine(wait());
}

Routine BridgeMissionTrigger::wait() {
  co_await Seconds{1};
  MissionSteps::BeginSaveInterlude();
  co_await Seconds{3};
  MissionSteps::EndSaveInterlude();
  if (LevelManager* level = MissionSteps::Level()) {
    SetActive(level->MissionsCompletedObjective, 2, false);
    SetActive(level->MissionsObjective, 3, true);
    SetActive(level->GameCompleteTrigger, true);
  }
  MissionSteps::StoreMission(4);
  co_await Seconds{2};
  Destroy(gameObject());
}

REGISTER_CLASS(BridgeMissionTrigger);
