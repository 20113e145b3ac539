#include "ads/simple_rewarded_video_handler.h"

#include "ads/ads_manager.h"
#include "platform/log/log.h"

REGISTER_CLASS(SimpleRewardedVideoHandler);

namespace {

// The click sound belongs to the game core's sound manager. It is reached by name, through
// its instance slot and field table, so rewarded buttons also work in scenes without one.
void PlayButtonClick() {
  const ClassInfo* sound = ClassRegistry::Find("SoundManager");
  if (!sound || !sound->instanceSlot) return;
  Object* manager = sound->instanceSlot();
  const FieldInfo* field = manager ? sound->FindField("ButtonAudioSource") : nullptr;
  if (!field || !field->reference) return;
  auto* source = dynamic_cast<Component*>(field->reference(sound->cast(manager), -1));
  if (!source) return;
  const ClassInfo& sourceClass = source->GetClassInfo();
  if (const MethodInfo* play = sourceClass.FindMethod("Play"))
    play->invoke(sourceClass.cast(source), {});
}

}  // namespace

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
  PlayButtonClick();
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
