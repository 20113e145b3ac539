#include "ads/simple_rewarded_video_handler.h"

#include "ads/ads_manager.h"
#include "ads/optional_codec.h"
#include "core/sound_manager.h"
#include "platform/log/log.h"
#include "platform/reflect/class_info.h"

REGISTER_CLASS(SimpleRewardedVideoHandler);

void SimpleRewardedVideoHandler::Describe(ClassBuilder<SimpleRewardedVideoHandler>& c) {
  c.Field("CurrentRewardedVideoAction", &SimpleRewardedVideoHandler::CurrentRewardedVideoAction)
      .Field("ButtonClickedAction", &SimpleRewardedVideoHandler::ButtonClickedAction)
      .Method("ShowRewardedVideo", &SimpleRewardedVideoHandler::ShowRewardedVideo)
      .Method("AdsManager_OnRewardedAdShown",
              &SimpleRewardedVideoHandler::AdsManager_OnRewardedAdShown);
}

void SimpleRewardedVideoHandler::OnEnable() {
  Ref<SimpleRewardedVideoHandler> handler(this);
  subscription = AdsManager::OnRewardedAdShown.Subscribe([handler] {
    if (SimpleRewardedVideoHandler* h = handler.get()) h->AdsManager_OnRewardedAdShown();
  });
}

void SimpleRewardedVideoHandler::OnDisable() {
  AdsManager::OnRewardedAdShown.Unsubscribe(subscription);
  subscription = 0;
}

void SimpleRewardedVideoHandler::ShowRewardedVideo(std::string temp) {
  // The click is the sound manager's, reached through its slot; a scene without one (the ads
  // demo screen) has no sounds at all.
  if (SoundManager* sound = SoundManager::soundManager.get()) sound->PlayButtonSound();
  ButtonClickedAction = std::move(temp);
  if (!AdsManager::Instance) {
    Debug::LogError("SimpleRewardedVideoHandler on \"" + name() +
                    "\": no AdsManager in the scene, so no video can be shown");
    return;
  }
  AdsManager::Instance->ShowRewardedAd();
}

void SimpleRewardedVideoHandler::AdsManager_OnRewardedAdShown() {
  if (ButtonClickedAction != CurrentRewardedVideoAction) return;
  // Unset before paying, so a second notification for the same video pays nothing.
  ButtonClickedAction.reset();
  RewardedAction.Invoke();
}
