/*
 * Does nothing unless GameConstants::LoaderScene is 0, and sets Restart before loading because
 * MenuHandler::Awake reads it to choose gameplay over the menu.
 */
#include "frontend/loader_scene.h"

#include "core/game_constants.h"
#include "core/game_scenes.h"
#include "platform/reflect/class_info.h"
#include "platform/scene/world.h"

void LoaderScene::Start() {
  if (GameConstants::LoaderScene != 0) return;
  GameConstants::Restart = 1;
  SceneManager::LoadScene(GameScenes::kMain);
}

REGISTER_CLASS(LoaderScene);
