/*
 * Plays the tower-light stage as one timed coroutine, started when the player enters the trigger.
 * After each pause wait() looks the level and the handler up again instead of keeping pointers,
 * because either may be gone by then. Counted from entry, the lamp changes at 3 s, the save panel
 * replaces the cut-scene at 6 s, the HUD returns at 9 s and the trigger goes at 11 s.
 */
#include "gameplay/tower_light_tigger.h"

#include "gameplay/gameplay_handler.h"
#include "gameplay/level_manager.h"
#include "gameplay/mission_steps.h"
#include "platform/reflect/class_info.h"
#include "platform/ui/image.h"

using MissionSteps::SetActive;

namespace {
constexpr float kFadeSeconds = 2;
}

void TowerLightTigger::OnTriggerEnter(Collider& other) {
  if (!MissionSteps::IsPlayer(other)) return;
  LevelManager* level = MissionSteps::Level();
  if (level) SetActive(level->Drumlock, false);
  MissionSteps::RemoveMarker(*gameObject());
  if (level) SetActive(level->MissionsObjective, 2, false);
  MissionSteps::ShowHud(false);
  // While this object is active PlayGate::InPlay answers false.
  if (level) SetActive(level->TowerLightCutScene, true);
  StartCoroutine(wait());
}

Routine TowerLightTigger::wait() {
  co_await Seconds{3};
  if (LevelManager* level = MissionSteps::Level()) {
    SetActive(level->RedLight, false);
    SetActive(level->GreenLight, true);
  }
  co_await Seconds{3};
  if (LevelManager* level = MissionSteps::Level()) SetActive(level->TowerLightCutScene, false);
  if (GameplayHandler* gameplay = MissionSteps::Gameplay()) gameplay->StartFade(kFadeSeconds);
  if (LevelManager* level = MissionSteps::Level()) SetActive(level->SaveMissionPanel, true);
  co_await Seconds{3};
  MissionSteps::ShowHud(true);
  if (LevelManager* level = MissionSteps::Level()) SetActive(level->SaveMissionPanel, false);
  // The fade was given 2 seconds and 3 have passed, so its image can be hidden.
  if (GameplayHandler* gameplay = MissionSteps::Gameplay())
    if (Image* fade = gameplay->FadeImage.get()) fade->gameObject()->SetActive(false);
  if (LevelManager* level = MissionSteps::Level()) {
    SetActive(level->MissionsCompletedObjective, 2, true);
    SetActive(level->Mission3, false);
    SetActive(level->Mission4, true);
    SetActive(level->Drumlock, true);
  }
  MissionSteps::StoreMission(3);
  co_await Seconds{2};
  Destroy(gameObject());
}

REGISTER_CLASS(TowerLightTigger);
