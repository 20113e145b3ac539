/*
 * Ends the level when the player enters: the marker and the level's Drumlock object go at once,
 * and a coroutine later raises the flag that GameplayHandler::Update turns into the complete
 * screen.
 */
#include "gameplay/game_complete_trigger.h"

#include "gameplay/gameplay_handler.h"
#include "gameplay/level_manager.h"
#include "gameplay/mission_steps.h"
#include "platform/reflect/class_info.h"

void GameCompleteTrigger::OnTriggerEnter(Collider& other) {
  if (!MissionSteps::IsPlayer(other)) return;
  MissionSteps::RemoveMarker(*gameObject());
  if (LevelManager* level = MissionSteps::Level()) SetActive(level->Drumlock, false);
  StartCoroutine(wait());
}

Routine GameCompleteTrigger::wait() {
  co_await Seconds{2};
  // Looked up after the wait, so a handler that went away in those two seconds is skipped.
  if (GameplayHandler* gameplay = MissionSteps::Gameplay()) gameplay->isLevelComplete = true;
}

REGISTER_CLASS(GameCompleteTrigger);
