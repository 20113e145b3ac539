/*
 * Decides whether a level is being played by going through the conditions from the game state to
 * the screens to the level itself, and answering false at the first that fails. Install hands the
 * two tests to the first-person hooks as functions, so they are evaluated afresh at each call.
 */
#include "gameplay/play_gate.h"

#include "core/game_manager.h"
#include "gameplay/gameplay_handler.h"
#include "gameplay/level_manager.h"
#include "gameplay/mission_steps.h"
#include "platform/packages/first_person/first_person_hooks.h"

namespace PlayGate {
namespace {
bool Shown(const Ref<GameObject>& screen) {
  // An unset reference counts as not shown, and so does a screen under an inactive parent.
  return screen && screen->activeInHierarchy();
}

// The states a level is played in: Resume and the in-place Restart leave LevelPaused behind,
// and Next leaves LevelComplete, while the level goes on.
bool LevelState(GameState state) {
  return state == GameState::Gameplay || state == GameState::LevelPaused ||
         state == GameState::LevelComplete || state == GameState::LevelFailed;
}
}  // namespace

bool InPlay() {
  GameManager* manager = GameManager::gameManager.get();
  if (!manager || manager->isLoading) return false;
  GameplayHandler* gameplay = MissionSteps::Gameplay();
  // With no gameplay handler there are no screens or level to ask, so the state alone decides.
  if (!gameplay) return manager->CurrentState == GameState::Gameplay;
  if (!LevelState(manager->CurrentState)) return false;
  if (Shown(gameplay->PauseMenu) || Shown(gameplay->LevelCompleteMenu) ||
      Shown(gameplay->LevelFailMenu) || gameplay->LevelEnded())
    return false;
  LevelManager* level = gameplay->CurrentSpawnedLevel();
  if (!level || !level->playing()) return false;
  return !Shown(level->TowerLightCutScene);
}

bool LevelSpawned() {
  return MissionSteps::Level() != nullptr;
}

void Install() {
  FirstPersonHooks::takesInput = InPlay;
  FirstPersonHooks::simulated = LevelSpawned;
}
}  // namespace PlayGate
