/*
 * Plays out the camp goal in timed steps once the player enters: 5 s on the first notice, 3 s on
 * the second and 3 s on the save panel, so the next stage opens about 11 s after entry. Only then
 * is the stage stored and this object destroyed.
 */
#include "gameplay/camp_trigger.h"

#include "frontend/menu_handler.h"
#include "gameplay/level_manager.h"
#include "gameplay/mission_steps.h"
#include "platform/log/log.h"
#include "platform/prefs/prefs.h"
#include "platform/reflect/class_info.h"

using MissionSteps::SetActive;

void CampTrigger::OnTriggerEnter(Collider& other) {
  if (!MissionSteps::IsPlayer(other)) return;
  MissionSteps::RemoveMarker(*gameObject());
  if (LevelManager* level = MissionSteps::Level()) {
    SetActive(level->MissionsObjective, 0, false);
    SetActive(level->MissionsCompletedObjective, 0, true);
  }
  StartCoroutine(wait());
}

Routine CampTrigger::wait() {
  co_await Seconds{5};
  // The level is looked up again after each wait, as it may have gone in the meantime; the steps
  // that need it are then skipped.
  if (LevelManager* level = MissionSteps::Level()) {
    SetActive(level->MissionsCompletedObjective, 0, false);
    SetActive(level->MissionsCompletedObjective, 1, true);
  }
  co_await Seconds{3};
  if (LevelManager* level = MissionSteps::Level())
    SetActive(level->MissionsCompletedObjective, 1, false);
  MissionSteps::BeginSaveInterlude();
  co_await Seconds{3};
  if (LevelManager* level = MissionSteps::Level()) {
    SetActive(level->SaveMissionPanel, false);
    SetActive(level->MissionsObjective, 0, false);
    MissionSteps::ShowHud(true);
    SetActive(level->MissionsObjective, 1, true);
    SetActive(level->Drumlock, true);
    SetActive(level->Mission1, false);
    SetActive(level->Mission2, true);
  }
  // Outside the level check, so night vision and the stored stage do not depend on a level being
  // found.
  MissionSteps::MakeNightVisionAvailable();
  MissionSteps::StoreMission(1);
  Debug::Log(std::to_string(PlayerPrefs::GetInt(LevelManager::MissionPrefs, 0)));
  // Comes last because the coroutine was started on this very object.
  Destroy(gameObject());
}

REGISTER_CLASS(CampTrigger);
