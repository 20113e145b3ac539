// Scene 2, the loader: a restart from an end screen passes through here so that the main scene
// is loaded afresh and starts gameplay at once.
#include "frontend/loader_scene.h"

#include "core/game_scenes.h"
#include "platform/app/at_startup.h"
#include "platform/scene/world.h"

namespace {
void BuildLoaderScene() {
  GameObject::Create("Loader")->AddComponent<LoaderScene>();
}

AT_STARTUP {
  SceneManager::RegisterScene(GameScenes::kLoader, "Loader", BuildLoaderScene);
}
}  // namespace
