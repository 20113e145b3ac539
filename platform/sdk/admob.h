// Simulated AdMob SDK (interstitials, the single rewarded-video object, banners) in the shape of
// its C# API. Events are raised on the AdMob thread; objects are created with std::make_shared.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/sdk/sdk_event.h"

namespace admob {

struct EventArgs {};

struct AdFailedToLoadEventArgs {
  std::string Message;
};

struct Reward {
  std::string Type;
  double Amount = 0;
};

enum class AdapterState { NotReady, Ready };

struct InitializationStatus {
  std::map<std::string, AdapterState> AdapterStatusMap;
};

class MobileAds {
 public:
  // The completion handler is raised on the AdMob thread after the initialisation latency.
  static void Initialize(std::function<void(InitializationStatus)> onComplete);
};

// A default request: no targeting, no extras. Built as `AdRequest::Builder().Build()`.
class AdRequest {
 public:
  class Builder {
   public:
    AdRequest Build() const { return AdRequest(); }
  };
};

struct AdSize {
  int Width = 320;
  int Height = 50;
  static const AdSize Banner;
  static const AdSize MediumRectangle;
  static const AdSize Leaderboard;
};

enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

// The events every AdMob ad object raises on the AdMob thread, each with the object as sender.
template <class Ad>
struct AdEvents {
  SdkEvent<Ad&, const EventArgs&> OnAdLoaded;
  SdkEvent<Ad&, const AdFailedToLoadEventArgs&> OnAdFailedToLoad;
  SdkEvent<Ad&, const EventArgs&> OnAdOpening;
  SdkEvent<Ad&, const EventArgs&> OnAdClosed;
  SdkEvent<Ad&, const EventArgs&> OnAdLeavingApplication;
};

class InterstitialAd : public AdEvents<InterstitialAd>,
                       public std::enable_shared_from_this<InterstitialAd> {
 public:
  explicit InterstitialAd(std::string adUnitId);
  InterstitialAd(const InterstitialAd&) = delete;
  InterstitialAd& operator=(const InterstitialAd&) = delete;

  // A new load abandons one still in progress on this object.
  void LoadAd(const AdRequest& request);
  bool IsLoaded();
  // Shows the loaded ad; does nothing when none is loaded.
  void Show();
  // Drops a pending load and takes the ad off screen without callbacks.
  void Destroy();
  const std::string& AdUnitId() const { return adUnitId; }

  struct State;

 private:
  std::string adUnitId;
  std::shared_ptr<State> state;
};

class RewardBasedVideoAd : public AdEvents<RewardBasedVideoAd> {
 public:
  // The SDK's one rewarded-video object. Its handlers are dropped when the SDKs stop.
  static RewardBasedVideoAd& Instance();
  RewardBasedVideoAd(const RewardBasedVideoAd&) = delete;
  RewardBasedVideoAd& operator=(const RewardBasedVideoAd&) = delete;

  // A new load abandons one still in progress.
  void LoadAd(const AdRequest& request, const std::string& adUnitId);
  bool IsLoaded();
  void Show();

  // Besides the events of every ad object.
  SdkEvent<RewardBasedVideoAd&, const EventArgs&> OnAdStarted;
  SdkEvent<RewardBasedVideoAd&, const Reward&> OnAdRewarded;
  SdkEvent<RewardBasedVideoAd&, const EventArgs&> OnAdCompleted;

  struct State;

 private:
  friend struct RewardBasedVideoAdReset;
  RewardBasedVideoAd();
  std::shared_ptr<State> state;
};

class BannerView : public AdEvents<BannerView>, public std::enable_shared_from_this<BannerView> {
 public:
  BannerView(std::string adUnitId, AdSize size, AdPosition position);
  BannerView(const BannerView&) = delete;
  BannerView& operator=(const BannerView&) = delete;

  void LoadAd(const AdRequest& request);
  // Shows the banner if it has loaded; it stays until Hide or Destroy.
  void Show();
  void Hide();
  void Destroy();
  bool IsLoaded();
  bool IsVisible();
  const std::string& AdUnitId() const { return adUnitId; }
  AdSize Size() const { return size; }
  AdPosition Position() const { return position; }

  struct State;

 private:
  std::string adUnitId;
  AdSize size;
  AdPosition position;
  std::shared_ptr<State> state;
};

}  // namespace admob
