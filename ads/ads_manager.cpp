#include "ads/ads_manager.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <utility>

#include "platform/app/application.h"
#include "platform/app/main_queue.h"
#include "platform/log/log.h"
#include "platform/object/game_object.h"
#include "platform/packages/native_popup.h"
#include "platform/prefs/prefs.h"
#include "platform/sdk/analytics.h"
#include "platform/sdk/sdk_hub.h"
#include "platform/sdk/social.h"
#include "platform/time/time.h"

REGISTER_CLASS(AdsManager);

namespace {

constexpr const char* kSlotOrdinals[5] = {"1st", "2nd", "3rd", "4th", "5th"};

// Text searched for in the application identifier, in table order.
constexpr const char* kPublisherMarkers[3] = {"com.tavrick.", "com.quorin.", "com.nb."};

constexpr AdsDisplayProperties::AdPriority AdsDisplayProperties::*kInterstitialSlots[5] = {
    &AdsDisplayProperties::FirstPriority, &AdsDisplayProperties::SecondPriority,
    &AdsDisplayProperties::ThirdPriority, &AdsDisplayProperties::FourthPriority,
    &AdsDisplayProperties::FifthPriority};

constexpr RewardedAds::AdPriority RewardedAds::*kRewardedSlots[5] = {
    &RewardedAds::FirstPriority, &RewardedAds::SecondPriority, &RewardedAds::ThirdPriority,
    &RewardedAds::ForuthPriority, &RewardedAds::FifthPriority};

std::string Trim(const std::string& text) {
  constexpr const char* kBlanks = " \t\n\r\f\v";
  size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string::npos) return {};
  size_t last = text.find_last_not_of(kBlanks);
  return text.substr(first, last - first + 1);
}

template <class E>
std::string SlotName(E priority) {
  std::string_view name = EnumName(priority);
  return name == "?" ? std::to_string(static_cast<int>(priority)) : std::string(name);
}

// Values 0 to 3 name a network in both numberings; Tappx and anything else have no adapter.
template <class E>
bool HasAdapter(E priority) {
  int value = static_cast<int>(priority);
  return value >= 0 && value <= 3;
}

// One line per waterfall walk for the developer trace: each slot asked and the outcome.
class WaterfallTrace {
 public:
  explicit WaterfallTrace(const char* placement) {
    if (AdsManager::trace) line = fmt::format("{}{}:", AdsManager::kTracePrefix, placement);
  }
  template <class E>
  void Slot(int index, E priority, bool shown) {
    if (!AdsManager::trace) return;
    const char* answer = shown ? "shown" : HasAdapter(priority) ? "not loaded" : "no adapter";
    line += fmt::format(" [{} {} {}]", index + 1, SlotName(priority), answer);
  }
  void Finish(std::string_view result) {
    if (AdsManager::trace) Debug::Log(line + " -> " + std::string(result));
  }

 private:
  std::string line;
};

void OpenLink(const std::string& link, const char* what) {
  if (link.empty()) {
    Debug::LogWarning(
        fmt::format("QX Ads Manager : the {} link is empty; nothing was opened", what));
    return;
  }
  Application::OpenURL(link);
}

template <class T>
bool Holds(const std::vector<std::shared_ptr<T>>& list, const std::shared_ptr<T>& item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

// Takes the object out of the list; empty when it was not there.
template <class T>
std::shared_ptr<T> TakeFrom(std::vector<std::shared_ptr<T>>& list, const T* key) {
  auto found =
      std::find_if(list.begin(), list.end(), [key](const auto& ad) { return ad.get() == key; });
  if (found == list.end()) return nullptr;
  std::shared_ptr<T> taken = std::move(*found);
  list.erase(found);
  return taken;
}

}  // namespace

void AdsManager::Describe(ClassBuilder<AdsManager>& c) {
  c.InstanceSlot("Instance", &AdsManager::Instance);
  c.Static("trace", &AdsManager::trace);

  c.Field("AppleStoreAppId", &AdsManager::AppleStoreAppId)
      .Field("GeneralAdmobBannerAdPostion", &AdsManager::GeneralAdmobBannerAdPostion)
      .Field("AndroidAdIds", &AdsManager::AndroidAdIds)
      .Field("iOSAdIds", &AdsManager::iOSAdIds)
      .Field("LevelOver", &AdsManager::LevelOver)
      .Field("LevelPause", &AdsManager::LevelPause)
      .Field("BackToMenu", &AdsManager::BackToMenu)
      .Field("OtherAreas", &AdsManager::OtherAreas)
      .Field("rewardedAds", &AdsManager::rewardedAds)
      .Field("EnableTestMode", &AdsManager::EnableTestMode)
      .Field("StoreWebAddress", &AdsManager::StoreWebAddress)
      .Field("PublisherStoreNames", &AdsManager::PublisherStoreNames)
      .Field("PublisherPrivacyPages", &AdsManager::PublisherPrivacyPages)
      .Field("AdmobTestInterstitialId", &AdsManager::AdmobTestInterstitialId)
      .Field("AdmobTestBannerId", &AdsManager::AdmobTestBannerId)
      .Field("AdmobTestRewardedId", &AdsManager::AdmobTestRewardedId);

  // Working state: readable by the scenario runner, never accepted from a config file.
  auto state = [&c](std::string name, auto member) {
    c.Field(std::move(name), member);
    c.info.fields.back().configurable = false;
  };
  state("ProductName", &AdsManager::ProductName);
  state("PackageName", &AdsManager::PackageName);
  state("AdmobBannerId", &AdsManager::AdmobBannerId);
  state("AdmobInterstitialId", &AdsManager::AdmobInterstitialId);
  state("AdmobRewardedId", &AdsManager::AdmobRewardedId);
  state("LumenAdId", &AdsManager::LumenAdId);
  state("FacebookInterstitalId", &AdsManager::FacebookInterstitalId);
  state("FacebookRewardedId", &AdsManager::FacebookRewardedId);
  state("AdColonyAppId", &AdsManager::AdColonyAppId);
  state("AdColonySimpleZone", &AdsManager::AdColonySimpleZone);
  state("AdColonyRewardedZone", &AdsManager::AdColonyRewardedZone);
  state("ProductVersion", &AdsManager::ProductVersion);
  state("PrivacyLinks", &AdsManager::PrivacyLinks);
  state("MoreAppsLinks", &AdsManager::MoreAppsLinks);
  state("MoreAppsLink", &AdsManager::MoreAppsLink);
  state("PrivacyPolicyLink", &AdsManager::PrivacyPolicyLink);
  state("DisplayExitDialoug", &AdsManager::DisplayExitDialoug);
  state("AdmobBannerHasLoaded", &AdsManager::AdmobBannerHasLoaded);
  state("LumenSimpleVideoAd", &AdsManager::LumenSimpleVideoAd);
  state("LumenRewardedVideoAd", &AdsManager::LumenRewardedVideoAd);
  state("isLoadedLumenSimpleVideoAd", &AdsManager::isLoadedLumenSimpleVideoAd);
  state("isLoadedLumenRewardedVideoAd", &AdsManager::isLoadedLumenRewardedVideoAd);
  state("IsFacebookInterstitialAdLoaded", &AdsManager::IsFacebookInterstitialAdLoaded);
  state("IsFacebookRewardedAdLoaded", &AdsManager::IsFacebookRewardedAdLoaded);
  state("CloseFacebookRewardedAd", &AdsManager::CloseFacebookRewardedAd);

  c.Method("ShowGameOverAd", &AdsManager::ShowGameOverAd)
      .Method("ShowLevelPauseAd", &AdsManager::ShowLevelPauseAd)
      .Method("ShowBackToMenuAd", &AdsManager::ShowBackToMenuAd)
      .Method("ShowOtherAreasAd", &AdsManager::ShowOtherAreasAd)
      .Method("DisplayFirstPriortyAd", &AdsManager::DisplayFirstPriortyAd)
      .Method("DisplaySecondPriortyAd", &AdsManager::DisplaySecondPriortyAd)
      .Method("DisplayThirdPriortyAd", &AdsManager::DisplayThirdPriortyAd)
      .Method("DisplayFourthPriortyAd", &AdsManager::DisplayFourthPriortyAd)
      .Method("DisplayFifthPriortyAd", &AdsManager::DisplayFifthPriortyAd)
      .Method("LoadFacebookInterstitial", &AdsManager::LoadFacebookInterstitial)
      .Method("ShowFacebookInterstitial", &AdsManager::ShowFacebookInterstitial)
      .Method("ShowRewardedAd", &AdsManager::ShowRewardedAd)
      .Method("DisplayFirstRewardedAd", &AdsManager::DisplayFirstRewardedAd)
      .Method("DisplaySecondRewardedAd", &AdsManager::DisplaySecondRewardedAd)
      .Method("DisplayThirdRewardedAd", &AdsManager::DisplayThirdRewardedAd)
      .Method("DisplayFourthRewardedAd", &AdsManager::DisplayFourthRewardedAd)
      .Method("DisplayFifthRewardedAd", &AdsManager::DisplayFifthRewardedAd)
      .Method("ShowAdmobRewardedAd", &AdsManager::ShowAdmobRewardedAd)
      .Method("ShowAdmobBannerAd", &AdsManager::ShowAdmobBannerAd)
      .Method("DestoryAdmobBannerAd", &AdsManager::DestoryAdmobBannerAd)
      .Method("ShowConsetDialoug", &AdsManager::ShowConsetDialoug)
      .Method("ShowRateDialoug", &AdsManager::ShowRateDialoug)
      .Method("ShowExitMenu", &AdsManager::ShowExitMenu)
      .Method("NoInternetConnection", &AdsManager::NoInternetConnection)
      .Method("OpenMoreApps", &AdsManager::OpenMoreApps)
      .Method("PrivacyPolicy", &AdsManager::PrivacyPolicy)
      // Both overloads share the name; a call or binding picks one by its argument count.
      .Method("LumenLogs", static_cast<void (AdsManager::*)(std::string)>(&AdsManager::LumenLogs))
      .Method("LumenLogs", static_cast<void (AdsManager::*)(std::string, std::string, int)>(
                               &AdsManager::LumenLogs))
      .Method("LogFacebookAnalytics", &AdsManager::LogFacebookAnalytics);
}

// ---------------------------------------------------------------- creation and start-up

void AdsManager::Awake() {
  self = Ref<AdsManager>(this);
  if (Instance) {
    // A scene carrying a manager was loaded again: the copy leaves before touching any SDK,
    // dialog or engine setting.
    duplicate = true;
    Destroy(gameObject());
    return;
  }
  Instance = this;
  DontDestroyOnLoad(gameObject());
  AdsEssentials();
  ShowConsetDialoug();
}

void AdsManager::Start() {
  if (duplicate) return;
  SelectIDsPlatform();
}

void AdsManager::OnDestroy() {
  // Stopped SDKs have already dropped every listener.
  if (lumenListening && SdkHub::Running()) lumen::Lumen::RemoveListener(this);
  lumenListening = false;
}

void AdsManager::AdsEssentials() {
  ProductName = Application::productName;
  PackageName = Application::identifier;
  ProductVersion = Application::version;

  MoreAppsLinks.assign(3, {});
  PrivacyLinks.assign(3, {});
  const std::string developerPage = StoreWebAddress + "/store/apps/developer?id=";
  MoreAppsLinks[0] = developerPage + PublisherStoreNames[0] + "&hl=en";
  MoreAppsLinks[1] = developerPage + PublisherStoreNames[1];
  MoreAppsLinks[2] = developerPage + PublisherStoreNames[2];
  for (size_t i = 0; i < PrivacyLinks.size(); ++i) PrivacyLinks[i] = PublisherPrivacyPages[i];

  for (size_t i = 0; i < std::size(kPublisherMarkers); ++i) {
    if (PackageName.find(kPublisherMarkers[i]) != std::string::npos) {
      MoreAppsLink = MoreAppsLinks[i];
      PrivacyPolicyLink = PrivacyLinks[i];
      break;
    }
  }
  Screen::sleepTimeout = SleepTimeout::NeverSleep;
}

void AdsManager::SelectIDsPlatform() {
  AdmobBannerId = AndroidAdIds.AdmobBannerId;
  AdmobInterstitialId = AndroidAdIds.AdmobInterstitalId;
  AdmobRewardedId = AndroidAdIds.AdmobRewardedAdId;
  LumenAdId = AndroidAdIds.LumenAdId;
  FacebookInterstitalId = AndroidAdIds.FacebookInterstitialId;
  FacebookRewardedId = AndroidAdIds.FacebookRewardedId;
  AdColonyAppId = AndroidAdIds.AdColonyAppId;
  AdColonySimpleZone = AndroidAdIds.AdColonySimpleZoneId;
  AdColonyRewardedZone = AndroidAdIds.AdColonyRewardedZoneId;
  if (EnableTestMode) {
    AdmobInterstitialId = AdmobTestInterstitialId;
    AdmobBannerId = AdmobTestBannerId;
    AdmobRewardedId = AdmobTestRewardedId;
  }
  RemoveWhiteSpaces();
  AdInit();
}

void AdsManager::RemoveWhiteSpaces() {
  for (std::string* id :
       {&AdmobBannerId, &AdmobInterstitialId, &AdmobRewardedId, &LumenAdId, &FacebookInterstitalId,
        &FacebookRewardedId, &AdColonyAppId, &AdColonySimpleZone, &AdColonyRewardedZone})
    *id = Trim(*id);
}

void AdsManager::AdInit() {
  admob::MobileAds::Initialize([](admob::InitializationStatus) {});
  InitFacebookSDK();
  RequestAdmobBanner();
  RequestAdmobInterstitialAd();
  RequestAdmobRewardedAd();
  lumen::Lumen::AddListener(this);
  lumenListening = true;
  lumen::Lumen::Initialize(LumenAdId, EnableTestMode);
  ConfigureAdColonyAd();
  LoadFacebookInterstitial();
  LoadFacebookRewardedAd();
}

void AdsManager::OnMainLoop(Ref<AdsManager> target, std::function<void(AdsManager&)> work) {
  MainQueue::Post([target, work = std::move(work)] {
    if (AdsManager* manager = target.get()) work(*manager);
  });
}

bool AdsManager::NetworkReachable() const {
  return Application::internetReachability != NetworkReachability::NotReachable;
}

void AdsManager::InitFacebookSDK() {
  if (social::FB::IsInitialized()) {
    social::FB::ActivateApp();
    return;
  }
  Ref<AdsManager> owner = self;
  social::FB::Init([owner] { OnMainLoop(owner, [](AdsManager& m) { m.InitCallback(); }); },
                   [owner](bool isGameShown) {
                     OnMainLoop(owner,
                                [isGameShown](AdsManager& m) { m.OnHideLumen(isGameShown); });
                   });
}

void AdsManager::InitCallback() {
  if (!social::FB::IsInitialized()) {
    Debug::Log("Failed to Initialize the Facebook SDK");
    return;
  }
  social::FB::ActivateApp();
  Debug::Log("facebook SDK Initialized");
  LogFacebookAnalytics("fb_mobile_activate_app", Application::productName + " Session Started");
}

void AdsManager::OnHideLumen(bool isGameShown) {
  Time::timeScale = isGameShown ? 1.0f : 0.0f;
}

void AdsManager::ConfigureAdColonyAd() {
  adcolony::AppOptions options;
  options.UserId = "foo";
  options.AdOrientation = adcolony::AdOrientationType::AdColonyOrientationLandscape;
  options.GdprRequired = true;
  options.GdprConsentString = "1";
  std::vector<std::string> zones = {AdColonySimpleZone, AdColonyRewardedZone};
  adcolony::Ads::Configure(AdColonyAppId, options, zones);
  OverridedAdColonyMethords();
  RequestSimpleAdColonyInterstitial();
  RequestRewardedAdColonyInterstitial();
}

void AdsManager::OverridedAdColonyMethords() {
  Ref<AdsManager> owner = self;
  adcolony::Ads::OnRequestInterstitial += [owner](const adcolony::InterstitialAdPtr& ad) {
    OnMainLoop(owner, [ad](AdsManager& m) { m._ad = ad; });
  };
  adcolony::Ads::OnExpiring += [owner](const adcolony::InterstitialAdPtr&) {
    OnMainLoop(owner,
               [](AdsManager& m) { adcolony::Ads::RequestInterstitialAd(m.AdColonyRewardedZone); });
  };
  adcolony::Ads::OnRewardGranted += [owner](const std::string&, bool, const std::string&, int) {
    OnMainLoop(owner, [](AdsManager&) { OnRewardedAdShown.Invoke(); });
  };
}

// ---------------------------------------------------------------- interstitial placements

void AdsManager::ShowGameOverAd() {
  RunPlacement("LevelOver", LevelOver);
}
void AdsManager::ShowLevelPauseAd() {
  RunPlacement("LevelPause", LevelPause);
}
void AdsManager::ShowBackToMenuAd() {
  RunPlacement("BackToMenu", BackToMenu);
}
void AdsManager::ShowOtherAreasAd() {
  RunPlacement("OtherAreas", OtherAreas);
}

void AdsManager::RunPlacement(const char* placement, const AdsDisplayProperties& properties) {
  WaterfallTrace walk(placement);
  if (!NetworkReachable()) {
    walk.Finish("offline");
    return;
  }
  using Dispatch = bool (AdsManager::*)(AdsDisplayProperties);
  static constexpr std::array<Dispatch, 5> kDispatch = {
      &AdsManager::DisplayFirstPriortyAd, &AdsManager::DisplaySecondPriortyAd,
      &AdsManager::DisplayThirdPriortyAd, &AdsManager::DisplayFourthPriortyAd,
      &AdsManager::DisplayFifthPriortyAd};
  for (int slot = 0; slot < 5; ++slot) {
    bool shown = (this->*kDispatch[slot])(properties);
    walk.Slot(slot, properties.*kInterstitialSlots[slot], shown);
    if (shown) {
      Debug::Log(fmt::format("QX AD Stuff : {} Priority Ad on Element was sucessfull",
                             kSlotOrdinals[slot]));
      walk.Finish(fmt::format("shown by slot {}", slot + 1));
      return;
    }
  }
  walk.Finish("nothing shown");
}

bool AdsManager::DisplayFirstPriortyAd(AdsDisplayProperties properties) {
  return DisplayInterstitial(properties.FirstPriority);
}
bool AdsManager::DisplaySecondPriortyAd(AdsDisplayProperties properties) {
  return DisplayInterstitial(properties.SecondPriority);
}
bool AdsManager::DisplayThirdPriortyAd(AdsDisplayProperties properties) {
  return DisplayInterstitial(properties.ThirdPriority);
}
bool AdsManager::DisplayFourthPriortyAd(AdsDisplayProperties properties) {
  return DisplayInterstitial(properties.FourthPriority);
}
bool AdsManager::DisplayFifthPriortyAd(AdsDisplayProperties properties) {
  return DisplayInterstitial(properties.FifthPriority);
}

bool AdsManager::DisplayInterstitial(InterstitialPriority priority) {
  switch (priority) {
    case InterstitialPriority::Admob:
      return ShowAdmobInterstitialAd();
    case InterstitialPriority::Lumen:
      return ShowLumenAds();
    case InterstitialPriority::Facebook:
      return ShowFacebookInterstitial();
    case InterstitialPriority::AdColony:
      return ShowSimpleAdColonyAd();
    case InterstitialPriority::Tappx:
      break;
  }
  return false;
}

void AdsManager::RequestAdmobInterstitialAd() {
  // An ad that never reached the screen goes at once; one on screen stays until it closes.
  if (Interstitial && !Holds(admobInterstitialsOnScreen, Interstitial)) Interstitial->Destroy();
  Interstitial = std::make_shared<admob::InterstitialAd>(AdmobInterstitialId);
  Ref<AdsManager> owner = self;
  const admob::InterstitialAd* key = Interstitial.get();
  Interstitial->OnAdClosed += [owner, key](admob::InterstitialAd&, const admob::EventArgs&) {
    OnMainLoop(owner, [key](AdsManager& m) { m.ReleaseOnScreenAdmobInterstitial(key); });
  };
  InterstitialRequest = admob::AdRequest::Builder().Build();
  Interstitial->LoadAd(*InterstitialRequest);
}

bool AdsManager::ShowAdmobInterstitialAd() {
  if (Interstitial && Interstitial->IsLoaded()) {
    Interstitial->Show();
    admobInterstitialsOnScreen.push_back(Interstitial);
    RequestAdmobInterstitialAd();
    return true;
  }
  RequestAdmobInterstitialAd();
  return false;
}

void AdsManager::ReleaseOnScreenAdmobInterstitial(const admob::InterstitialAd* closed) {
  if (auto ad = TakeFrom(admobInterstitialsOnScreen, closed)) ad->Destroy();
}

bool AdsManager::ShowLumenAds() {
  if (!isLoadedLumenSimpleVideoAd) return false;
  lumen::Lumen::Show(LumenSimpleVideoAd);
  isLoadedLumenSimpleVideoAd = false;
  return true;
}

void AdsManager::OnLumenAdsReady(const std::string& placementId) {
  OnMainLoop(self, [placementId](AdsManager& m) { m.HandleLumenAdsReady(placementId); });
}

void AdsManager::OnLumenAdsDidError(const std::string& message) {
  OnMainLoop(self, [message](AdsManager&) {
    Debug::LogError("QX Ads Manager : Lumen Ad has produced an error = " + message);
  });
}

void AdsManager::OnLumenAdsDidStart(const std::string& placementId) {
  OnMainLoop(self, [placementId](AdsManager&) {
    Debug::Log("QX Ads Manager : " + placementId + " Lumen Ad has started");
  });
}

void AdsManager::OnLumenAdsDidFinish(const std::string& placementId, lumen::ShowResult result) {
  OnMainLoop(self, [placementId, result](AdsManager& m) {
    m.HandleLumenAdsDidFinish(placementId, result);
  });
}

void AdsManager::HandleLumenAdsReady(const std::string& placementId) {
  Debug::Log("QX Ads Manager : " + placementId + " Lumen Ad is ready to display");
  if (placementId == LumenRewardedVideoAd) isLoadedLumenRewardedVideoAd = true;
  if (placementId == LumenSimpleVideoAd) isLoadedLumenSimpleVideoAd = true;
}

void AdsManager::HandleLumenAdsDidFinish(const std::string& placementId, lumen::ShowResult result) {
  switch (result) {
    case lumen::ShowResult::Failed:
      Debug::LogError("QX Ads Manager : Lumen Ad Failed Due to some error.");
      break;
    case lumen::ShowResult::Skipped:
      Debug::LogWarning("QX Ads Manager : Lumen Ad was skipped.");
      break;
    case lumen::ShowResult::Finished:
      if (placementId == LumenRewardedVideoAd) {
        Debug::Log("QX Ads Manager : Lumen Ad has finished displaying.");
        OnRewardedAdShown.Invoke();
      }
      break;
  }
}

void AdsManager::LoadFacebookInterstitial() {
  if (FacebookInterstitialAd && !Holds(facebookInterstitialsOnScreen, FacebookInterstitialAd))
    FacebookInterstitialAd->Dispose();
  FacebookInterstitialAd = std::make_shared<audience::InterstitialAd>(FacebookInterstitalId);
  FacebookInterstitialAd->Register(*gameObject());
  Ref<AdsManager> owner = self;
  const audience::InterstitialAd* key = FacebookInterstitialAd.get();
  FacebookInterstitialAd->InterstitialAdDidLoad += [owner] {
    OnMainLoop(owner, [](AdsManager& m) { m.IsFacebookInterstitialAdLoaded = true; });
  };
  auto release = [owner, key] {
    OnMainLoop(owner, [key](AdsManager& m) { m.ReleaseOnScreenFacebookInterstitial(key); });
  };
  FacebookInterstitialAd->InterstitialAdDidClose += release;
  FacebookInterstitialAd->InterstitialAdActivityDestroyed += release;
  FacebookInterstitialAd->LoadAd();
}

bool AdsManager::ShowFacebookInterstitial() {
  if (!IsFacebookInterstitialAdLoaded) {
    LoadFacebookInterstitial();
    return false;
  }
  IsFacebookInterstitialAdLoaded = false;
  FacebookInterstitialAd->Show();
  facebookInterstitialsOnScreen.push_back(FacebookInterstitialAd);
  LoadFacebookInterstitial();
  return true;
}

void AdsManager::ReleaseOnScreenFacebookInterstitial(const audience::InterstitialAd* closed) {
  if (auto ad = TakeFrom(facebookInterstitialsOnScreen, closed)) ad->Dispose();
}

bool AdsManager::ShowSimpleAdColonyAd() {
  if (!_ad) {
    RequestSimpleAdColonyInterstitial();
    return false;
  }
  adcolony::InterstitialAdPtr ad = std::exchange(_ad, nullptr);
  adcolony::Ads::ShowAd(ad);
  RequestSimpleAdColonyInterstitial();
  return true;
}

void AdsManager::RequestSimpleAdColonyInterstitial() {
  adcolony::Ads::RequestInterstitialAd(AdColonySimpleZone);
}

// ---------------------------------------------------------------- rewarded videos

void AdsManager::ShowRewardedAd() {
  WaterfallTrace walk("Rewarded");
  if (!NetworkReachable()) {
    walk.Finish("offline");
    return;
  }
  using Dispatch = bool (AdsManager::*)(RewardedAds);
  static constexpr std::array<Dispatch, 5> kDispatch = {
      &AdsManager::DisplayFirstRewardedAd, &AdsManager::DisplaySecondRewardedAd,
      &AdsManager::DisplayThirdRewardedAd, &AdsManager::DisplayFourthRewardedAd,
      &AdsManager::DisplayFifthRewardedAd};
  for (int slot = 0; slot < 5; ++slot) {
    bool shown = (this->*kDispatch[slot])(rewardedAds);
    walk.Slot(slot, rewardedAds.*kRewardedSlots[slot], shown);
    if (shown) {
      Debug::Log(fmt::format("QX AD Stuff : {} Rewarded Priority Ad on Element was sucessfull",
                             kSlotOrdinals[slot]));
      walk.Finish(fmt::format("shown by slot {}", slot + 1));
      return;
    }
  }
  walk.Finish("nothing shown");
  ShowRewardedNotAvailable();
}

void AdsManager::ShowRewardedNotAvailable() {
  NativePopup::Show("Ad not available", "Sorry rewarded ad not available, please try again later.",
                    {{"Ok", [] { Debug::Log("QX Ads SDK Logs: Rewarded ad not available"); }}},
                    [] { Debug::Log("dismiss listener"); });
}

bool AdsManager::DisplayFirstRewardedAd(RewardedAds ads) {
  return DisplayRewarded(ads.FirstPriority);
}
bool AdsManager::DisplaySecondRewardedAd(RewardedAds ads) {
  return DisplayRewarded(ads.SecondPriority);
}
bool AdsManager::DisplayThirdRewardedAd(RewardedAds ads) {
  return DisplayRewarded(ads.ThirdPriority);
}
bool AdsManager::DisplayFourthRewardedAd(RewardedAds ads) {
  return DisplayRewarded(ads.ForuthPriority);
}
bool AdsManager::DisplayFifthRewardedAd(RewardedAds ads) {
  return DisplayRewarded(ads.FifthPriority);
}

bool AdsManager::DisplayRewarded(RewardedPriority priority) {
  switch (priority) {
    case RewardedPriority::Lumen:
      return ShowLumenRewardedAd();
    case RewardedPriority::AdColony:
      return ShowAdColonyRewardedAd();
    case RewardedPriority::Facebook:
      return ShowFacebookRewardedVideoAd();
    case RewardedPriority::Admob:
      return ShowAdmobRewardedAd();
    case RewardedPriority::Tappx:
      break;
  }
  return false;
}

bool AdsManager::ShowLumenRewardedAd() {
  if (!isLoadedLumenRewardedVideoAd) return false;
  lumen::Lumen::Show(LumenRewardedVideoAd);
  isLoadedLumenRewardedVideoAd = false;
  return true;
}

bool AdsManager::ShowAdColonyRewardedAd() {
  if (!_ad) {
    RequestRewardedAdColonyInterstitial();
    return false;
  }
  adcolony::InterstitialAdPtr ad = std::exchange(_ad, nullptr);
  adcolony::Ads::ShowAd(ad);
  RequestRewardedAdColonyInterstitial();
  return true;
}

void AdsManager::RequestRewardedAdColonyInterstitial() {
  adcolony::AdOptions options;
  options.ShowPrePopup = false;
  options.ShowPostPopup = false;
  adcolony::Ads::RequestInterstitialAd(AdColonyRewardedZone, &options);
}

void AdsManager::LoadFacebookRewardedAd() {
  if (FacebookRewardedVideoAd && !Holds(facebookRewardedOnScreen, FacebookRewardedVideoAd))
    FacebookRewardedVideoAd->Dispose();
  FacebookRewardedVideoAd = std::make_shared<audience::RewardedVideoAd>(FacebookRewardedId);
  audience::RewardedVideoAd& ad = *FacebookRewardedVideoAd;
  ad.Register(*gameObject());
  Ref<AdsManager> owner = self;
  const audience::RewardedVideoAd* key = FacebookRewardedVideoAd.get();
  auto log = [owner](std::string line) {
    OnMainLoop(owner, [line = std::move(line)](AdsManager&) { Debug::Log(line); });
  };
  ad.RewardedVideoAdDidLoad += [owner] {
    OnMainLoop(owner, [](AdsManager& m) {
      Debug::Log("RewardedVideo ad loaded.");
      m.IsFacebookRewardedAdLoaded = true;
      m.CloseFacebookRewardedAd = false;
    });
  };
  ad.RewardedVideoAdDidFailWithError += [log](const std::string& error) {
    log("RewardedVideo ad failed to load with error: " + error);
  };
  ad.RewardedVideoAdWillLogImpression += [log] { log("RewardedVideo ad logged impression."); };
  ad.RewardedVideoAdDidClick += [log] { log("RewardedVideo ad clicked."); };
  ad.RewardedVideoAdDidSucceed += [log] { log("Rewarded video ad validated by server"); };
  ad.RewardedVideoAdDidFail +=
      [log] { log("Rewarded video ad not validated, or no response from server"); };
  ad.RewardedVideoAdDidClose += [owner, key] {
    OnMainLoop(owner, [key](AdsManager& m) { m.HandleFacebookRewardedClosed(key); });
  };
  ad.RewardedVideoAdActivityDestroyed += [owner, key] {
    OnMainLoop(owner, [key](AdsManager& m) { m.HandleFacebookRewardedActivityDestroyed(key); });
  };
  ad.LoadAd();
}

bool AdsManager::ShowFacebookRewardedVideoAd() {
  if (!IsFacebookRewardedAdLoaded) {
    LoadFacebookRewardedAd();
    return false;
  }
  IsFacebookRewardedAdLoaded = false;
  FacebookRewardedVideoAd->Show();
  facebookRewardedOnScreen.push_back(FacebookRewardedVideoAd);
  LoadFacebookRewardedAd();
  return true;
}

void AdsManager::HandleFacebookRewardedClosed(const audience::RewardedVideoAd* closed) {
  Debug::Log("Rewarded video ad did close.");
  CloseFacebookRewardedAd = true;
  OnRewardedAdShown.Invoke();
  ReleaseOnScreenFacebookRewarded(closed);
}

void AdsManager::HandleFacebookRewardedActivityDestroyed(
    const audience::RewardedVideoAd* destroyed) {
  if (!CloseFacebookRewardedAd) {
    Debug::Log("Rewarded video activity destroyed without being closed first.");
    Debug::Log("Game should resume. User should not get a reward.");
  }
  ReleaseOnScreenFacebookRewarded(destroyed);
}

void AdsManager::ReleaseOnScreenFacebookRewarded(const audience::RewardedVideoAd* closed) {
  if (auto ad = TakeFrom(facebookRewardedOnScreen, closed))
    ad->Dispose();
  else if (FacebookRewardedVideoAd.get() == closed)
    FacebookRewardedVideoAd->Dispose();
}

void AdsManager::RequestAdmobRewardedAd() {
  if (!RewardBasedVideo) {
    RewardBasedVideo = &admob::RewardBasedVideoAd::Instance();
    // Subscribed once: later requests reuse the same object, so one reward is one notification.
    Ref<AdsManager> owner = self;
    RewardBasedVideo->OnAdRewarded +=
        [owner](admob::RewardBasedVideoAd& sender, const admob::Reward& reward) {
          OnMainLoop(owner, [sender = &sender, reward](AdsManager& m) {
            m.HandleRewardBasedVideoRewarded(sender, reward);
          });
        };
  }
  RewarededRequest = admob::AdRequest::Builder().Build();
  RewardBasedVideo->LoadAd(*RewarededRequest, AdmobRewardedId);
}

bool AdsManager::ShowAdmobRewardedAd() {
  if (RewardBasedVideo && RewardBasedVideo->IsLoaded()) {
    RewardBasedVideo->Show();
    RequestAdmobRewardedAd();
    return true;
  }
  RequestAdmobRewardedAd();
  return false;
}

void AdsManager::HandleRewardBasedVideoRewarded(const admob::RewardBasedVideoAd*,
                                                const admob::Reward&) {
  OnRewardedAdShown.Invoke();
}

// ---------------------------------------------------------------- banner

void AdsManager::RequestAdmobBanner() {
  // The view being replaced stays only while it is the one on screen.
  if (bannerView && bannerView != bannerOnScreen) bannerView->Destroy();
  bannerView = std::make_shared<admob::BannerView>(AdmobBannerId, admob::AdSize::Banner,
                                                   GeneralAdmobBannerAdPostion);
  Ref<AdsManager> owner = self;
  bannerView->OnAdLoaded += [owner](admob::BannerView& sender, const admob::EventArgs& args) {
    OnMainLoop(owner,
               [sender = &sender, args](AdsManager& m) { m.HandleOnAdLoaded(sender, args); });
  };
  bannerView->OnAdFailedToLoad += [owner](admob::BannerView& sender,
                                          const admob::AdFailedToLoadEventArgs& args) {
    OnMainLoop(owner,
               [sender = &sender, args](AdsManager& m) { m.HandleOnAdFailedToLoad(sender, args); });
  };
  GBannerRequest = admob::AdRequest::Builder().Build();
  bannerView->LoadAd(*GBannerRequest);
}

void AdsManager::HandleOnAdLoaded(const admob::BannerView*, const admob::EventArgs&) {
  AdmobBannerHasLoaded = true;
}
void AdsManager::HandleOnAdFailedToLoad(const admob::BannerView*,
                                        const admob::AdFailedToLoadEventArgs&) {
  AdmobBannerHasLoaded = false;
}

void AdsManager::ShowAdmobBannerAd() {
  if (AdmobBannerHasLoaded && bannerView) {
    bannerView->Show();
    if (bannerView->IsVisible()) {
      if (bannerOnScreen && bannerOnScreen != bannerView) {
        bannerOnScreen->Hide();
        bannerOnScreen->Destroy();
      }
      bannerOnScreen = bannerView;
    }
  }
  RequestAdmobBanner();
}

void AdsManager::DestoryAdmobBannerAd() {
  if (bannerView) {
    bannerView->Hide();
    bannerView->Destroy();
    bannerView.reset();
  }
  // The banner still on screen from an earlier show goes too, so none is left showing.
  if (bannerOnScreen) {
    bannerOnScreen->Hide();
    bannerOnScreen->Destroy();
    bannerOnScreen.reset();
  }
}

// ---------------------------------------------------------------- dialogs and links

void AdsManager::ShowConsetDialoug() {
  if (PlayerPrefs::GetInt("consetGDPR", 0) != 0) return;
  std::string message = ProductName +
                        " is a free to play game. This product is subject to our terms of "
                        "services and privacy policy. Press ok to accept the terms and "
                        "conditions and priavcy policy";
  Ref<AdsManager> owner = self;
  NativePopup::Show("Terms and Conditions", std::move(message),
                    {{"Ok", [] { PlayerPrefs::SetInt("consetGDPR", 1); }},
                     {"Terms and Conditions", [owner] {
                        if (AdsManager* m = owner.get())
                          OpenLink(m->PrivacyPolicyLink, "privacy policy");
                      }}});
}

void AdsManager::ShowRateDialoug() {
  Ref<AdsManager> owner = self;
  NativePopup::Show(
      "Rate Us", "Did you like our game? Then rate our game.",
      {{"Sure",
        [owner] {
          if (AdsManager* m = owner.get())
            OpenLink(m->StoreWebAddress + "/store/apps/details?id=" + Application::identifier,
                     "store page");
        }},
       {"Not interested", [] {}}},
      [] { Debug::Log("dismiss listener"); });
}

void AdsManager::ShowExitMenu() {
  if (DisplayExitDialoug) return;
  DisplayExitDialoug = true;
  ShowOtherAreasAd();
  Ref<AdsManager> owner = self;
  NativePopup::Show("Exit Game", "Do you really want to exit this game?",
                    {{"Yes", [] { Application::Quit(); }},
                     {"No",
                      [owner] {
                        if (AdsManager* m = owner.get())
                          m->DisplayExitDialoug = !m->DisplayExitDialoug;
                      }}},
                    // Closed without an answer: the back key may open it again.
                    [owner] {
                      if (AdsManager* m = owner.get()) m->DisplayExitDialoug = false;
                    });
}

void AdsManager::NoInternetConnection() {
  NativePopup::Show("Request Timed Out",
                    "No internet connection detected. Please connect to an internet and try "
                    "again.",
                    {{"Ok", [] {}}});
}

void AdsManager::OpenMoreApps() {
  OpenLink(MoreAppsLink, "more apps");
}

std::string AdsManager::PrivacyPolicy() {
  return PrivacyPolicyLink;
}

// ---------------------------------------------------------------- event logging

void AdsManager::LumenLogs(std::string logName) {
  if (!NetworkReachable()) return;
  Analytics::CustomEvent(logName);
}

void AdsManager::LumenLogs(std::string logName, std::string logDiscription, int number) {
  if (!NetworkReachable()) return;
  Analytics::CustomEvent(logName, nlohmann::json{{logDiscription, number}});
}

void AdsManager::LogFacebookAnalytics(std::string appEventName, std::string _description) {
  social::FB::LogAppEvent(appEventName, std::nullopt, {{"fb_description", _description}});
}
