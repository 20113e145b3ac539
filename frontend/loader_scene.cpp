#include "frontend/loader_scene.h"

#include "core/game_constants.h"
#include "platform/scene/world.h"

namespace {
constexpr int kMainScene = 1;
}

void LoaderScene::Start() {
  if (GameConstants::LoaderScene != 0) return;
  GameConstants::Restart = 1;
  SceneManager::LoadScene(kMainScene);
}

REGISTER_CLASS(LoaderScene);
