#include "gameplay/tower_mission_trigger.h"

#include "gameplay/level_manager.h"
#include "gameplay/mission_steps.h"

using MissionSteps::SetActive;

void TowerMissionTrigger::OnTriggerEnter(Collider& other) {
  if (!MissionSteps::IsPlayer(other)) return;
  MissionSteps::RemoveMarker(*gameObject());
  StartCoroutine(wait());
}

Routine TowerMissionTrigger::wait() {
  co_await Seconds{1};
  MissionSteps::BeginSaveInterlude();
  co_await Seconds{3};
  MissionSteps::EndSaveInterlude();
  if (LevelManager* level = MissionSteps::Level()) {
    SetActive(level->MissionsObjective, 1, false);
    SetActive(level->MissionsObjective, 2, true);
    SetActive(level->Mission2, false);
    SetActive(level->Mission3, true);
  }
  MissionSteps::StoreMission(2);
  co_await Seconds{2};
  Destroy(gameObject());
}

REGISTER_CLASS(TowerMissionTrigger);
