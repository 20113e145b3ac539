/*
 * Leaves the timing to MissionSteps::SaveStage and supplies only the stage number and the switch
 * from Mission2 to Mission3.
 */
#include "gameplay/tower_mission_trigger.h"

#include "gameplay/level_manager.h"
#include "gameplay/mission_steps.h"
#include "platform/reflect/class_info.h"

using MissionSteps::SetActive;

void TowerMissionTrigger::OnTriggerEnter(Collider& other) {
  if (!MissionSteps::IsPlayer(other)) return;
  MissionSteps::RemoveMarker(*gameObject());
  StartCoroutine(wait());
}

Routine TowerMissionTrigger::wait() {
  // SaveStage takes a plain function pointer, so this lambda cannot capture anything.
  return MissionSteps::SaveStage(*this, 2, [](LevelManager& level) {
    SetActive(level.MissionsObjective, 1, false);
    SetActive(level.MissionsObjective, 2, true);
    SetActive(level.Mission2, false);
    SetActive(level.Mission3, true);
  });
}

REGISTER_CLASS(TowerMissionTrigger);
