// Simulated AdColony SDK: zones configured once, interstitial requests answered through static
// events on the AdColony thread. The first configured zone serves interstitials, later ones
// are rewarded zones (they grant rewards).
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "platform/sdk/sdk_event.h"

namespace adcolony {

enum class AdOrientationType {
  AdColonyOrientationPortrait,
  AdColonyOrientationLandscape,
  AdColonyOrientationAll
};

struct AppOptions {
  std::string UserId;
  AdOrientationType AdOrientation = AdOrientationType::AdColonyOrientationAll;
  bool GdprRequired = false;
  std::string GdprConsentString;
};

struct AdOptions {
  bool ShowPrePopup = false;
  bool ShowPostPopup = false;
};

// A delivered ad. The SDK keeps its own record; this object is what the events carry.
class InterstitialAd {
 public:
  InterstitialAd(std::string id, std::string zoneId)
      : Id(std::move(id)), ZoneId(std::move(zoneId)) {}
  const std::string Id;
  const std::string ZoneId;
  bool Expired() const { return expired.load(); }

 private:
  friend struct AdsSimulator;
  std::atomic<bool> expired = false;
};

using InterstitialAdPtr = std::shared_ptr<InterstitialAd>;

struct Zone {
  std::string Identifier;
  bool Rewarded = false;
};

class Ads {
 public:
  // Raises OnConfigurationCompleted after the initialisation latency; requests may be made at
  // once. A second call replaces the zones.
  static void Configure(const std::string& appId, const AppOptions& options,
                        const std::vector<std::string>& zoneIds);
  // Answered after a latency by OnRequestInterstitial or OnRequestInterstitialFailedWithZone.
  // A zone that was not configured never fills.
  static void RequestInterstitialAd(const std::string& zoneId,
                                    const AdOptions* adOptions = nullptr);
  // Shows a delivered ad once; an expired or already shown ad is not shown.
  static void ShowAd(const InterstitialAdPtr& ad);
  static std::string AppId();
  static AppOptions Options();
  static std::vector<std::string> ZoneIds();

  static SdkEvent<const std::vector<Zone>&> OnConfigurationCompleted;
  static SdkEvent<const InterstitialAdPtr&> OnRequestInterstitial;
  static SdkEvent<const std::string&> OnRequestInterstitialFailedWithZone;
  static SdkEvent<const InterstitialAdPtr&> OnOpened;
  static SdkEvent<const InterstitialAdPtr&> OnClosed;
  static SdkEvent<const InterstitialAdPtr&> OnExpiring;
  static SdkEvent<const InterstitialAdPtr&> OnClicked;
  // zone identifier, success, reward name, reward amount
  static SdkEvent<const std::string&, bool, const std::string&, int> OnRewardGranted;
};

}  // namespace adcolony
