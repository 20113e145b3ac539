// Simulated Facebook Audience Network SDK: interstitial and rewarded-video objects whose
// delegate callbacks are raised on the Audience Network thread. Create them with std::make_shared.
#pragma once

#include <memory>
#include <string>

#include "platform/sdk/sdk_event.h"

class GameObject;

namespace audience {

class InterstitialAd : public std::enable_shared_from_this<InterstitialAd> {
 public:
  explicit InterstitialAd(std::string placementId);
  InterstitialAd(const InterstitialAd&) = delete;
  InterstitialAd& operator=(const InterstitialAd&) = delete;

  // Ties the ad to a scene object, as the real SDK needs for its callbacks.
  void Register(const GameObject& gameObject);
  // A new load abandons one still in progress on this object.
  void LoadAd();
  // Loaded, not yet shown and not disposed.
  bool IsValid();
  // Returns false, showing nothing, when the ad is not valid.
  bool Show();
  // Drops callbacks, a pending load and the ad on screen; the object is dead afterwards.
  void Dispose();
  bool IsRegistered();
  const std::string& PlacementId() const { return placementId; }

  SdkEvent<> InterstitialAdDidLoad;
  SdkEvent<const std::string&> InterstitialAdDidFailWithError;
  SdkEvent<> InterstitialAdWillLogImpression;
  SdkEvent<> InterstitialAdDidClick;
  SdkEvent<> InterstitialAdDidClose;
  SdkEvent<> InterstitialAdActivityDestroyed;

  struct State;

 private:
  std::string placementId;
  std::shared_ptr<State> state;
};

// Callback order of one shown video: WillLogImpression, [DidClick], then DidSucceed (finished)
// or DidFail (skipped) or neither (closed early), then DidClose; or ActivityDestroyed alone.
class RewardedVideoAd : public std::enable_shared_from_this<RewardedVideoAd> {
 public:
  explicit RewardedVideoAd(std::string placementId);
  RewardedVideoAd(const RewardedVideoAd&) = delete;
  RewardedVideoAd& operator=(const RewardedVideoAd&) = delete;

  void Register(const GameObject& gameObject);
  void LoadAd();
  bool IsValid();
  bool Show();
  void Dispose();
  bool IsRegistered();
  const std::string& PlacementId() const { return placementId; }

  SdkEvent<> RewardedVideoAdDidLoad;
  SdkEvent<const std::string&> RewardedVideoAdDidFailWithError;
  SdkEvent<> RewardedVideoAdWillLogImpression;
  SdkEvent<> RewardedVideoAdDidClick;
  SdkEvent<> RewardedVideoAdDidSucceed;  // server-side reward validation passed
  SdkEvent<> RewardedVideoAdDidFail;     // server-side reward validation failed
  SdkEvent<> RewardedVideoAdDidClose;
  SdkEvent<> RewardedVideoAdActivityDestroyed;

  struct State;

 private:
  std::string placementId;
  std::shared_ptr<State> state;
};

}  // namespace audience
