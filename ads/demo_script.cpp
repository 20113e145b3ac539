#include "ads/demo_script.h"

#include <string>

#include "ads/ads_manager.h"
#include "platform/app/application.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"
#include "platform/reflect/class_info.h"
#include "platform/ui/text.h"

namespace {
constexpr int kRewardPerVideo = 50;
}

// The screen starts from an empty store, consent included, so every first-launch path of the
// ad manager can be tried again.
void DemoScript::Start() {
  PlayerPrefs::DeleteAll();
  Ref<DemoScript> screen(this);
  subscription = AdsManager::OnRewardedAdShown.Subscribe([screen] {
    if (DemoScript* demo = screen.get()) demo->rewardUser();
  });
}

// Held, not pressed: the exit dialog's own guard keeps it to one dialog.
void DemoScript::Update() {
  if (Input::GetKey(KeyCode::Escape)) AdsManager::Instance->ShowExitMenu();
}

// Only Start subscribes, so a screen disabled once hears no reward again.
void DemoScript::OnDisable() {
  AdsManager::OnRewardedAdShown.Unsubscribe(subscription);
  subscription = 0;
}

void DemoScript::recordLogs() {
  ++recordedLogs;
  if (Text* label = text.get()) label->text = "Recorded Logs: " + std::to_string(recordedLogs);
}

void DemoScript::showAd(int temp) {
  AdsManager& ads = *AdsManager::Instance;
  switch (temp) {
    case 0:
      ads.ShowGameOverAd();
      break;
    case 1:
      ads.ShowLevelPauseAd();
      break;
    case 2:
      ads.ShowBackToMenuAd();
      break;
    case 3:
      ads.ShowOtherAreasAd();
      break;
    default:
      break;
  }
}

void DemoScript::showBannerAd() {
  Application::OpenURL(AdsManager::Instance->PrivacyPolicy());
}

void DemoScript::crosspromotionButton() {}

void DemoScript::showRewardedVideoAd() {
  AdsManager::Instance->ShowRewardedAd();
}

void DemoScript::rewardUser() {
  temp += kRewardPerVideo;
  if (Text* label = demoReward.get()) label->text = "Rewarded = " + std::to_string(temp);
}

void DemoScript::rateUs() {
  AdsManager::Instance->ShowRateDialoug();
}

void DemoScript::moreApps() {
  AdsManager::Instance->OpenMoreApps();
}

void DemoScript::Describe(ClassBuilder<DemoScript>& c) {
  c.Field("demoReward", &DemoScript::demoReward)
      .Field("temp", &DemoScript::temp)
      .Field("text", &DemoScript::text)
      .Static("recordedLogs", &DemoScript::recordedLogs);
  c.Method("recordLogs", &DemoScript::recordLogs)
      .Method("showAd", &DemoScript::showAd)
      .Method("showBannerAd", &DemoScript::showBannerAd)
      .Method("crosspromotionButton", &DemoScript::crosspromotionButton)
      .Method("showRewardedVideoAd", &DemoScript::showRewardedVideoAd)
      .Method("rewardUser", &DemoScript::rewardUser)
      .Method("rateUs", &DemoScript::rateUs)
      .Method("moreApps", &DemoScript::moreApps);
}

REGISTER_CLASS(DemoScript);
