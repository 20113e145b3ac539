// Simulated Facebook Audience Network SDK: interstitial and rewarded-video objects whose
// delegate callbacks are raised on the Audience Network thread. Create them with std::make_shared.
#pragma once

#include <memory>
#include <string>

#include "platform/sdk/sdk_event.h"

class GameObject;

namespace audience {

// What both kinds of ad share: the placement it was made for, its tie to a scene object, and
// whether it holds a loaded ad. Made with std::make_shared and never copied.
class AdObject {
 public:
  AdObject(const AdObject&) = delete;
  AdObject& operator=(const AdObject&) = delete;

  // Ties the ad to a scene object, as the real SDK needs for its callbacks.
  void Register(const GameObject& gameObject);
  // Loaded, not yet shown and not disposed.
  bool IsValid();
  bool IsRegistered();
  const std::string& PlacementId() const { return placementId; }

  struct State;

 protected:
  explicit AdObject(std::string placementId);
  ~AdObject();
  // Drops a pending load and the ad on screen; the object loads and shows nothing more.
  void Kill();

  std::string placementId;
  std::shared_ptr<State> state;
};

class InterstitialAd : public AdObject, public std::enable_shared_from_this<InterstitialAd> {
 public:
  explicit InterstitialAd(std::string placementId) : AdObject(std::move(placementId)) {}

  // A new load abandons one still in progress on this object.
  void LoadAd();
  // Returns false, showing nothing, when the ad is not valid.
  bool Show();
  // Drops callbacks, a pending load and the ad on screen; the object is dead afterwards.
  void Dispose();

  SdkEvent<> InterstitialAdDidLoad;
  SdkEvent<const std::string&> InterstitialAdDidFailWithError;
  SdkEvent<> InterstitialAdWillLogImpression;
  SdkEvent<> InterstitialAdDidClick;
  SdkEvent<> InterstitialAdDidClose;
  SdkEvent<> InterstitialAdActivityDestroyed;
};

// Callback order of one shown video: WillLogImpression, [DidClick], then DidSucceed (finished)
// or DidFail (skipped) or neither (closed early), then DidClose; or ActivityDestroyed alone.
class RewardedVideoAd : public AdObject, public std::enable_shared_from_this<RewardedVideoAd> {
 public:
  explicit RewardedVideoAd(std::string placementId) : AdObject(std::move(placementId)) {}

  // Loads, shows and disposes as InterstitialAd does.
  void LoadAd();
  bool Show();
  void Dispose();

  SdkEvent<> RewardedVideoAdDidLoad;
  SdkEvent<const std::string&> RewardedVideoAdDidFailWithError;
  SdkEvent<> RewardedVideoAdWillLogImpression;
  SdkEvent<> RewardedVideoAdDidClick;
  SdkEvent<> RewardedVideoAdDidSucceed;  // server-side reward validation passed
  SdkEvent<> RewardedVideoAdDidFail;     // server-side reward validation failed
  SdkEvent<> RewardedVideoAdDidClose;
  SdkEvent<> RewardedVideoAdActivityDestroyed;
};

}  // namespace audience
