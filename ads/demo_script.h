// The ads demo screen: buttons that exercise every placement, the rewarded video and the
// engagement dialogs of the ad manager, with a reward total and a press counter on two texts.
#pragma once

#include "ads/reward_event.h"
#include "platform/object/game_object.h"

class Text;

class DemoScript : public Component {
  COMPONENT(DemoScript)
 public:
  Ref<Text> demoReward;
  Ref<Text> text;
  // Presses of recordLogs over the whole run, across every demo screen object.
  static inline int recordedLogs = 0;

  void Start() override;
  void Update() override;
  void OnDisable() override;

  void recordLogs();
  void showAd(int temp);
  void showBannerAd();
  void crosspromotionButton();
  void showRewardedVideoAd();
  void rewardUser();
  void rateUs();
  void moreApps();

  static void Describe(ClassBuilder<DemoScript>& c);

 private:
  int temp = 0;
  RewardEvent::SubscriptionId subscription = 0;
};
