// The ad manager: the one door to the four ad networks (interstitial waterfalls, rewarded
// videos, the banner), the engagement dialogs and links, and event logging. SDK callbacks
// arrive on the SDKs' threads and are handed to the main loop, where all of its state lives.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ads/ads_records.h"
#include "ads/ads_status.h"
#include "ads/reward_event.h"
#include "core/interstitials.h"
#include "platform/object/component.h"
#include "platform/sdk/adcolony.h"
#include "platform/sdk/admob.h"
#include "platform/sdk/audience.h"
#include "platform/sdk/lumen.h"

DECLARE_ENUM_NAMES(admob::AdPosition, {{admob::AdPosition::Top, "Top"},
                                       {admob::AdPosition::Bottom, "Bottom"},
                                       {admob::AdPosition::TopLeft, "TopLeft"},
                                       {admob::AdPosition::TopRight, "TopRight"},
                                       {admob::AdPosition::BottomLeft, "BottomLeft"},
                                       {admob::AdPosition::BottomRight, "BottomRight"},
                                       {admob::AdPosition::Center, "Center"}});

class AdsManager : public Interstitials, public lumen::ILumenListener {
  COMPONENT(AdsManager)
 public:
  using rewardedAdShown = RewardEvent::Handler;

  static void Describe(ClassBuilder<AdsManager>& c);

  static inline Ref<AdsManager> Instance;
  // Raised on the main loop once per earned reward. Subscribing is safe from any thread.
  static inline RewardEvent OnRewardedAdShown;
  // Developer switch: log every waterfall walk on one line.
  static inline bool trace = false;
  // Every trace line begins with this.
  static constexpr const char* kTracePrefix = "QX Ads Trace : ";

  // --- editor configuration, never written by code ---
  std::string AppleStoreAppId;
  admob::AdPosition GeneralAdmobBannerAdPostion = admob::AdPosition::Bottom;
  AdIds AndroidAdIds = {"ca-app-pub-3940256099942544/6300978111",
                        "ca-app-pub-3940256099942544/1033173712",
                        "ca-app-pub-3940256099942544/5224354917",
                        "3581455",
                        "IMG_16_9_APP_INSTALL#1587231908212372_1587232304879001",
                        "VID_HD_16_9_46S_APP_INSTALL#1587231908212372_1587232478212317",
                        "app7a3c1c4b0e8f4d2a91",
                        "vz5f1d2e8c6b3a4c0d9e",
                        "vz9b8e7d6c5a4f3e2d1c"};
  AdIds iOSAdIds;
  AdsDisplayProperties LevelOver;
  AdsDisplayProperties LevelPause;
  AdsDisplayProperties BackToMenu;
  AdsDisplayProperties OtherAreas;
  RewardedAds rewardedAds;
  bool EnableTestMode = true;

  // --- build settings ---
  std::string StoreWebAddress = "https://play.google.com";
  // Publisher table columns, in the order "com.tavrick.", "com.quorin.", "com.nb.".
  std::array<std::string, 3> PublisherStoreNames = {"Tavrick+Games", "Quorin+Studios", "NB+Games"};
  std::array<std::string, 3> PublisherPrivacyPages = {"https://www.tavrickgames.com/privacy-policy",
                                                      "https://www.quorinstudios.com/privacy",
                                                      "https://www.nbgames.net/privacy-policy"};
  std::string AdmobTestInterstitialId = "ca-app-pub-3940256099942544/1033173712";
  std::string AdmobTestBannerId = "ca-app-pub-3940256099942544/6300978111";
  std::string AdmobTestRewardedId = "ca-app-pub-3940256099942544/5224354917";

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // What the manager knows of every adapter, walk and the banner (read by the debugger).
  const AdsStatus& Status() const { return status; }

  // The adapters one by one, for the mediation debugger: a load request, or a show outside any
  // waterfall. Lumen has no loader (its SDK loads by itself): false, nothing done.
  bool LoadAdapter(AdNetwork network, AdFormat format);
  void ShowAdapter(AdNetwork network, AdFormat format);

  // --- interstitial placements ---
  void ShowGameOverAd() override;
  void ShowLevelPauseAd() override;
  void ShowBackToMenuAd() override;
  void ShowOtherAreasAd();
  bool DisplayFirstPriortyAd(AdsDisplayProperties p) { return Display(p.FirstPriority); }
  bool DisplaySecondPriortyAd(AdsDisplayProperties p) { return Display(p.SecondPriority); }
  bool DisplayThirdPriortyAd(AdsDisplayProperties p) { return Display(p.ThirdPriority); }
  bool DisplayFourthPriortyAd(AdsDisplayProperties p) { return Display(p.FourthPriority); }
  bool DisplayFifthPriortyAd(AdsDisplayProperties p) { return Display(p.FifthPriority); }
  void LoadFacebookInterstitial();
  bool ShowFacebookInterstitial();

  // --- rewarded videos ---
  void ShowRewardedAd();
  bool DisplayFirstRewardedAd(RewardedAds ads) { return Display(ads.FirstPriority); }
  bool DisplaySecondRewardedAd(RewardedAds ads) { return Display(ads.SecondPriority); }
  bool DisplayThirdRewardedAd(RewardedAds ads) { return Display(ads.ThirdPriority); }
  bool DisplayFourthRewardedAd(RewardedAds ads) { return Display(ads.ForuthPriority); }
  bool DisplayFifthRewardedAd(RewardedAds ads) { return Display(ads.FifthPriority); }
  bool ShowAdmobRewardedAd();

  // --- banner ---
  void ShowAdmobBannerAd();
  void DestoryAdmobBannerAd();

  // --- dialogs and links ---
  void ShowConsetDialoug();
  void ShowRateDialoug();
  void ShowExitMenu();
  void NoInternetConnection();
  void OpenMoreApps();
  std::string PrivacyPolicy();

  // --- event logging ---
  void LumenLogs(std::string logName);
  void LumenLogs(std::string logName, std::string logDiscription, int number);
  void LogFacebookAnalytics(std::string appEventName, std::string _description);

  // Lumen listener: called on the Lumen thread, handled on the main loop.
  void OnLumenAdsReady(const std::string& placementId) override;
  void OnLumenAdsDidError(const std::string& message) override;
  void OnLumenAdsDidStart(const std::string& placementId) override;
  void OnLumenAdsDidFinish(const std::string& placementId, lumen::ShowResult result) override;

 private:
  using InterstitialPriority = AdsDisplayProperties::AdPriority;
  using RewardedPriority = RewardedAds::AdPriority;

  // Creation and start-up.
  void AdsEssentials();
  void SelectIDsPlatform();
  void RemoveWhiteSpaces();
  void AdInit();
  void InitFacebookSDK();
  void InitCallback();
  void OnHideLumen(bool isGameShown);
  void ConfigureAdColonyAd();
  void OverridedAdColonyMethords();
  bool NetworkReachable() const;

  // Hands an SDK callback to the main loop; it runs there only while that manager lives.
  static void OnMainLoop(Ref<AdsManager> target, std::function<void(AdsManager&)> work);

  // The trace: one line with the engine time and frame, when the developer switch is on.
  void Trace(std::string_view line) const;
  double Now() const;
  AdapterStatus& StatusOf(AdNetwork network, AdFormat format) { return status.Of(network, format); }
  // A walk whose last slot asked for a show waits for the SDK's show event to confirm it.
  struct PendingWalk {
    WalkRecord record;
    AdNetwork network = AdNetwork::Admob;
    AdFormat format = AdFormat::Interstitial;
  };
  // Walks the five slots of `record` through their dispatchers; true when one showed an ad.
  template <class Record, class Priority>
  bool Walk(const char* placement, const Record& record, Priority Record::*const* slots,
            bool (AdsManager::*const* dispatch)(Record), AdFormat format);
  void FinishWalk(WalkRecord record);
  // The SDK confirmed (or refused) the show a pending walk asked for.
  void ConfirmShow(AdNetwork network, AdFormat format);
  void FailShow(AdNetwork network, AdFormat format, const std::string& reason);
  void ExpireUnconfirmedShows();

  // Rewards: each showing of a rewarded-capable ad pays at most once.
  struct RewardShowing {
    bool open = false;
    bool rewarded = false;
  };
  void OpenRewardShowing(AdNetwork network);
  void GrantReward(AdNetwork network, std::string_view source);
  void CloseRewardShowing(AdNetwork network);
  // A load or fail callback from an ad object the manager has replaced since: ignored.
  void IgnoreReplaced(std::string_view what);
  void BannerDecision(std::string decision);

  // Interstitial adapters.
  void RunPlacement(const char* placement, const AdsDisplayProperties& properties);
  // A slot's network shows what it holds; a slot with no adapter (Tappx) shows nothing.
  bool Display(InterstitialPriority priority);
  bool Display(RewardedPriority priority);
  // Shows what the adapter of `network` holds for `format` (interstitial or rewarded).
  bool ShowLoaded(AdNetwork network, AdFormat format);
  bool ShowAdmobInterstitialAd();
  void RequestAdmobInterstitialAd();
  bool ShowLumenAds();
  bool ShowSimpleAdColonyAd();
  void RequestSimpleAdColonyInterstitial();
  void ShowHeldAdColonyAd(AdFormat format);
  AdFormat AdColonyFormatOf(const std::string& zone) const;
  AdFormat AdColonyShownFormat(const adcolony::InterstitialAdPtr& ad) const;
  void HandleLumenAdsReady(const std::string& placementId);
  void HandleLumenAdsDidFinish(const std::string& placementId, lumen::ShowResult result);

  // Rewarded adapters.
  bool ShowLumenRewardedAd();
  bool ShowAdColonyRewardedAd();
  void RequestRewardedAdColonyInterstitial();
  bool ShowFacebookRewardedVideoAd();
  void LoadFacebookRewardedAd();
  void RequestAdmobRewardedAd();
  // The SDK's sender and event arguments are handed on as received; neither is read.
  void HandleRewardBasedVideoRewarded(const admob::RewardBasedVideoAd* sender,
                                      const admob::Reward& reward);
  void HandleFacebookRewardedClosed(const audience::RewardedVideoAd* closed);
  void HandleFacebookRewardedActivityDestroyed(const audience::RewardedVideoAd* destroyed);
  void ShowRewardedNotAvailable();

  // Banner.
  void RequestAdmobBanner();
  void HandleOnAdLoaded(const admob::BannerView* sender, const admob::EventArgs& args);
  void HandleOnAdFailedToLoad(const admob::BannerView* sender,
                              const admob::AdFailedToLoadEventArgs& args);

  // Replaced ad objects still on screen, released once they close.
  void ReleaseOnScreenAdmobInterstitial(const admob::InterstitialAd* closed);
  void ReleaseOnScreenFacebookInterstitial(const audience::InterstitialAd* closed);
  void ReleaseOnScreenFacebookRewarded(const audience::RewardedVideoAd* closed);

  bool duplicate = false;
  bool lumenListening = false;
  Ref<AdsManager> self;

  // --- working state ---
  std::string ProductName;
  std::string PackageName;
  std::string AdmobBannerId;
  std::string AdmobInterstitialId;
  std::string AdmobRewardedId;
  std::string LumenAdId;
  std::string FacebookInterstitalId;
  std::string FacebookRewardedId;
  std::string AdColonyAppId;
  std::string AdColonySimpleZone;
  std::string AdColonyRewardedZone;
  std::string ProductVersion;
  std::vector<std::string> PrivacyLinks;
  std::vector<std::string> MoreAppsLinks;
  std::string MoreAppsLink;
  std::string PrivacyPolicyLink;
  bool DisplayExitDialoug = false;

  std::shared_ptr<admob::InterstitialAd> Interstitial;
  std::optional<admob::AdRequest> InterstitialRequest;
  std::vector<std::shared_ptr<admob::InterstitialAd>> admobInterstitialsOnScreen;

  std::shared_ptr<admob::BannerView> bannerView;
  std::optional<admob::AdRequest> GBannerRequest;
  bool AdmobBannerHasLoaded = false;
  // The view last shown, kept on screen until a newer one is shown in its place.
  std::shared_ptr<admob::BannerView> bannerOnScreen;

  std::optional<admob::AdRequest> RewarededRequest;
  admob::RewardBasedVideoAd* RewardBasedVideo = nullptr;

  std::string LumenSimpleVideoAd = "video";
  std::string LumenRewardedVideoAd = "rewardedVideo";
  bool isLoadedLumenSimpleVideoAd = false;
  bool isLoadedLumenRewardedVideoAd = false;

  std::shared_ptr<audience::InterstitialAd> FacebookInterstitialAd;
  bool IsFacebookInterstitialAdLoaded = false;
  std::vector<std::shared_ptr<audience::InterstitialAd>> facebookInterstitialsOnScreen;

  std::shared_ptr<audience::RewardedVideoAd> FacebookRewardedVideoAd;
  bool IsFacebookRewardedAdLoaded = false;
  bool CloseFacebookRewardedAd = false;
  std::vector<std::shared_ptr<audience::RewardedVideoAd>> facebookRewardedOnScreen;

  adcolony::InterstitialAdPtr _ad;
  // When the held AdColony ad expired, if it did (it stays held until the next delivery).
  std::optional<double> heldAdExpiredAt;

  AdsStatus status;
  std::vector<PendingWalk> pendingWalks;
  std::array<RewardShowing, 4> rewardShowings;
  adcolony::InterstitialAdPtr adColonyShowing;
  AdFormat adColonyShowingFormat = AdFormat::Interstitial;
};
