// A small scene for trying the ad manager on its own: the manager, one rewarded button with
// the action name "Coins", and a counter that the button's reward increments.
#include "ads/ads_manager.h"
#include "ads/simple_rewarded_video_handler.h"
#include "platform/app/at_startup.h"
#include "platform/log/log.h"
#include "platform/object/game_object.h"
#include "platform/reflect/class_info.h"
#include "platform/scene/world.h"

namespace {

class AdsTestRewardCounter : public Component {
  COMPONENT(AdsTestRewardCounter)
 public:
  static void Describe(auto& c) {
    c.Field("rewards", &AdsTestRewardCounter::rewards)
        .Method("AddReward", &AdsTestRewardCounter::AddReward);
  }
  int rewards = 0;
  void AddReward() { ++rewards; }
};

}  // namespace

REGISTER_CLASS(AdsTestRewardCounter);

namespace {

constexpr int kAdsTestScene = 92;

void BuildAdsTestScene() {
  GameObject::Create("AdsManager")->AddComponent<AdsManager>();
  auto* counter = GameObject::Create("RewardCounter")->AddComponent<AdsTestRewardCounter>();
  auto* button = GameObject::Create("RewardedButton")->AddComponent<SimpleRewardedVideoHandler>();
  button->CurrentRewardedVideoAction = "Coins";
  if (Status bound = button->RewardedAction.Bind(counter, "AddReward"); !bound)
    Debug::LogError("the ads test scene's reward button is not bound: " + bound.Message());
}

AT_STARTUP {
  SceneManager::RegisterScene(kAdsTestScene, "AdsTest", BuildAdsTestScene);
}

}  // namespace
