/*
 * Reaches the menu, the gameplay handler and the spawned level through one chain that begins at
 * MenuHandler::menuHandler, and shows, hides or stores things on what it finds. A null link makes
 * the helper skip that part of its work. SaveStage strings the helpers together with timed waits,
 * and leaves the change of stage to a callback.
 */
#include "gameplay/mission_steps.h"

#include "frontend/menu_handler.h"
#include "gameplay/gameplay_handler.h"
#include "gameplay/level_manager.h"
#include "platform/packages/first_person/weapon_behavior.h"
#include "platform/packages/minimap.h"
#include "platform/physics/collider.h"
#include "platform/prefs/prefs.h"

namespace MissionSteps {
bool IsPlayer(const Collider& other) {
  return other.gameObject()->tag == kPlayerTag;
}

GameplayHandler* Gameplay() {
  MenuHandler* menu = MenuHandler::menuHandler.get();
  return menu ? menu->gameplayHandler.get() : nullptr;
}

LevelManager* Level() {
  GameplayHandler* gameplay = Gameplay();
  return gameplay ? gameplay->CurrentSpawnedLevel() : nullptr;
}

// An index past the end is ignored, so a level may list fewer objects than the triggers address.
void SetActive(const std::vector<Ref<GameObject>>& objects, size_t index, bool active) {
  if (index < objects.size()) SetActive(objects[index], active);
}

void ShowHud(bool shown) {
  if (MenuHandler* menu = MenuHandler::menuHandler.get()) {
    if (shown)
      menu->showButtons();
    else
      menu->hideButtons();
  }
  if (GameplayHandler* gameplay = Gameplay()) gameplay->SetPauseButtonActive(shown);
}

void BeginSaveInterlude() {
  ShowHud(false);
  if (LevelManager* level = Level()) SetActive(level->SaveMissionPanel, true);
}

void EndSaveInterlude() {
  ShowHud(true);
  if (LevelManager* level = Level()) SetActive(level->SaveMissionPanel, false);
}

void RemoveMarker(GameObject& trigger) {
  if (auto* marker = trigger.GetComponent<MiniMapItem>())
    marker->DestroyItem(MarkerRemoval::Immediate);
}

void MakeNightVisionAvailable() {
  MenuHandler* menu = MenuHandler::menuHandler.get();
  if (!menu) return;
  SetActive(menu->NightVisionButtons, true);
  if (GameObject* flashLight = menu->FlashLight.get())
    if (auto* weapon = flashLight->GetComponent<WeaponBehavior>()) weapon->NightVision = true;
}

void StoreMission(int mission) {
  PlayerPrefs::SetInt(LevelManager::MissionPrefs, mission);
}

Routine SaveStage(Component& trigger, int mission, void (*advance)(LevelManager& level)) {
  co_await Seconds{1};
  BeginSaveInterlude();
  co_await Seconds{3};
  EndSaveInterlude();
  // Looked up after the waits, since the level may have gone meanwhile; the stage is stored even
  // then.
  if (LevelManager* level = Level()) advance(*level);
  StoreMission(mission);
  co_await Seconds{2};
  // Comes last, 1 + 3 + 2 = 6 seconds after the start, because the routine's trigger must stay
  // alive up to this line.
  Destroy(trigger.gameObject());
}
}  // namespace MissionSteps
