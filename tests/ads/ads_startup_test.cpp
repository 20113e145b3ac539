// Creation and start-up of the ad manager: singleton, publisher links, identifiers, the order
// in which the SDKs are started, and the social SDK's answers.
#include <gtest/gtest.h>

#include "platform/sdk/adcolony.h"
#include "platform/sdk/lumen.h"
#include "platform/sdk/social.h"
#include "tests/ads/ads_fixture.h"
#include "tests/support/print.h"

namespace {

class AdsStartupTest : public AdsFixture {};

// A publisher is an index into both link lists, so one number checks the two links together. With
// -1 both links must be empty strings.
struct PublisherCase {
  const char* identifier;
  int publisher;  // -1: none matches
};

// GoogleTest finds this by argument-dependent lookup when a case fails. Without it the report
// would dump the struct's raw bytes, pointer included.
void PrintTo(const PublisherCase& c, std::ostream* os) {
  *os << "identifier=" << testsupport::Printed(c.identifier)
      << ", publisher=" << testsupport::Printed(c.publisher);
}

class PublisherTableTest : public AdsFixture,
                           public ::testing::WithParamInterface<PublisherCase> {};

TEST_P(PublisherTableTest, SelectsTheFirstPublisherWhoseMarkerOccursInTheIdentifier) {
  // Set before creation, because the links are read back below without a frame in between.
  Application::identifier = GetParam().identifier;
  AdsManager* manager = CreateManager();
  Json moreApps = Field(manager, "MoreAppsLinks");
  Json privacy = Field(manager, "PrivacyLinks");
  // These two must stop the test, since the case's index, which goes up to 2, is used on both
  // arrays below.
  ASSERT_EQ(moreApps.size(), 3u);
  ASSERT_EQ(privacy.size(), 3u);
  int publisher = GetParam().publisher;
  EXPECT_EQ(Field(manager, "MoreAppsLink"), publisher < 0 ? Json("") : moreApps[publisher]);
  EXPECT_EQ(Field(manager, "PrivacyPolicyLink"), publisher < 0 ? Json("") : privacy[publisher]);
  EXPECT_EQ(manager->PrivacyPolicy(), Field(manager, "PrivacyPolicyLink").get<std::string>());
}

// The marker may stand anywhere, as the second case shows. The third holds the markers of
// publishers 2 and 0, in that order, and gives 0: the order of the publishers decides, not the
// position in the text. Matching is case-sensitive, and "com.tavrickmaze" fails because the name
// must end where the marker says. An empty identifier matches nobody.
INSTANTIATE_TEST_SUITE_P(Identifiers, PublisherTableTest,
                         ::testing::Values(PublisherCase{"com.tavrick.maze", 0},
                                           PublisherCase{"org.sample.com.quorin.maze", 1},
                                           PublisherCase{"com.nb.com.tavrick.maze", 0},
                                           PublisherCase{"com.nb.maze", 2},
                                           PublisherCase{"com.Tavrick.maze", -1},
                                           PublisherCase{"com.tavrickmaze", -1},
                                           PublisherCase{"", -1}));

TEST_F(AdsStartupTest, PublisherLinksAreBuiltFromTheStoreAddressAndPublisherSettings) {
  // The callback edits the settings before the manager builds its links, so the links below come
  // from these values and not from the defaults.
  AdsManager* manager = CreateManager([](AdsManager& m) {
    m.StoreWebAddress = "https://store.example";
    m.PublisherStoreNames = {"First+Pub", "Second", "Third"};
    m.PublisherPrivacyPages = {"https://a.example/p", "https://b.example/p", "https://c.example/p"};
  });
  // Only the first publisher's link carries "&hl=en". The store name goes in as it is: the plus in
  // "First+Pub" is not escaped.
  EXPECT_EQ(Field(manager, "MoreAppsLinks"),
            Json::array({"https://store.example/store/apps/developer?id=First+Pub&hl=en",
                         "https://store.example/store/apps/developer?id=Second",
                         "https://store.example/store/apps/developer?id=Third"}));
  EXPECT_EQ(Field(manager, "PrivacyLinks"),
            Json::array({"https://a.example/p", "https://b.example/p", "https://c.example/p"}));
}

// The three application values must be in place before creation, since no frame runs before they
// are compared.
TEST_F(AdsStartupTest, CreationReadsTheApplicationAndKeepsTheScreenAwake) {
  Application::productName = "Sample Game";
  Application::identifier = "com.sample.maze";
  Application::version = "2.5";
  AdsManager* manager = CreateManager();
  EXPECT_EQ(Field(manager, "ProductName"), "Sample Game");
  EXPECT_EQ(Field(manager, "PackageName"), "com.sample.maze");
  EXPECT_EQ(Field(manager, "ProductVersion"), "2.5");
  EXPECT_EQ(Screen::sleepTimeout, SleepTimeout::NeverSleep);
  EXPECT_EQ(AdsManager::Instance.get(), manager);
}

TEST_F(AdsStartupTest, NoSdkIsTouchedBeforeTheFirstFrame) {
  CreateManager();
  // Creating the object is not enough to start an SDK; the frame below is what sets the start-up
  // going. Other tests rely on this gap to script SDK answers after creation code has been
  // prepared.
  EXPECT_TRUE(CallsSinceMark().empty());
  Frames(1);
  EXPECT_FALSE(CallsSinceMark().empty());
}

TEST_F(AdsStartupTest, StartUpInitialisesEveryNetworkInOrderAndIssuesTheFirstRequests) {
  // With an answer stored under this key the manager has no reason to ask for consent during
  // start-up.
  PlayerPrefs::SetInt("consetGDPR", 1);
  // Test mode off, so that the AdMob units compared below are those of AndroidAdIds and not the
  // test units.
  CreateManager([](AdsManager& m) { m.EnableTestMode = false; });
  Frames(1);
  std::vector<std::string> order;
  // The two state queries are left out, so the list holds only calls that start, register or
  // request something and does not depend on how often the manager polls.
  for (const auto& call : CallsSinceMark())
    if (call.call != "IsInitialized" && call.call != "IsLoaded")
      order.push_back(call.sdk + "." + call.call);
  // The social SDK is initialised before the first ad request, so a failure there costs all the
  // requests after it; a later test depends on that. A Facebook ad object is registered before its
  // load is issued, once for each of its two formats.
  const std::vector<std::string> expected = {"admob.Initialize",
                                             "social.Init",
                                             "admob.LoadAd" /* banner */,
                                             "admob.LoadAd" /* interstitial */,
                                             "admob.LoadAd" /* rewarded */,
                                             "lumen.AddListener",
                                             "lumen.Initialize",
                                             "adcolony.Configure",
                                             "adcolony.RequestInterstitialAd",
                                             "adcolony.RequestInterstitialAd",
                                             "facebook.Register",
                                             "facebook.LoadAd",
                                             "facebook.Register",
                                             "facebook.LoadAd"};
  EXPECT_EQ(order, expected);

  const AdIds& ids = AdsManager::Instance->AndroidAdIds;
  // The three LoadAd entries above look alike; their arguments prove that they are banner,
  // interstitial and rewarded, in that order.
  EXPECT_EQ(
      CallsNamed("admob", "LoadAd"),
      (std::vector<std::string>{ids.AdmobBannerId, ids.AdmobInterstitalId, ids.AdmobRewardedAdId}));
  EXPECT_EQ(CallsNamed("facebook", "LoadAd"),
            (std::vector<std::string>{ids.FacebookInterstitialId, ids.FacebookRewardedId}));
  // The rewarded zone is requested with both of its popups off, which the recorded argument spells
  // out after the zone. The simple zone is requested without options.
  EXPECT_EQ(
      CallsNamed("adcolony", "RequestInterstitialAd"),
      (std::vector<std::string>{ids.AdColonySimpleZoneId,
                                ids.AdColonyRewardedZoneId + " pre-popup off post-popup off"}));
}

TEST_F(AdsStartupTest, AnUnreachableNetworkStillStartsEverySdkAndRequest) {
  // Set before the manager starts, so the whole start-up runs offline. Being offline stops a
  // placement from asking its slots later on, but it must not hold back the requests made here.
  Application::internetReachability = NetworkReachability::NotReachable;
  StartedManager();
  EXPECT_EQ(Requests(AdNetwork::Admob, AdFormat::Banner), 1u);
  EXPECT_EQ(Requests(AdNetwork::Admob, AdFormat::Interstitial), 1u);
  EXPECT_EQ(Requests(AdNetwork::Admob, AdFormat::Rewarded), 1u);
  EXPECT_EQ(Requests(AdNetwork::Facebook, AdFormat::Interstitial), 1u);
  EXPECT_EQ(Requests(AdNetwork::Facebook, AdFormat::Rewarded), 1u);
  EXPECT_EQ(Requests(AdNetwork::AdColony, AdFormat::Interstitial), 1u);
  EXPECT_EQ(Requests(AdNetwork::AdColony, AdFormat::Rewarded), 1u);
  EXPECT_TRUE(lumen::Lumen::IsInitialized());
}

TEST_F(AdsStartupTest, AdColonyIsConfiguredWithFixedOptionsAndBothZones) {
  StartedManager([](AdsManager& m) {
    m.AndroidAdIds.AdColonyAppId = "app1";
    m.AndroidAdIds.AdColonySimpleZoneId = "zoneSimple";
    m.AndroidAdIds.AdColonyRewardedZoneId = "zoneRewarded";
  });
  // The zone list has to hold the simple zone first and the rewarded zone second, both under the
  // one application id.
  EXPECT_EQ(adcolony::Ads::AppId(), "app1");
  EXPECT_EQ(adcolony::Ads::ZoneIds(), (std::vector<std::string>{"zoneSimple", "zoneRewarded"}));
  adcolony::AppOptions options = adcolony::Ads::Options();
  EXPECT_EQ(options.UserId, "foo");
  EXPECT_EQ(options.AdOrientation, adcolony::AdOrientationType::AdColonyOrientationLandscape);
  EXPECT_TRUE(options.GdprRequired);
  // The consent string is the stored answer's digit as text, not a full consent record.
  EXPECT_EQ(options.GdprConsentString, "1");
}

// The name also becomes the suffix of the test's name, so it may hold only letters, digits and
// underscores.
struct IdentifierCase {
  const char* name;
  bool testMode;
};

void PrintTo(const IdentifierCase& c, std::ostream* os) {
  *os << c.name;
}

class IdentifierTest : public AdsFixture, public ::testing::WithParamInterface<IdentifierCase> {};

// Editor values with blanks around them (and one inside) reach their SDKs trimmed; test mode
// swaps only the three AdMob units.
TEST_P(IdentifierTest, IdentifiersAreTrimmedAndTestModeReplacesOnlyTheAdmobUnits) {
  const bool testMode = GetParam().testMode;
  AdsManager* manager = StartedManager([testMode](AdsManager& m) {
    m.EnableTestMode = testMode;
    // The values are positional: AdMob banner, interstitial and rewarded, then Lumen, then
    // Facebook interstitial and rewarded, then AdColony application, simple zone and rewarded
    // zone. A field added in the middle of the struct would shift them without a compile error. "
    // lumen 1 " must arrive as "lumen 1": blanks, tabs and line breaks go at the ends, the inner
    // blank stays.
    m.AndroidAdIds = {" banner-1 ",   "\tinter-1 ",    " rewarded-1\n",
                      " lumen 1 ",    " fb-inter ",    " fb-rewarded ",
                      " colony-app ", " zone-simple ", " zone-rewarded "};
  });
  // The order is that of the requests at start-up, so the same list serves for the recorded calls
  // and, by index, for the manager's fields below.
  const std::vector<std::string> admobUnits =
      testMode
          ? std::vector<std::string>{manager->AdmobTestBannerId, manager->AdmobTestInterstitialId,
                                     manager->AdmobTestRewardedId}
          : std::vector<std::string>{"banner-1", "inter-1", "rewarded-1"};
  EXPECT_EQ(CallsNamed("admob", "LoadAd"), admobUnits);
  EXPECT_EQ(lumen::Lumen::GameId(), "lumen 1");
  // Lumen has no test unit to swap; it receives the mode itself as a flag and keeps its
  // identifier.
  EXPECT_EQ(lumen::Lumen::TestMode(), testMode);
  EXPECT_EQ(CallsNamed("facebook", "LoadAd"),
            (std::vector<std::string>{"fb-inter", "fb-rewarded"}));
  EXPECT_EQ(adcolony::Ads::AppId(), "colony-app");
  EXPECT_EQ(adcolony::Ads::ZoneIds(), (std::vector<std::string>{"zone-simple", "zone-rewarded"}));
  // The manager's own fields hold the unit in use, which in test mode differs from the trimmed
  // value of AndroidAdIds.
  EXPECT_EQ(Field(manager, "AdmobBannerId"), admobUnits[0]);
  EXPECT_EQ(Field(manager, "AdmobInterstitialId"), admobUnits[1]);
  EXPECT_EQ(Field(manager, "AdmobRewardedId"), admobUnits[2]);
}

INSTANTIATE_TEST_SUITE_P(Modes, IdentifierTest,
                         ::testing::Values(IdentifierCase{"Live", false},
                                           IdentifierCase{"Test", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdsStartupTest, TheDefaultTestUnitsAreAdmobsPublishedOnes) {
  // Built directly, without the fixture's creation step, so nothing has had a chance to change the
  // defaults.
  AdsManager manager;
  EXPECT_EQ(manager.AdmobTestInterstitialId, "ca-app-pub-3940256099942544/1033173712");
  EXPECT_EQ(manager.AdmobTestBannerId, "ca-app-pub-3940256099942544/6300978111");
  EXPECT_EQ(manager.AdmobTestRewardedId, "ca-app-pub-3940256099942544/5224354917");
}

TEST_F(AdsStartupTest, ASecondManagerLeavesTheFirstInPlaceAndDoesNothingElse) {
  AdsManager* first = StartedManager();
  // Without a stored answer a manager that went through its normal creation would ask for consent,
  // so a copy that got too far would give itself away through a dialog.
  PlayerPrefs::DeleteKey("consetGDPR");
  Mark();
  AdsManager* second = CreateManager();
  // The reference turns false once the object is destroyed; the plain pointer must not be used
  // after the frame below.
  Ref<AdsManager> secondRef(second);
  EXPECT_EQ(AdsManager::Instance.get(), first);
  EXPECT_EQ(NativePopup::Count(), 0u) << "the copy must not show the consent dialog";
  // The copy's destruction takes effect within this frame, which is also the one in which a first
  // manager would have started its SDKs.
  Frames(1);
  EXPECT_FALSE(secondRef);
  EXPECT_EQ(GameObject::Find("AdsManager"), first->gameObject());
  EXPECT_EQ(AdsManager::Instance.get(), first);
  EXPECT_TRUE(CallsSinceMark().empty()) << "the copy must not start any SDK";
}

TEST_F(AdsStartupTest, TheManagerSurvivesASceneLoad) {
  // The new scene holds nothing but "Other". Finding that object afterwards proves that the load
  // really happened, so the manager's survival means something.
  SceneManager::RegisterScene(9001, "AdsStartupTestScene", [] { GameObject::Create("Other"); });
  AdsManager* manager = StartedManager();
  SceneManager::LoadSceneNow(9001);
  Frames(1);
  EXPECT_EQ(AdsManager::Instance.get(), manager);
  EXPECT_NE(GameObject::Find("Other"), nullptr);
}

TEST_F(AdsStartupTest, ASocialSdkThatStartsActivatesTheAppAndLogsTheSessionEvent) {
  ASSERT_EQ(social::FB::ActivationCount(), 0);
  // Scripted before the manager starts, because start-up issues the Init call that this answers.
  SdkHub::ScriptSocialInit(SocialAnswer::Ok);
  Application::productName = "Sample Game";
  StartedManager();
  // The answer arrives some time after the call, so the effects can be checked only once the
  // pending work has run.
  Settle();
  EXPECT_TRUE(Logged("facebook SDK Initialized"));
  EXPECT_EQ(social::FB::ActivationCount(), 1);
  auto events = SdkHub::SocialEvents();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].name, "fb_mobile_activate_app");
  EXPECT_EQ(events[0].valueToSum, std::nullopt);
  // The description is the product name followed by a fixed text, so "Sample Game" has to be set
  // before the start.
  EXPECT_EQ(
      events[0].parameters,
      (std::map<std::string, std::string>{{"fb_description", "Sample Game Session Started"}}));
}

TEST_F(AdsStartupTest, ASocialSdkThatFailsToStartOnlyLogsTheFailure) {
  SdkHub::ScriptSocialInit(SocialAnswer::Fail);
  StartedManager();
  Settle();
  EXPECT_TRUE(Logged("Failed to Initialize the Facebook SDK"));
  EXPECT_FALSE(Logged("facebook SDK Initialized"));
  EXPECT_EQ(social::FB::ActivationCount(), 0);
  EXPECT_TRUE(SdkHub::SocialEvents().empty());
}

TEST_F(AdsStartupTest, AnAlreadyStartedSocialSdkIsOnlyActivated) {
  // The test starts the SDK itself with an empty callback. The Mark after it keeps this call out
  // of the check that the manager made no Init call of its own.
  social::FB::Init([] {});
  Settle();
  ASSERT_TRUE(social::FB::IsInitialized());
  Mark();
  StartedManager();
  Settle();
  EXPECT_TRUE(CallsNamed("social", "Init").empty());
  EXPECT_EQ(social::FB::ActivationCount(), 1);
  // The session event belongs to the answer of the manager's own Init. When that call is skipped
  // the app is activated but no event is logged.
  EXPECT_TRUE(SdkHub::SocialEvents().empty());
}

TEST_F(AdsStartupTest, TheSocialSdkHidingTheGameFreezesTimeOnTheMainLoop) {
  StartedManager();
  Settle();
  // Only the SDK side has acted at this point; the time scale moves when the main loop picks up
  // the posted callback. Showing the game again takes the same route, hence one frame after each
  // step.
  ASSERT_EQ(SdkHub::SocialHide(), Status());
  EXPECT_EQ(Time::timeScale, 1.0f)
      << "the callback is handled on the next frame, not on the SDK thread";
  Frames(1);
  EXPECT_EQ(Time::timeScale, 0.0f);
  ASSERT_EQ(SdkHub::SocialShow(), Status());
  Frames(1);
  EXPECT_EQ(Time::timeScale, 1.0f);
}

TEST_F(AdsStartupTest, AFailingSdkCallDuringStartUpLeavesTheLaterStepsUndone) {
  // Armed before the start, since Init comes second in the order. Only AdMob's Initialize, which
  // precedes it, is still recorded. The failure ends the manager's start-up but does not reach the
  // test as an exception.
  ASSERT_EQ(SdkHub::FailNextSocial("Init"), Status());
  StartedManager();
  EXPECT_EQ(Requests(AdNetwork::Admob, AdFormat::Banner), 0u);
  EXPECT_EQ(Requests(AdNetwork::Admob, AdFormat::Interstitial), 0u);
  EXPECT_EQ(Requests(AdNetwork::Facebook, AdFormat::Interstitial), 0u);
  EXPECT_FALSE(lumen::Lumen::IsInitialized());
  EXPECT_EQ(CallsNamed("admob", "Initialize").size(), 1u);
}

}  // namespace
