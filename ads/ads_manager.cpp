/*
 * Picks and shows ads from four networks through one manager object. A placement call walks five
 * configured slots in order; a slot maps to a network adapter that shows a loaded ad or reports a
 * miss, and the first one that shows ends the walk. SDK callbacks are posted to the main queue,
 * where they update the shared load flags, held ad objects, adapter status and waiting walks.
 * Awake claims the single instance, Start picks the ids and starts the SDKs, and Update settles
 * walks that got no show event. Rewards go out through OnRewardedAdShown.
 */
#include "ads/ads_manager.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <utility>

#include "ads/mediation_debugger.h"
#include "platform/app/application.h"
#include "platform/app/main_queue.h"
#include "platform/log/log.h"
#include "platform/object/game_object.h"
#include "platform/packages/native_popup.h"
#include "platform/prefs/prefs.h"
#include "platform/reflect/class_info.h"
#include "platform/sdk/analytics.h"
#include "platform/sdk/sdk_hub.h"
#include "platform/sdk/social.h"
#include "platform/time/time.h"

REGISTER_CLASS(AdsManager);

namespace {

// Indexed by the zero-based slot of a walk and used for the success log line: slot 0 reads "1st".
constexpr const char* kSlotOrdinals[5] = {"1st", "2nd", "3rd", "4th", "5th"};

// Text searched for in the application identifier, in table order.
constexpr const char* kPublisherMarkers[3] = {"com.tavrick.", "com.quorin.", "com.nb."};

// Pointers to members, so that the one Walk template can read slot n of a record by index. Their
// order is the order in which the slots are asked.
constexpr AdsDisplayProperties::AdPriority AdsDisplayProperties::*kInterstitialSlots[5] = {
    &AdsDisplayProperties::FirstPriority, &AdsDisplayProperties::SecondPriority,
    &AdsDisplayProperties::ThirdPriority, &AdsDisplayProperties::FourthPriority,
    &AdsDisplayProperties::FifthPriority};

constexpr RewardedAds::AdPriority RewardedAds::*kRewardedSlots[5] = {
    &RewardedAds::FirstPriority, &RewardedAds::SecondPriority, &RewardedAds::ThirdPriority,
    &RewardedAds::ForuthPriority, &RewardedAds::FifthPriority};

// Cuts blanks from both ends and keeps those inside: " a b\n" has its first other character at 1
// and its last at 3, so three characters, "a b", come back.
std::string Trim(const std::string& text) {
  constexpr const char* kBlanks = " \t\n\r\f\v";
  size_t first = text.find_first_not_of(kBlanks);
  // Empty or all-blank text ends here. Without this exit substr would get npos as its start and
  // throw std::out_of_range.
  if (first == std::string::npos) return {};
  size_t last = text.find_last_not_of(kBlanks);
  return text.substr(first, last - first + 1);
}

// A value for which EnumName answers "?" is written as its number, so the walk record still tells
// which value the slot held.
template <class E>
std::string SlotName(E priority) {
  std::string_view name = EnumName(priority);
  return name == "?" ? std::to_string(static_cast<int>(priority)) : std::string(name);
}

// Both priority orders name the same networks, each in its own numbering.
template <class Priority>
std::optional<AdNetwork> NetworkOf(Priority priority) {
  // Matched by name, because a numeric cast from either priority enum could land on another
  // network.
  switch (priority) {
    case Priority::Admob:
      return AdNetwork::Admob;
    case Priority::Lumen:
      return AdNetwork::Lumen;
    case Priority::Facebook:
      return AdNetwork::Facebook;
    case Priority::AdColony:
      return AdNetwork::AdColony;
    // This priority can stand in a slot but has no adapter. It leaves the switch as an unlisted
    // number does and yields an empty optional, which Walk reports as "no adapter" and Display
    // answers with false.
    case Priority::Tappx:
      break;
  }
  return std::nullopt;
}

std::string AdapterName(AdNetwork network, AdFormat format) {
  return fmt::format("{} {}", NameOf(network), NameOf(format));
}

void OpenLink(const std::string& link, const char* what) {
  // An empty link is a normal case: AdsEssentials fills the more-apps and privacy links only when
  // a publisher marker occurs in the package name.
  if (link.empty()) {
    Debug::LogWarning(
        fmt::format("QX Ads Manager : the {} link is empty; nothing was opened", what));
    return;
  }
  Application::OpenURL(link);
}

// Compares pointers, so the question is whether this very object is in the list, not one like it.
template <class T>
bool Holds(const std::vector<std::shared_ptr<T>>& list, const std::shared_ptr<T>& item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

// Takes the object out of the list; empty when it was not there.
template <class T>
std::shared_ptr<T> TakeFrom(std::vector<std::shared_ptr<T>>& list, const T* key) {
  // The key is compared as an address and not dereferenced, so it need not point to a live object.
  auto found =
      std::find_if(list.begin(), list.end(), [key](const auto& ad) { return ad.get() == key; });
  if (found == list.end()) return nullptr;
  // Moved out before the erase, so ownership passes to the caller and the object outlives its
  // place in the list.
  std::shared_ptr<T> taken = std::move(*found);
  list.erase(found);
  return taken;
}

}  // namespace

// The strings given here are the names by which the class is reached from outside C++.
// ActionList::Bind looks operations up by them, so changing a string breaks bindings that use it
// even when the C++ member keeps its name.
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
    // Relies on Field having appended its entry at the end of the list: the flag goes on the last
    // one, so nothing may be added between these two lines.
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

  // An operation left out of this table cannot be bound by name. Several entries return bool or a
  // string, which ActionList does not use: it looks only at the status of the call.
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
  // SDK and dialog callbacks capture this handle instead of a raw pointer, because it reads as
  // null once the manager is destroyed. It has to be set before ShowConsetDialoug, which copies
  // it.
  self = Ref<AdsManager>(this);
  if (Instance) {
    // A scene carrying a manager was loaded again: the copy leaves before touching any SDK,
    // dialog or engine setting.
    duplicate = true;
    // Destroy does not end this call, so the return is needed. The duplicate flag then keeps Start
    // and Update idle for the copy and stops its OnDestroy from detaching the debugger.
    Destroy(gameObject());
    return;
  }
  Instance = this;
  interstitials = this;
  // Keeps the manager across scene loads, which is also how a reloaded scene can meet an Instance
  // that is already set.
  DontDestroyOnLoad(gameObject());
  // Has to precede the consent dialog, whose text begins with ProductName and whose second button
  // opens PrivacyPolicyLink; both are filled here.
  AdsEssentials();
  ShowConsetDialoug();
}

void AdsManager::Start() {
  if (duplicate) return;
  // Attached before SelectIDsPlatform, which goes on to start the SDKs and send the first
  // requests.
  MediationDebugger::Attach(*this);
  SelectIDsPlatform();
}

void AdsManager::OnDestroy() {
  // Stopped SDKs have already dropped every listener.
  if (lumenListening && SdkHub::Running()) lumen::Lumen::RemoveListener(this);
  lumenListening = false;
  // A copy was not attached, and detaching from here would take the debugger away from the manager
  // that stays.
  if (!duplicate) MediationDebugger::Detach();
  // A walk waiting for its show event is still written.
  for (PendingWalk& pending : pendingWalks) {
    // back() needs at least one answer. Walk guarantees it: a walk is queued only after the slot
    // that showed has written an answer ending in a colon and a space, which this text completes.
    pending.record.answers.back() += "unconfirmed (the manager went away first)";
    FinishWalk(std::move(pending.record));
  }
  pendingWalks.clear();
}

// Returns whether a request exists for the pair. It is false for Lumen, whose ads are announced
// through OnLumenAdsReady without a request from this class, and for banners of Facebook and
// AdColony. Nothing is known yet about whether the load will succeed.
bool AdsManager::LoadAdapter(AdNetwork network, AdFormat format) {
  Trace("debugger: load " + AdapterName(network, format));
  switch (network) {
    case AdNetwork::Admob:
      if (format == AdFormat::Interstitial) RequestAdmobInterstitialAd();
      if (format == AdFormat::Rewarded) RequestAdmobRewardedAd();
      if (format == AdFormat::Banner) RequestAdmobBanner();
      return true;
    case AdNetwork::Lumen:
      return false;
    case AdNetwork::Facebook:
      if (format == AdFormat::Interstitial) LoadFacebookInterstitial();
      if (format == AdFormat::Rewarded) LoadFacebookRewardedAd();
      return format != AdFormat::Banner;
    case AdNetwork::AdColony:
      if (format == AdFormat::Interstitial) RequestSimpleAdColonyInterstitial();
      if (format == AdFormat::Rewarded) RequestRewardedAdColonyInterstitial();
      return format != AdFormat::Banner;
  }
  return false;
}

void AdsManager::ShowAdapter(AdNetwork network, AdFormat format) {
  // Banners leave early because ShowLoaded knows only rewarded and not rewarded, and would show an
  // interstitial for a banner. A banner of another network than Admob is ignored.
  if (format == AdFormat::Banner) {
    if (network == AdNetwork::Admob) ShowAdmobBannerAd();
    return;
  }
  const bool shown = ShowLoaded(network, format);
  Trace(fmt::format("debugger: show {} -> {}", AdapterName(network, format),
                    shown ? "asked the SDK to show" : "nothing loaded"));
}

// True means that the adapter had something loaded and called the SDK's show, not that the ad
// reached the screen. That is settled later by ConfirmShow or FailShow. Outside a walk, as from
// ShowAdapter, no walk record is made.
bool AdsManager::ShowLoaded(AdNetwork network, AdFormat format) {
  const bool rewarded = format == AdFormat::Rewarded;
  switch (network) {
    case AdNetwork::Admob:
      return rewarded ? ShowAdmobRewardedAd() : ShowAdmobInterstitialAd();
    case AdNetwork::Lumen:
      return rewarded ? ShowLumenRewardedAd() : ShowLumenAds();
    case AdNetwork::Facebook:
      return rewarded ? ShowFacebookRewardedVideoAd() : ShowFacebookInterstitial();
    case AdNetwork::AdColony:
      return rewarded ? ShowAdColonyRewardedAd() : ShowSimpleAdColonyAd();
  }
  return false;
}

void AdsManager::AdsEssentials() {
  ProductName = Application::productName;
  PackageName = Application::identifier;
  ProductVersion = Application::version;

  // Entry i of both lists belongs to marker i of kPublisherMarkers, so the three must keep the
  // same order and length.
  MoreAppsLinks.assign(3, {});
  PrivacyLinks.assign(3, {});
  // With a store address S and a first publisher name N, entry 0 becomes
  // "S/store/apps/developer?id=N&hl=en"; the other two end with the name.
  const std::string developerPage = StoreWebAddress + "/store/apps/developer?id=";
  MoreAppsLinks[0] = developerPage + PublisherStoreNames[0] + "&hl=en";
  MoreAppsLinks[1] = developerPage + PublisherStoreNames[1];
  MoreAppsLinks[2] = developerPage + PublisherStoreNames[2];
  for (size_t i = 0; i < PrivacyLinks.size(); ++i) PrivacyLinks[i] = PublisherPrivacyPages[i];

  // The first marker found anywhere in the package name wins. A name that holds the second marker
  // takes index 1 of both lists. Without a match the two chosen links keep the values they had.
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
  // Test mode swaps the three Admob ids here and is passed to Lumen as a flag in AdInit. The
  // Facebook and AdColony ids stay as configured.
  if (EnableTestMode) {
    AdmobInterstitialId = AdmobTestInterstitialId;
    AdmobBannerId = AdmobTestBannerId;
    AdmobRewardedId = AdmobTestRewardedId;
  }
  // Runs after the test ids are in place, so they are trimmed too, and before AdInit hands the ids
  // to the SDKs. A blank copied along with an id would make it a different id.
  RemoveWhiteSpaces();
  AdInit();
}

void AdsManager::RemoveWhiteSpaces() {
  // Holds pointers so that the loop writes back into the members. A new id has to be added to this
  // list to be trimmed.
  for (std::string* id :
       {&AdmobBannerId, &AdmobInterstitialId, &AdmobRewardedId, &LumenAdId, &FacebookInterstitalId,
        &FacebookRewardedId, &AdColonyAppId, &AdColonySimpleZone, &AdColonyRewardedZone})
    *id = Trim(*id);
}

void AdsManager::AdInit() {
  // The completion callback is empty: the Admob requests below do not wait for it.
  admob::MobileAds::Initialize([](admob::InitializationStatus) {});
  InitFacebookSDK();
  RequestAdmobBanner();
  RequestAdmobInterstitialAd();
  RequestAdmobRewardedAd();
  // Registered before Initialize, so that a ready event raised during start-up finds its listener.
  lumen::Lumen::AddListener(this);
  // Tells OnDestroy that there is a listener to remove. A duplicate does not get this far and so
  // removes nothing.
  lumenListening = true;
  lumen::Lumen::Initialize(LumenAdId, EnableTestMode);
  ConfigureAdColonyAd();
  LoadFacebookInterstitial();
  LoadFacebookRewardedAd();
}

// Hands an SDK event over to the main queue. The work runs later, so callers must capture copies
// of the event's arguments; a reference from the SDK may have ended by then.
void AdsManager::OnMainLoop(Ref<AdsManager> target, std::function<void(AdsManager&)> work) {
  MainQueue::Post([target, work = std::move(work)] {
    // The handle is resolved when the work runs, not when it is posted, so an event that outlives
    // the manager is dropped.
    if (AdsManager* manager = target.get()) work(*manager);
  });
}

bool AdsManager::NetworkReachable() const {
  return Application::internetReachability != NetworkReachability::NotReachable;
}

void AdsManager::InitFacebookSDK() {
  // An SDK that is already up needs only the activation. InitCallback is skipped on this path, and
  // with it the session event that it logs.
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
  // Being called back does not mean success, so the SDK is asked for its state before it is used.
  if (!social::FB::IsInitialized()) {
    Debug::Log("Failed to Initialize the Facebook SDK");
    return;
  }
  social::FB::ActivateApp();
  Debug::Log("facebook SDK Initialized");
  LogFacebookAnalytics("fb_mobile_activate_app", Application::productName + " Session Started");
}

void AdsManager::OnHideLumen(bool isGameShown) {
  // Stops scaled game time while the game is hidden. On return the scale becomes 1, whatever it
  // was before.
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
  // The handlers have to be in place before the two requests below, or their answers could go
  // unheard.
  OverridedAdColonyMethords();
  RequestSimpleAdColonyInterstitial();
  RequestRewardedAdColonyInterstitial();
}

void AdsManager::OverridedAdColonyMethords() {
  // The events below belong to the SDK as a whole and not to an ad object. Running this method
  // again would add a second set of handlers and count deliveries twice.
  Ref<AdsManager> owner = self;
  adcolony::Ads::OnRequestInterstitial += [owner](const adcolony::InterstitialAdPtr& ad) {
    OnMainLoop(owner, [ad](AdsManager& m) {
      // The one held ad: a delivery drops whatever it held.
      if (m._ad && m._ad != ad)
        m.StatusOf(AdNetwork::AdColony, m.AdColonyFormatOf(m._ad->ZoneId)).Abandoned(m.Now());
      // One member holds the ad for both zones, so the ad it replaces may be of the other format.
      // The expiry stamp described that older ad and is cleared with it.
      m._ad = ad;
      m.heldAdExpiredAt.reset();
      m.StatusOf(AdNetwork::AdColony, m.AdColonyFormatOf(ad->ZoneId)).Filled(m.Now());
    });
  };
  // Watched for the trace and the debugger only.
  adcolony::Ads::OnRequestInterstitialFailedWithZone += [owner](const std::string& zone) {
    OnMainLoop(owner, [zone](AdsManager& m) {
      m.StatusOf(AdNetwork::AdColony, m.AdColonyFormatOf(zone)).NoFill(m.Now(), "no fill");
    });
  };
  adcolony::Ads::OnExpiring += [owner](const adcolony::InterstitialAdPtr& ad) {
    OnMainLoop(owner, [ad](AdsManager& m) {
      if (ad && ad == m._ad) {
        // Kept for ExpireUnconfirmedShows, which adds this time to its reason when an AdColony
        // show gets no event.
        m.heldAdExpiredAt = m.Now();
        m.StatusOf(AdNetwork::AdColony, m.AdColonyFormatOf(ad->ZoneId)).Expired(m.Now());
      }
      // The new request goes to the rewarded zone whichever ad expired, and is therefore booked as
      // a rewarded one.
      m.StatusOf(AdNetwork::AdColony, AdFormat::Rewarded).Requested(m.Now(), Supersedes::No);
      m.Trace("request adcolony rewarded (an ad expired)");
      adcolony::Ads::RequestInterstitialAd(m.AdColonyRewardedZone);
    });
  };
  adcolony::Ads::OnOpened += [owner](const adcolony::InterstitialAdPtr& ad) {
    OnMainLoop(owner, [ad](AdsManager& m) {
      // The format can be looked up here because ShowHeldAdColonyAd stores the ad and its format
      // before it calls the SDK.
      m.ConfirmShow(AdNetwork::AdColony, m.AdColonyShownFormat(ad));
    });
  };
  adcolony::Ads::OnClosed += [owner](const adcolony::InterstitialAdPtr& ad) {
    OnMainLoop(owner, [ad](AdsManager& m) {
      if (!ad || ad != m.adColonyShowing) return;  // not the ad on screen: nothing changes
      // Must come before the reset below: once adColonyShowing is empty, AdColonyShownFormat
      // answers Interstitial, and a closed rewarded show would stay marked as showing.
      m.StatusOf(AdNetwork::AdColony, m.AdColonyShownFormat(ad)).showing = false;
      m.adColonyShowing.reset();
      m.CloseRewardShowing(AdNetwork::AdColony);
    });
  };
  adcolony::Ads::OnRewardGranted += [owner](const std::string&, bool, const std::string&, int) {
    // The arguments of the event are not used. Whether it pays depends on GrantReward finding an
    // AdColony showing open, so a grant that arrives after the close is dropped.
    OnMainLoop(owner, [](AdsManager& m) { m.GrantReward(AdNetwork::AdColony, "a reward grant"); });
  };
}

// Only the simple zone counts as interstitial. A zone that matches neither id is booked as
// rewarded.
AdFormat AdsManager::AdColonyFormatOf(const std::string& zone) const {
  return zone == AdColonySimpleZone ? AdFormat::Interstitial : AdFormat::Rewarded;
}

// A null ad, or one that is not the ad being shown, falls back to Interstitial.
AdFormat AdsManager::AdColonyShownFormat(const adcolony::InterstitialAdPtr& ad) const {
  // A show is counted under the format whose adapter asked for it, whatever the ad's zone.
  return ad && ad == adColonyShowing ? adColonyShowingFormat : AdFormat::Interstitial;
}

// ---------------------------------------------------------------- interstitial placements

void AdsManager::ShowGameOverAd() {
  // The text is more than a label: it is the key in status.lastWalks, where a later walk of the
  // same placement replaces the earlier one.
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
  // Entry n must belong to entry n of kInterstitialSlots. Walk takes the network for its status
  // and log from that table but calls the method from this one, so a different order would charge
  // a show to the wrong network.
  static constexpr std::array<bool (AdsManager::*)(AdsDisplayProperties), 5> kDispatch = {
      &AdsManager::DisplayFirstPriortyAd, &AdsManager::DisplaySecondPriortyAd,
      &AdsManager::DisplayThirdPriortyAd, &AdsManager::DisplayFourthPriortyAd,
      &AdsManager::DisplayFifthPriortyAd};
  Walk(placement, properties, kInterstitialSlots, kDispatch.data(), AdFormat::Interstitial);
}

// Asks the five slots in order and stops at the first that shows. It returns true once an SDK was
// asked to show, and false when offline or when no slot had an ad. Suppose only the second slot
// has an ad loaded: the first is asked and misses, the second shows, and slots three to five are
// left alone.
template <class Record, class Priority>
bool AdsManager::Walk(const char* placement, const Record& record, Priority Record::*const* slots,
                      bool (AdsManager::*const* dispatch)(Record), AdFormat format) {
  const bool rewarded = format == AdFormat::Rewarded;
  // The frame number matters later: ExpireUnconfirmedShows compares it with the current frame to
  // decide that a show event is overdue.
  WalkRecord walk{placement, Now(), Time::frameCount, {}, {}, {}};
  // All five names are noted before anything is asked, so an offline walk still records the
  // configured order.
  for (int slot = 0; slot < 5; ++slot) walk.waterfall.push_back(SlotName(record.*slots[slot]));
  // Tested once ahead of the adapters, because even a miss makes most of them send a new request.
  if (!NetworkReachable()) {
    walk.result = "offline: no slot asked";
    FinishWalk(std::move(walk));
    return false;
  }
  try {
    for (int slot = 0; slot < 5; ++slot) {
      const Priority priority = record.*slots[slot];
      const std::optional<AdNetwork> network = NetworkOf(priority);
      const std::string label = fmt::format("{} {}", slot + 1, SlotName(priority));
      // The state before the adapter re-requests, which is what explains a miss.
      std::string missed;
      if (network) {
        // Lumen ads are not requested by this class, so while the status has no recorded end the
        // miss is put down to the missing ready event and not to NotLoadedReason.
        missed = *network == AdNetwork::Lumen &&
                         StatusOf(*network, format).lastEnd == AdapterStatus::End::None
                     ? "the SDK has not reported it ready"
                     : StatusOf(*network, format).NotLoadedReason();
      }
      // A placeholder written before the call. If the adapter throws, the handler below appends to
      // it and the record reads like "2 Lumen: ... threw"; otherwise it is overwritten.
      walk.answers.push_back(label + ": ...");
      const bool shown = (this->*dispatch[slot])(record);
      if (!network) {
        walk.answers.back() = label + ": no adapter";
      } else if (!shown) {
        walk.answers.back() = label + ": not loaded (" + missed + ")";
      } else {
        Debug::Log(fmt::format("QX AD Stuff : {} {}Priority Ad on Element was sucessfull",
                               kSlotOrdinals[slot], rewarded ? "Rewarded " : ""));
        // Left open after the colon. ConfirmShow, FailShow or OnDestroy appends the outcome once
        // it is known.
        walk.answers.back() = label + ": ";
        walk.result = fmt::format("slot {}", slot + 1);
        // Copied first because the next line moves the walk away. The copy makes the unfinished
        // walk readable while it waits, and FinishWalk later replaces it under the same key.
        status.lastWalks[walk.placement] = walk;
        pendingWalks.push_back({std::move(walk), *network, format});
        return true;
      }
    }
  } catch (const std::exception& failure) {
    walk.answers.back() += " threw";
    walk.result = std::string("stopped by a failing SDK call: ") + failure.what();
    // The record is written before the exception goes on to the caller, so a failing SDK call
    // still leaves its trace.
    FinishWalk(std::move(walk));
    throw;
  }
  walk.result = "nothing shown";
  FinishWalk(std::move(walk));
  return false;
}

// Closes a walk: one trace line, then the record itself. A walk whose second slot showed reads
// like "LevelOver: [1 Admob: not loaded (...)] [2 Lumen: shown] -> shown by slot 2", followed by
// its time and frame.
void AdsManager::FinishWalk(WalkRecord record) {
  std::string line = record.placement + ":";
  for (const auto& answer : record.answers) line += " [" + answer + "]";
  Trace(fmt::format("{} -> {} (walk at {}, frame {})", line, record.result, FormatTime(record.time),
                    record.frame));
  // The record is moved last, since the trace line above is built from it.
  status.lastWalks[record.placement] = std::move(record);
}

// Runs on the SDK's show event. The adapter is marked as showing in any case; then the oldest
// waiting walk of the same network and format is settled. A show started from the debugger has no
// walk, so only the status changes.
void AdsManager::ConfirmShow(AdNetwork network, AdFormat format) {
  AdapterStatus& adapter = StatusOf(network, format);
  adapter.showing = true;
  adapter.showingSince = Now();
  for (auto it = pendingWalks.begin(); it != pendingWalks.end(); ++it) {
    if (it->network != network || it->format != format) continue;
    // Moved out first because the erase destroys the element. The erase also invalidates the
    // iterator, which is why the loop is left by the return and not continued.
    WalkRecord record = std::move(it->record);
    pendingWalks.erase(it);
    record.answers.back() += "shown";
    record.result = "shown by " + record.result;
    FinishWalk(std::move(record));
    return;
  }
}

// The counterpart of ConfirmShow for a show that came to nothing. It settles the oldest matching
// walk, turning the result "slot 2" into "nothing shown: the show of slot 2 failed", and leaves
// the adapter's showing flag to the caller. Without a matching walk it does nothing.
void AdsManager::FailShow(AdNetwork network, AdFormat format, const std::string& reason) {
  for (auto it = pendingWalks.begin(); it != pendingWalks.end(); ++it) {
    if (it->network != network || it->format != format) continue;
    WalkRecord record = std::move(it->record);
    pendingWalks.erase(it);
    record.answers.back() += "show failed (" + reason + ")";
    record.result = "nothing shown: the show of " + record.result + " failed";
    FinishWalk(std::move(record));
    return;
  }
}

void AdsManager::ExpireUnconfirmedShows() {
  // The SDKs raise their show event on the frame after the show; a walk from an earlier frame
  // still unconfirmed showed nothing.
  while (!pendingWalks.empty() && pendingWalks.front().record.frame < Time::frameCount) {
    // Walks are appended as they happen, so the front one is the oldest and the loop may stop at
    // the first walk of the current frame.
    const PendingWalk& pending = pendingWalks.front();
    std::string reason = "the SDK raised no show event";
    if (pending.network == AdNetwork::AdColony && heldAdExpiredAt)
      reason += "; the ad had expired at " + FormatTime(*heldAdExpiredAt);
    // This removes the first walk of the given network and format, which is the front one, so the
    // queue shrinks on each turn and the loop ends. Network and format are passed by value and
    // survive the erase that ends the reference.
    FailShow(pending.network, pending.format, reason);
  }
}

void AdsManager::Update() {
  if (duplicate) return;
  ExpireUnconfirmedShows();
  MediationDebugger::Update();
}

void AdsManager::Trace(std::string_view line) const {
  // The switch is tested here, after the caller has built the text, so a traced line costs its
  // formatting even while tracing is off.
  if (!trace) return;
  Debug::Log(
      fmt::format("{}t={} f={} {}", kTracePrefix, FormatTime(Now()), Time::frameCount, line));
}

// Unscaled time, so that the stamps keep advancing while OnHideLumen holds timeScale at 0.
double AdsManager::Now() const {
  return Time::unscaledTime;
}

// Handlers return the result of this call, which lets them log and leave in a single statement.
void AdsManager::IgnoreReplaced(std::string_view what) {
  Trace(fmt::format("ignored {} from an ad object replaced since", what));
}

void AdsManager::OpenRewardShowing(AdNetwork network) {
  // There is one record per network, indexed by the enum value. A new show sets it to open and
  // unpaid, which also forgets an earlier showing of that network.
  rewardShowings[static_cast<size_t>(network)] = {true, false};
}

// Pays at most once for a showing. The first grant after OpenRewardShowing pays; a second finds
// the showing already paid, and one after CloseRewardShowing finds it closed. Both are only
// traced. Facebook videos do not pass through here: they pay when their close takes them off the
// on-screen list.
void AdsManager::GrantReward(AdNetwork network, std::string_view source) {
  RewardShowing& showing = rewardShowings[static_cast<size_t>(network)];
  if (!showing.open) {
    Trace(fmt::format("reward dropped: {} from {} with none of its videos showing", source,
                      NameOf(network)));
    return;
  }
  if (showing.rewarded) {
    Trace(fmt::format("reward dropped: {} from {} again for a showing already paid", source,
                      NameOf(network)));
    return;
  }
  // Set before the listeners run, so a listener that leads back here cannot be paid again for the
  // same showing.
  showing.rewarded = true;
  Trace(fmt::format("reward granted: {} from {}", source, NameOf(network)));
  OnRewardedAdShown.Invoke();
}

void AdsManager::CloseRewardShowing(AdNetwork network) {
  rewardShowings[static_cast<size_t>(network)].open = false;
}

void AdsManager::BannerDecision(std::string decision) {
  status.banner.lastDecision = decision;
  status.banner.lastDecisionAt = Now();
  Trace("banner: " + decision);
}

bool AdsManager::Display(InterstitialPriority priority) {
  const std::optional<AdNetwork> network = NetworkOf(priority);
  // The first test also protects the dereference: a priority without an adapter gives an empty
  // optional and ends as false.
  return network && ShowLoaded(*network, AdFormat::Interstitial);
}

void AdsManager::RequestAdmobInterstitialAd() {
  // An ad that never reached the screen goes at once; one on screen stays until it closes.
  if (Interstitial && !Holds(admobInterstitialsOnScreen, Interstitial)) Interstitial->Destroy();
  // An interstitial object serves for one ad, so a request means a new object and a new set of
  // handlers.
  Interstitial = std::make_shared<admob::InterstitialAd>(AdmobInterstitialId);
  Ref<AdsManager> owner = self;
  // Serves as the identity of this object in the queued handlers, which compare it and do not
  // dereference it. Capturing the shared pointer instead would let the ad keep itself alive
  // through its own handlers.
  const admob::InterstitialAd* key = Interstitial.get();
  // Only the current object's load answers count; the SDK itself is asked whether it loaded.
  Interstitial->OnAdLoaded += [owner, key](admob::InterstitialAd&, const admob::EventArgs&) {
    OnMainLoop(owner, [key](AdsManager& m) {
      if (key != m.Interstitial.get()) return m.IgnoreReplaced("admob interstitial loaded");
      m.StatusOf(AdNetwork::Admob, AdFormat::Interstitial).Filled(m.Now());
    });
  };
  Interstitial->OnAdFailedToLoad +=
      [owner, key](admob::InterstitialAd&, const admob::AdFailedToLoadEventArgs& args) {
        OnMainLoop(owner, [key, error = args.Message](AdsManager& m) {
          if (key != m.Interstitial.get())
            return m.IgnoreReplaced("admob interstitial load failure");
          m.StatusOf(AdNetwork::Admob, AdFormat::Interstitial).NoFill(m.Now(), error);
        });
      };
  // No comparison with the current object here: ShowAdmobInterstitialAd has already requested the
  // next ad when this one opens, so the check would reject a genuine show.
  Interstitial->OnAdOpening += [owner](admob::InterstitialAd&, const admob::EventArgs&) {
    OnMainLoop(owner,
               [](AdsManager& m) { m.ConfirmShow(AdNetwork::Admob, AdFormat::Interstitial); });
  };
  Interstitial->OnAdClosed += [owner, key](admob::InterstitialAd&, const admob::EventArgs&) {
    OnMainLoop(owner, [key](AdsManager& m) {
      m.StatusOf(AdNetwork::Admob, AdFormat::Interstitial).showing = false;
      // The closed ad is found by its address in the on-screen list, since Interstitial points to
      // a later object by now.
      m.ReleaseOnScreenAdmobInterstitial(key);
    });
  };
  InterstitialRequest = admob::AdRequest::Builder().Build();
  // Noted before LoadAd, so that the request stands in the status and the trace ahead of its
  // answer.
  StatusOf(AdNetwork::Admob, AdFormat::Interstitial).Requested(Now());
  Trace("request admob interstitial");
  Interstitial->LoadAd(*InterstitialRequest);
}

bool AdsManager::ShowAdmobInterstitialAd() {
  if (Interstitial && Interstitial->IsLoaded()) {
    Interstitial->Show();
    StatusOf(AdNetwork::Admob, AdFormat::Interstitial).Shown(Now());
    // Has to precede the new request, which destroys the current object unless it finds it in this
    // list. Without it the ad just shown would be destroyed at once.
    admobInterstitialsOnScreen.push_back(Interstitial);
    RequestAdmobInterstitialAd();
    return true;
  }
  // A miss builds a new object, so a load still under way is given up and its late answer is
  // ignored.
  RequestAdmobInterstitialAd();
  return false;
}

void AdsManager::ReleaseOnScreenAdmobInterstitial(const admob::InterstitialAd* closed) {
  // A repeated close finds nothing in the list and has no effect.
  if (auto ad = TakeFrom(admobInterstitialsOnScreen, closed)) ad->Destroy();
}

bool AdsManager::ShowLumenAds() {
  if (!isLoadedLumenSimpleVideoAd) return false;
  lumen::Lumen::Show(LumenSimpleVideoAd);
  // One ready event allows one show. The flag stays false until HandleLumenAdsReady sets it again.
  isLoadedLumenSimpleVideoAd = false;
  StatusOf(AdNetwork::Lumen, AdFormat::Interstitial).Shown(Now());
  return true;
}

void AdsManager::OnLumenAdsReady(const std::string& placementId) {
  // The lambda takes a copy of the id, because the reference belongs to the SDK's call and the
  // work runs after that has returned.
  OnMainLoop(self, [placementId](AdsManager& m) { m.HandleLumenAdsReady(placementId); });
}

void AdsManager::OnLumenAdsDidError(const std::string& message) {
  OnMainLoop(self, [message](AdsManager& m) {
    Debug::LogError("QX Ads Manager : Lumen Ad has produced an error = " + message);
    // The listener does not say which placement erred.
    for (AdFormat format : {AdFormat::Interstitial, AdFormat::Rewarded}) {
      m.StatusOf(AdNetwork::Lumen, format).lastError = message;
      m.StatusOf(AdNetwork::Lumen, format).lastErrorAt = m.Now();
    }
  });
}

void AdsManager::OnLumenAdsDidStart(const std::string& placementId) {
  OnMainLoop(self, [placementId](AdsManager& m) {
    Debug::Log("QX Ads Manager : " + placementId + " Lumen Ad has started");
    if (placementId == m.LumenSimpleVideoAd)
      m.ConfirmShow(AdNetwork::Lumen, AdFormat::Interstitial);
    if (placementId == m.LumenRewardedVideoAd) m.ConfirmShow(AdNetwork::Lumen, AdFormat::Rewarded);
  });
}

void AdsManager::OnLumenAdsDidFinish(const std::string& placementId, lumen::ShowResult result) {
  OnMainLoop(self, [placementId, result](AdsManager& m) {
    m.HandleLumenAdsDidFinish(placementId, result);
  });
}

void AdsManager::HandleLumenAdsReady(const std::string& placementId) {
  Debug::Log("QX Ads Manager : " + placementId + " Lumen Ad is ready to display");
  // The id decides which flag is set. A placement that matches neither id is logged above and
  // changes nothing.
  if (placementId == LumenRewardedVideoAd) {
    isLoadedLumenRewardedVideoAd = true;
    StatusOf(AdNetwork::Lumen, AdFormat::Rewarded).Filled(Now());
  }
  if (placementId == LumenSimpleVideoAd) {
    isLoadedLumenSimpleVideoAd = true;
    StatusOf(AdNetwork::Lumen, AdFormat::Interstitial).Filled(Now());
  }
}

void AdsManager::HandleLumenAdsDidFinish(const std::string& placementId, lumen::ShowResult result) {
  const bool rewardedPlacement = placementId == LumenRewardedVideoAd;
  // Stays empty for a placement that is not one of the two, so that its result is logged at most
  // and no status is touched.
  const std::optional<AdFormat> format = rewardedPlacement ? std::optional(AdFormat::Rewarded)
                                         : placementId == LumenSimpleVideoAd
                                             ? std::optional(AdFormat::Interstitial)
                                             : std::nullopt;
  switch (result) {
    case lumen::ShowResult::Failed:
      Debug::LogError("QX Ads Manager : Lumen Ad Failed Due to some error.");
      // Takes effect only while the walk is still waiting. If the start event has confirmed it
      // already, no matching walk is left and the record stays as it is.
      if (format) FailShow(AdNetwork::Lumen, *format, "lumen reported the show failed");
      break;
    case lumen::ShowResult::Skipped:
      Debug::LogWarning("QX Ads Manager : Lumen Ad was skipped.");
      if (rewardedPlacement) Trace("reward dropped: the lumen rewarded video was skipped");
      break;
    case lumen::ShowResult::Finished:
      // The result alone is not enough to pay: a finished interstitial ends here without a reward.
      if (rewardedPlacement) {
        Debug::Log("QX Ads Manager : Lumen Ad has finished displaying.");
        GrantReward(AdNetwork::Lumen, "a finished rewarded video");
      }
      break;
  }
  if (format) StatusOf(AdNetwork::Lumen, *format).showing = false;
  // Has to follow the switch, because GrantReward pays only while the showing is still open.
  if (rewardedPlacement) CloseRewardShowing(AdNetwork::Lumen);
}

void AdsManager::LoadFacebookInterstitial() {
  if (FacebookInterstitialAd && !Holds(facebookInterstitialsOnScreen, FacebookInterstitialAd))
    FacebookInterstitialAd->Dispose();
  FacebookInterstitialAd = std::make_shared<audience::InterstitialAd>(FacebookInterstitalId);
  FacebookInterstitialAd->Register(*gameObject());
  Ref<AdsManager> owner = self;
  const audience::InterstitialAd* key = FacebookInterstitialAd.get();
  // A did-load queued before this object was replaced must not mark its successor loaded.
  FacebookInterstitialAd->InterstitialAdDidLoad += [owner, key] {
    OnMainLoop(owner, [key](AdsManager& m) {
      if (key != m.FacebookInterstitialAd.get())
        return m.IgnoreReplaced("facebook interstitial did-load");
      m.IsFacebookInterstitialAdLoaded = true;
      m.StatusOf(AdNetwork::Facebook, AdFormat::Interstitial).Filled(m.Now());
    });
  };
  // Watched for the trace and the debugger only: a failed load changes no flag.
  FacebookInterstitialAd->InterstitialAdDidFailWithError += [owner, key](const std::string& error) {
    OnMainLoop(owner, [key, error](AdsManager& m) {
      if (key != m.FacebookInterstitialAd.get())
        return m.IgnoreReplaced("facebook interstitial did-fail");
      m.StatusOf(AdNetwork::Facebook, AdFormat::Interstitial).NoFill(m.Now(), error);
    });
  };
  // The impression comes from an ad that was shown and has been replaced since, so the key is not
  // compared here as it is for the load answers.
  FacebookInterstitialAd->InterstitialAdWillLogImpression += [owner] {
    OnMainLoop(owner,
               [](AdsManager& m) { m.ConfirmShow(AdNetwork::Facebook, AdFormat::Interstitial); });
  };
  // Both ways for the ad to end share this handler. Whichever event comes first takes the ad off
  // the on-screen list, and the other then finds nothing.
  auto release = [owner, key] {
    OnMainLoop(owner, [key](AdsManager& m) { m.ReleaseOnScreenFacebookInterstitial(key); });
  };
  FacebookInterstitialAd->InterstitialAdDidClose += release;
  FacebookInterstitialAd->InterstitialAdActivityDestroyed += release;
  StatusOf(AdNetwork::Facebook, AdFormat::Interstitial).Requested(Now());
  Trace("request facebook interstitial");
  FacebookInterstitialAd->LoadAd();
}

bool AdsManager::ShowFacebookInterstitial() {
  if (!IsFacebookInterstitialAdLoaded) {
    LoadFacebookInterstitial();
    return false;
  }
  // Cleared because the load below puts a fresh object in place that has nothing to show until its
  // own did-load arrives.
  IsFacebookInterstitialAdLoaded = false;
  FacebookInterstitialAd->Show();
  StatusOf(AdNetwork::Facebook, AdFormat::Interstitial).Shown(Now());
  // Without this entry the load below would dispose of the ad that was just shown.
  facebookInterstitialsOnScreen.push_back(FacebookInterstitialAd);
  LoadFacebookInterstitial();
  return true;
}

void AdsManager::ReleaseOnScreenFacebookInterstitial(const audience::InterstitialAd* closed) {
  auto ad = TakeFrom(facebookInterstitialsOnScreen, closed);
  if (!ad) return;  // a close with that ad not on screen changes nothing
  // Another interstitial may still be listed, so the adapter counts as showing until the list is
  // empty.
  StatusOf(AdNetwork::Facebook, AdFormat::Interstitial).showing =
      !facebookInterstitialsOnScreen.empty();
  ad->Dispose();
}

bool AdsManager::ShowSimpleAdColonyAd() {
  // Both AdColony adapters draw on this one held ad. The placement that asks first gets it,
  // whatever zone it came from, and the other misses until the next delivery.
  if (!_ad) {
    RequestSimpleAdColonyInterstitial();
    return false;
  }
  ShowHeldAdColonyAd(AdFormat::Interstitial);
  RequestSimpleAdColonyInterstitial();
  return true;
}

void AdsManager::ShowHeldAdColonyAd(AdFormat format) {
  // Emptied in the same step, so the ad cannot be shown twice and the next delivery does not count
  // it as abandoned.
  adcolony::InterstitialAdPtr ad = std::exchange(_ad, nullptr);
  StatusOf(AdNetwork::AdColony, format).Shown(Now());
  adColonyShowing = ad;
  adColonyShowingFormat = format;
  // Any AdColony ad may pay (a rewarded-zone ad shown by an interstitial placement too).
  OpenRewardShowing(AdNetwork::AdColony);
  // Called last, because the opened, closed and reward handlers read the ad, its format and the
  // open showing set above. An event arriving without them would be taken for that of another ad.
  adcolony::Ads::ShowAd(ad);
}

void AdsManager::RequestSimpleAdColonyInterstitial() {
  // No earlier ad object is thrown away here, as happens with the Admob and Facebook
  // interstitials, so an older request may still be answered. Supersedes::No records that.
  StatusOf(AdNetwork::AdColony, AdFormat::Interstitial).Requested(Now(), Supersedes::No);
  Trace("request adcolony interstitial");
  adcolony::Ads::RequestInterstitialAd(AdColonySimpleZone);
}

// ---------------------------------------------------------------- rewarded videos

void AdsManager::ShowRewardedAd() {
  // Lined up entry for entry with kRewardedSlots, as in RunPlacement. Walk answers false both when
  // offline and after five misses, so reachability is asked again below to tell the two apart.
  static constexpr std::array<bool (AdsManager::*)(RewardedAds), 5> kDispatch = {
      &AdsManager::DisplayFirstRewardedAd, &AdsManager::DisplaySecondRewardedAd,
      &AdsManager::DisplayThirdRewardedAd, &AdsManager::DisplayFourthRewardedAd,
      &AdsManager::DisplayFifthRewardedAd};
  // Offline the walk asks no slot and the player is told nothing.
  if (!Walk("Rewarded", rewardedAds, kRewardedSlots, kDispatch.data(), AdFormat::Rewarded) &&
      NetworkReachable())
    ShowRewardedNotAvailable();
}

void AdsManager::ShowRewardedNotAvailable() {
  NativePopup::Show("Ad not available", "Sorry rewarded ad not available, please try again later.",
                    {{"Ok", [] { Debug::Log("QX Ads SDK Logs: Rewarded ad not available"); }}},
                    [] { Debug::Log("dismiss listener"); });
}

bool AdsManager::Display(RewardedPriority priority) {
  const std::optional<AdNetwork> network = NetworkOf(priority);
  return network && ShowLoaded(*network, AdFormat::Rewarded);
}

bool AdsManager::ShowLumenRewardedAd() {
  // A miss sends no request, unlike with the other networks: the next ready event is simply
  // awaited.
  if (!isLoadedLumenRewardedVideoAd) return false;
  lumen::Lumen::Show(LumenRewardedVideoAd);
  isLoadedLumenRewardedVideoAd = false;
  StatusOf(AdNetwork::Lumen, AdFormat::Rewarded).Shown(Now());
  // Starts the span in which a finished video may pay. HandleLumenAdsDidFinish ends it for every
  // result of this placement.
  OpenRewardShowing(AdNetwork::Lumen);
  return true;
}

bool AdsManager::ShowAdColonyRewardedAd() {
  if (!_ad) {
    RequestRewardedAdColonyInterstitial();
    return false;
  }
  ShowHeldAdColonyAd(AdFormat::Rewarded);
  RequestRewardedAdColonyInterstitial();
  return true;
}

void AdsManager::RequestRewardedAdColonyInterstitial() {
  adcolony::AdOptions options;
  options.ShowPrePopup = false;
  options.ShowPostPopup = false;
  StatusOf(AdNetwork::AdColony, AdFormat::Rewarded).Requested(Now(), Supersedes::No);
  Trace("request adcolony rewarded");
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
  // For events that matter only to the log. They take the same route through the main queue, so
  // their lines keep their order among the other handlers, and they are dropped once the manager
  // is gone.
  auto log = [owner](std::string line) {
    OnMainLoop(owner, [line = std::move(line)](AdsManager&) { Debug::Log(line); });
  };
  ad.RewardedVideoAdDidLoad += [owner, key] {
    OnMainLoop(owner, [key](AdsManager& m) {
      if (key != m.FacebookRewardedVideoAd.get())
        return m.IgnoreReplaced("facebook rewarded did-load");
      Debug::Log("RewardedVideo ad loaded.");
      m.IsFacebookRewardedAdLoaded = true;
      // Undoes the mark left by the close of an earlier video.
      m.CloseFacebookRewardedAd = false;
      m.StatusOf(AdNetwork::Facebook, AdFormat::Rewarded).Filled(m.Now());
    });
  };
  ad.RewardedVideoAdDidFailWithError += [owner, key](const std::string& error) {
    OnMainLoop(owner, [key, error](AdsManager& m) {
      if (key != m.FacebookRewardedVideoAd.get())
        return m.IgnoreReplaced("facebook rewarded did-fail");
      Debug::Log("RewardedVideo ad failed to load with error: " + error);
      m.StatusOf(AdNetwork::Facebook, AdFormat::Rewarded).NoFill(m.Now(), error);
    });
  };
  ad.RewardedVideoAdWillLogImpression += [owner] {
    OnMainLoop(owner, [](AdsManager& m) {
      Debug::Log("RewardedVideo ad logged impression.");
      m.ConfirmShow(AdNetwork::Facebook, AdFormat::Rewarded);
    });
  };
  ad.RewardedVideoAdDidClick += [log] { log("RewardedVideo ad clicked."); };
  // The server's verdict is logged and nothing more. The reward depends on the close event alone,
  // handled in HandleFacebookRewardedClosed.
  ad.RewardedVideoAdDidSucceed += [log] { log("Rewarded video ad validated by server"); };
  ad.RewardedVideoAdDidFail +=
      [log] { log("Rewarded video ad not validated, or no response from server"); };
  ad.RewardedVideoAdDidClose += [owner, key] {
    OnMainLoop(owner, [key](AdsManager& m) { m.HandleFacebookRewardedClosed(key); });
  };
  ad.RewardedVideoAdActivityDestroyed += [owner, key] {
    OnMainLoop(owner, [key](AdsManager& m) { m.HandleFacebookRewardedActivityDestroyed(key); });
  };
  StatusOf(AdNetwork::Facebook, AdFormat::Rewarded).Requested(Now());
  Trace("request facebook rewarded");
  ad.LoadAd();
}

bool AdsManager::ShowFacebookRewardedVideoAd() {
  if (!IsFacebookRewardedAdLoaded) {
    LoadFacebookRewardedAd();
    return false;
  }
  IsFacebookRewardedAdLoaded = false;
  FacebookRewardedVideoAd->Show();
  StatusOf(AdNetwork::Facebook, AdFormat::Rewarded).Shown(Now());
  // This entry is also the claim to a reward: the close handler pays only for a video that it
  // finds in this list. It must be made before the load below, which disposes of an object not
  // listed.
  facebookRewardedOnScreen.push_back(FacebookRewardedVideoAd);
  LoadFacebookRewardedAd();
  return true;
}

void AdsManager::HandleFacebookRewardedClosed(const audience::RewardedVideoAd* closed) {
  // Taking the video out of the list is what limits it to one reward. A second close finds
  // nothing, and so does an activity-destroyed event that follows the close.
  std::shared_ptr<audience::RewardedVideoAd> ad = TakeFrom(facebookRewardedOnScreen, closed);
  if (!ad) {
    // A late or repeated close, or one from a video never shown: nothing was watched.
    Trace("reward dropped: a facebook rewarded close with that video not on screen");
    return;
  }
  Debug::Log("Rewarded video ad did close.");
  CloseFacebookRewardedAd = true;
  StatusOf(AdNetwork::Facebook, AdFormat::Rewarded).showing = !facebookRewardedOnScreen.empty();
  Trace("reward granted: a closed rewarded video from facebook");
  // The listeners may start another show and change the members. The local pointer still holds the
  // closed video, which is disposed of only after they return.
  OnRewardedAdShown.Invoke();
  ad->Dispose();
}

void AdsManager::HandleFacebookRewardedActivityDestroyed(
    const audience::RewardedVideoAd* destroyed) {
  // Takes the video away without paying. Of close and activity-destroyed the first to arrive
  // decides: after this one a late close no longer finds the video and its reward is dropped.
  std::shared_ptr<audience::RewardedVideoAd> ad = TakeFrom(facebookRewardedOnScreen, destroyed);
  if (!ad) {
    Trace("ignored a facebook rewarded activity-destroyed with that video not on screen");
    return;
  }
  if (!CloseFacebookRewardedAd) {
    Debug::Log("Rewarded video activity destroyed without being closed first.");
    Debug::Log("Game should resume. User should not get a reward.");
  }
  StatusOf(AdNetwork::Facebook, AdFormat::Rewarded).showing = !facebookRewardedOnScreen.empty();
  ad->Dispose();
}

void AdsManager::RequestAdmobRewardedAd() {
  // Admob has one shared object for rewarded videos. It is therefore fetched once and not replaced
  // or destroyed, and its handlers need no key to tell old objects from new.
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
    RewardBasedVideo->OnAdLoaded += [owner](admob::RewardBasedVideoAd&, const admob::EventArgs&) {
      OnMainLoop(owner, [](AdsManager& m) {
        m.StatusOf(AdNetwork::Admob, AdFormat::Rewarded).Filled(m.Now());
      });
    };
    RewardBasedVideo->OnAdFailedToLoad +=
        [owner](admob::RewardBasedVideoAd&, const admob::AdFailedToLoadEventArgs& args) {
          OnMainLoop(owner, [error = args.Message](AdsManager& m) {
            m.StatusOf(AdNetwork::Admob, AdFormat::Rewarded).NoFill(m.Now(), error);
          });
        };
    RewardBasedVideo->OnAdOpening += [owner](admob::RewardBasedVideoAd&, const admob::EventArgs&) {
      OnMainLoop(owner, [](AdsManager& m) { m.ConfirmShow(AdNetwork::Admob, AdFormat::Rewarded); });
    };
    RewardBasedVideo->OnAdClosed += [owner](admob::RewardBasedVideoAd&, const admob::EventArgs&) {
      OnMainLoop(owner, [](AdsManager& m) {
        m.StatusOf(AdNetwork::Admob, AdFormat::Rewarded).showing = false;
        // A rewarded event that arrives after this close no longer pays, because GrantReward finds
        // the showing closed.
        m.CloseRewardShowing(AdNetwork::Admob);
      });
    };
  }
  RewarededRequest = admob::AdRequest::Builder().Build();
  StatusOf(AdNetwork::Admob, AdFormat::Rewarded).Requested(Now());
  Trace("request admob rewarded");
  RewardBasedVideo->LoadAd(*RewarededRequest, AdmobRewardedId);
}

bool AdsManager::ShowAdmobRewardedAd() {
  if (RewardBasedVideo && RewardBasedVideo->IsLoaded()) {
    RewardBasedVideo->Show();
    StatusOf(AdNetwork::Admob, AdFormat::Rewarded).Shown(Now());
    // Placed after Show because the reward handler reaches GrantReward through the main queue and
    // not from inside that call.
    OpenRewardShowing(AdNetwork::Admob);
    RequestAdmobRewardedAd();
    return true;
  }
  // A miss asks the same object to load again; there is no old one to give up.
  RequestAdmobRewardedAd();
  return false;
}

void AdsManager::HandleRewardBasedVideoRewarded(const admob::RewardBasedVideoAd*,
                                                const admob::Reward&) {
  // The content of the reward is not passed on. Listeners learn only that one is due, as with the
  // other networks.
  GrantReward(AdNetwork::Admob, "a rewarded event");
}

// ---------------------------------------------------------------- banner

void AdsManager::RequestAdmobBanner() {
  // The view being replaced stays only while it is the one on screen.
  if (bannerView && bannerView != bannerOnScreen) bannerView->Destroy();
  // Two views can exist at a time: this one, which is loading, and bannerOnScreen, which stays up
  // meanwhile. ShowAdmobBannerAd swaps them.
  bannerView = std::make_shared<admob::BannerView>(AdmobBannerId, admob::AdSize::Banner,
                                                   GeneralAdmobBannerAdPostion);
  Ref<AdsManager> owner = self;
  // The address of the sender travels to the handler as an identity to compare. The view may be
  // gone when the handler runs, so it must not be dereferenced there.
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
  StatusOf(AdNetwork::Admob, AdFormat::Banner).Requested(Now());
  status.banner.viewExists = true;
  Trace("request admob banner");
  bannerView->LoadAd(*GBannerRequest);
}

// A view replaced since its load began says nothing about the current one.
void AdsManager::HandleOnAdLoaded(const admob::BannerView* sender, const admob::EventArgs&) {
  if (sender != bannerView.get()) return IgnoreReplaced("admob banner loaded");
  AdmobBannerHasLoaded = true;
  status.banner.hasLoaded = true;
  StatusOf(AdNetwork::Admob, AdFormat::Banner).Filled(Now());
}
void AdsManager::HandleOnAdFailedToLoad(const admob::BannerView* sender,
                                        const admob::AdFailedToLoadEventArgs& args) {
  // Without this test the failure of a replaced view would clear the loaded flag that its
  // successor has earned.
  if (sender != bannerView.get()) return IgnoreReplaced("admob banner load failure");
  AdmobBannerHasLoaded = false;
  status.banner.hasLoaded = false;
  StatusOf(AdNetwork::Admob, AdFormat::Banner).NoFill(Now(), args.Message);
}

// Shows the current view when one has loaded and otherwise records why not. On both paths it then
// requests a new view, so each call prepares the banner for the next one.
void AdsManager::ShowAdmobBannerAd() {
  if (AdmobBannerHasLoaded && bannerView) {
    bannerView->Show();
    // The call to Show does not settle it. Only when the SDK reports the new view as visible is
    // the old banner taken down, so a refused show leaves the old one in place.
    if (bannerView->IsVisible()) {
      // The inequality matters when the same view is shown again: without it the view just made
      // visible would be hidden and destroyed.
      if (bannerOnScreen && bannerOnScreen != bannerView) {
        bannerOnScreen->Hide();
        bannerOnScreen->Destroy();
      }
      bannerOnScreen = bannerView;
      status.banner.onScreen = true;
      AdapterStatus& banner = StatusOf(AdNetwork::Admob, AdFormat::Banner);
      banner.Shown(Now());
      // Set here directly, because no opening event is handled for banners and ConfirmShow is not
      // called for them.
      banner.showing = true;
      banner.showingSince = Now();
      BannerDecision("shown");
    } else {
      BannerDecision("not shown: the SDK kept it hidden");
    }
  } else {
    // The reasons are tested in this order: no view at all, a failed last load, and otherwise a
    // load event that has not come yet.
    BannerDecision(!bannerView ? "not shown: no banner view (destroyed)"
                   : StatusOf(AdNetwork::Admob, AdFormat::Banner).lastEnd ==
                           AdapterStatus::End::NoFill
                       ? "not shown: its last load failed (" +
                             StatusOf(AdNetwork::Admob, AdFormat::Banner).NotLoadedReason() + ")"
                       : "not shown: no load event yet (" +
                             StatusOf(AdNetwork::Admob, AdFormat::Banner).NotLoadedReason() + ")");
  }
  // After a successful show both pointers name the same view. The request sees that, spares the
  // view and points bannerView to a new one.
  RequestAdmobBanner();
}

void AdsManager::DestoryAdmobBannerAd() {
  if (bannerView) {
    bannerView->Hide();
    bannerView->Destroy();
    // With the pointer empty, load answers still queued for this view no longer match it and are
    // ignored, and a later show reports the view as destroyed.
    bannerView.reset();
  }
  // The banner still on screen from an earlier show goes too, so none is left showing.
  if (bannerOnScreen) {
    bannerOnScreen->Hide();
    bannerOnScreen->Destroy();
    bannerOnScreen.reset();
  }
  status.banner.viewExists = false;
  status.banner.onScreen = false;
  StatusOf(AdNetwork::Admob, AdFormat::Banner).showing = false;
  BannerDecision("destroyed");
}

// ---------------------------------------------------------------- dialogs and links

void AdsManager::ShowConsetDialoug() {
  // Any stored value but 0 counts as accepted. Only the Ok button stores one, so opening the terms
  // or closing the dialog brings it back at the next start.
  if (PlayerPrefs::GetInt("consetGDPR", 0) != 0) return;
  std::string message = ProductName +
                        " is a free to play game. This product is subject to our terms of "
                        "services and privacy policy. Press ok to accept the terms and "
                        "conditions and priavcy policy";
  // The buttons are pressed long after this method returns, so their handlers hold the handle and
  // test it before use.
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
  // The flag is true while the dialog is open. A further call then neither stacks a second dialog
  // nor asks for another ad.
  if (DisplayExitDialoug) return;
  DisplayExitDialoug = true;
  ShowOtherAreasAd();
  Ref<AdsManager> owner = self;
  NativePopup::Show("Exit Game", "Do you really want to exit this game?",
                    {{"Yes", [] { Application::Quit(); }},
                     {"No",
                      [owner] {
                        // The flag was set before the dialog opened, so flipping it gives false
                        // and lets the menu open again.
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
  // Only the publisher's link chosen in AdsEssentials is opened; without a marker match OpenLink
  // gets whatever the member held before.
  OpenLink(MoreAppsLink, "more apps");
}

std::string AdsManager::PrivacyPolicy() {
  // Hands the link to the caller and opens nothing, unlike the button in the consent dialog.
  return PrivacyPolicyLink;
}

// ---------------------------------------------------------------- event logging

void AdsManager::LumenLogs(std::string logName) {
  // An event raised while offline is dropped here and not kept for later.
  if (!NetworkReachable()) return;
  Analytics::CustomEvent(logName);
}

void AdsManager::LumenLogs(std::string logName, std::string logDiscription, int number) {
  if (!NetworkReachable()) return;
  // The second argument becomes the key and the number its value: "coins" and 5 are sent as
  // {"coins": 5}.
  Analytics::CustomEvent(logName, nlohmann::json{{logDiscription, number}});
}

void AdsManager::LogFacebookAnalytics(std::string appEventName, std::string _description) {
  // The description is the single parameter, and no number to sum is given. Reachability is not
  // tested here as it is in LumenLogs, so the call reaches the SDK offline too.
  social::FB::LogAppEvent(appEventName, std::nullopt, {{"fb_description", _description}});
}
