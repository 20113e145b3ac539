// Test fixture for the level road: the managers, the real "FPS Player" and a menu handler that
// holds them (registered by hand, so no menu is built), and helpers to spawn a level through
// the real gameplay canvas, end the loading overlay, walk into goal volumes and run fake time.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "../core/game_fixture.h"
#include "core/store_manager.h"
#include "frontend/menu_handler.h"
#include "gameplay/gameplay_handler.h"
#include "gameplay/level_manager.h"
#include "platform/packages/first_person/fps_player.h"
#include "platform/packages/first_person/fps_player_template.h"
#include "platform/packages/first_person/weapon_behavior.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/sdk/analytics.h"
#include "platform/ui/button.h"

namespace gameplaytest {

class GameplayTest : public gametest::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    Analytics::Reset();
    MakeGameManager();
    MakeSoundManager();
    MakeSilentAdsManager();
    {
      BuildScope build;
      store = GameObject::Create("Store Manager")->AddComponent<StoreManager>();
      player = Templates::Instantiate(std::string(fps_player::kTemplate));
      // Inactive, so it never builds a menu; the tests register it themselves.
      GameObject* menuObject = GameObject::Create("Menu Handler");
      menuObject->SetActive(false);
      menu = menuObject->AddComponent<MenuHandler>();
      menu->Player = player;
      menu->FlashLight = player->FindChild(fps_player::kFlashLight);
    }
    MenuHandler::menuHandler = menu;
    // As a new game starts: night vision is offered from the tower stage on.
    FlashLightWeapon().NightVision = false;
    // The store's first-launch grant would otherwise land in the middle of a test.
    Frames(1);
  }

  void TearDown() override {
    MenuHandler::menuHandler = nullptr;
    GameTest::TearDown();
  }

  // Instantiates the gameplay canvas, whose handler spawns level `levelIndex` at stage `stage`.
  void Spawn(int levelIndex, int stage = 0) {
    GameConstants::CurrentLevel = levelIndex;
    PlayerPrefs::SetInt("Mission", stage);
    // As the menu handler's start of gameplay does.
    GameManager::gameManager->CurrentState = GameState::Gameplay;
    GameManager::gameManager->isLoading = true;
    GameConstants::isInGameplay = false;
    canvas = Templates::Instantiate("Gameplay Canvas");
    ASSERT_NE(canvas, nullptr);
  }
  // What the loading overlay does when it goes.
  static void OverlayGone() {
    GameManager::gameManager->isLoading = false;
    GameConstants::isInGameplay = true;
  }
  // Spawns and runs until play has started (stages other than 0 wait only for the overlay).
  void SpawnInPlay(int levelIndex, int stage) {
    Spawn(levelIndex, stage);
    Frames(1);
    OverlayGone();
    Frames(2);
  }

  static GameplayHandler& Gameplay() { return *MenuHandler::menuHandler->gameplayHandler; }
  static LevelManager& Level() { return *Gameplay().CurrentSpawnedLevel(); }
  // An object of the spawned level by its path under the level's root, or by its name
  // anywhere in the level (the goals sit inside their stage groups).
  static GameObject* InLevel(std::string_view path) {
    GameObject* found = Level().gameObject()->FindChild(path);
    if (!found) found = Named(*Level().gameObject(), path);
    EXPECT_NE(found, nullptr) << "no " << path << " in the level";
    return found;
  }
  static GameObject* Named(const GameObject& root, std::string_view name) {
    for (const auto& child : root.children()) {
      if (child->name == name) return child.get();
      if (GameObject* found = Named(*child, name)) return found;
    }
    return nullptr;
  }
  static bool Active(const Ref<GameObject>& object) {
    return object && object->activeInHierarchy();
  }
  static bool Active(GameObject* object) { return object && object->activeInHierarchy(); }
  static bool Active(Button* button) { return button && button->gameObject()->activeInHierarchy(); }

  // The player's collider enters the trigger volume on `volume`; reports come on fixed steps.
  void Enter(GameObject* volume) { Touch(volume, player->GetComponent<Collider>()); }
  static void Touch(GameObject* volume, Collider* body) {
    ASSERT_NE(volume, nullptr);
    ASSERT_NE(body, nullptr);
    ASSERT_EQ(
        Physics::ForceOverlap(volume->GetComponent<BoxCollider>(), body, ForcedOverlap::Inside),
        Status());
  }
  // Runs frames for `seconds` of game time and one more, so waits ending then have ended.
  static void Wait(double seconds) {
    RunFor(seconds);
    Frames(1);
  }

  WeaponBehavior& FlashLightWeapon() const {
    return *menu->FlashLight->GetComponent<WeaponBehavior>();
  }
  FPSPlayer& Player() const { return *player->GetComponent<FPSPlayer>(); }

  StoreManager* store = nullptr;
  GameObject* player = nullptr;
  MenuHandler* menu = nullptr;
  GameObject* canvas = nullptr;
};

}  // namespace gameplaytest
