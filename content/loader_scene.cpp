// Scene 2, the loader: a restart from an end screen passes through here so that the main scene
// is loaded afresh and starts gameplay at once.
#include "frontend/loader_scene.h"

#include "platform/scene/world.h"

namespace {
void BuildLoaderScene() {
  GameObject::Create("Loader")->AddComponent<LoaderScene>();
}

[[maybe_unused]] const bool registered = [] {
  SceneManager::RegisterScene(2, "Loader", BuildLoaderScene);
  return true;
}();
}  // namespace
