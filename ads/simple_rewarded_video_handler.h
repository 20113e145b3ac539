// Ties one rewarded button of a screen to that screen's reward: the button starts a video
// under an action name, and a reward raised while that action is pending calls the bound
// operations once.
#pragma once

#include <optional>
#include <string>

#include "ads/action_list.h"
#include "ads/reward_event.h"
#include "platform/object/component.h"

class SimpleRewardedVideoHandler : public Component {
  COMPONENT(SimpleRewardedVideoHandler)
 public:
  static void Describe(ClassBuilder<SimpleRewardedVideoHandler>& c);

  std::string CurrentRewardedVideoAction;
  // Unset differs from the empty string: an unset action matches no handler.
  std::optional<std::string> ButtonClickedAction;
  ActionList RewardedAction;

  void OnEnable() override;
  void OnDisable() override;

  void ShowRewardedVideo(std::string temp);
  void AdsManager_OnRewardedAdShown();

 private:
  RewardEvent::SubscriptionId subscription = 0;
};
