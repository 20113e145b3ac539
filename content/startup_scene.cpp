// Scene 0, the launch: the ad manager and the persistent game manager come into being, then the
// splash plays the publisher movie and moves on to the main scene.
#include "ads/ads_manager.h"
#include "core/game_manager.h"
#include "core/game_scenes.h"
#include "frontend/video_splash_screen.h"
#include "platform/app/at_startup.h"
#include "platform/scene/world.h"

namespace {
void BuildStartupScene() {
  GameObject::Create("AdsManager")->AddComponent<AdsManager>();
  GameObject::Create("GameManager")->AddComponent<GameManager>();
  GameObject::Create("Splash")->AddComponent<VideoSplashScreen>();
}

AT_STARTUP {
  SceneManager::RegisterScene(GameScenes::kStartup, "Startup", BuildStartupScene);
}
}  // namespace
