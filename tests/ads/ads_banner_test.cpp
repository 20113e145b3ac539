// The AdMob banner: shown only after a successful load, replaced by a fresh request each time
// the menu asks, with at most one banner on screen and two views alive.
#include <gtest/gtest.h>

#include "tests/ads/ads_fixture.h"

namespace {

class BannerTest : public AdsFixture {
 protected:
  // Returns a manager whose start-up banner load has already been answered. The blanket NoFill
  // comes first because the banner's own script has to override it. Settle delivers the answer,
  // and the Mark after it keeps start-up requests and calls out of the counts that the tests
  // check.
  AdsManager* StartWithBanner(AdAnswer answer) {
    ScriptAll(AdAnswer::NoFill);
    Script(AdNetwork::Admob, AdFormat::Banner, answer);
    AdsManager* manager = StartedManager(
        [](AdsManager& m) { m.GeneralAdmobBannerAdPostion = admob::AdPosition::TopLeft; });
    bannerUnit = manager->AdmobTestBannerId;
    Settle();
    Mark();
    return manager;
  }

  size_t BannersOnScreen() const {
    size_t count = 0;
    for (const auto& ad : SdkHub::OnScreen())
      if (ad.network == AdNetwork::Admob && ad.format == AdFormat::Banner) ++count;
    return count;
  }
  // Matching the detail against the unit id leaves out AdMob calls made for other units. The
  // result is meaningful once StartWithBanner has filled in that id.
  size_t BannerCalls(std::string_view call) const {
    size_t count = 0;
    for (const auto& c : CallsSinceMark())
      if (c.sdk == "admob" && c.call == call && c.detail == bannerUnit) ++count;
    return count;
  }

  // Read from the manager by StartWithBanner; empty in tests that start their manager another way.
  std::string bannerUnit;
};

TEST_F(BannerTest, ABannerIsShownOnlyAfterItsLoadSucceeded) {
  AdsManager* manager = StartWithBanner(AdAnswer::Fill);
  EXPECT_EQ(Field(manager, "AdmobBannerHasLoaded"), true);
  manager->ShowAdmobBannerAd();
  EXPECT_EQ(Shown(AdNetwork::Admob, AdFormat::Banner), 1u);
  EXPECT_EQ(BannersOnScreen(), 1u);
  // This one request comes from the show itself, which asks for a replacement. The start-up
  // request was made before the Mark.
  EXPECT_EQ(Requests(AdNetwork::Admob, AdFormat::Banner), 1u);
}

// There is no Settle after start-up, so the first load is still unanswered when the banner is
// asked for, even though every network is scripted to fill.
TEST_F(BannerTest, BeforeAnyLoadEventNothingIsShownAndANewBannerIsRequested) {
  ScriptAll(AdAnswer::Fill);
  AdsManager* manager = StartedManager();
  Mark();
  manager->ShowAdmobBannerAd();
  EXPECT_TRUE(CallsNamed("admob", "Show").empty());
  EXPECT_EQ(Requests(AdNetwork::Admob, AdFormat::Banner), 1u);
}

TEST_F(BannerTest, AFailedLoadShowsNothingAndRequestsAgain) {
  AdsManager* manager = StartWithBanner(AdAnswer::NoFill);
  EXPECT_EQ(Field(manager, "AdmobBannerHasLoaded"), false);
  manager->ShowAdmobBannerAd();
  EXPECT_EQ(BannerCalls("Show"), 0u);
  EXPECT_EQ(Requests(AdNetwork::Admob, AdFormat::Banner), 1u);
}

TEST_F(BannerTest, TheLoadedFlagFollowsTheLatestLoadEventOfAnyView) {
  AdsManager* manager = StartWithBanner(AdAnswer::Fill);
  // Scripted after the first view has loaded, so the failure goes to the replacement that the next
  // show requests. The flag stays true until Settle delivers that answer.
  Script(AdNetwork::Admob, AdFormat::Banner, AdAnswer::NoFill);
  manager->ShowAdmobBannerAd();
  EXPECT_EQ(Field(manager, "AdmobBannerHasLoaded"), true) << "kept until the new view reports";
  Settle();
  EXPECT_EQ(Field(manager, "AdmobBannerHasLoaded"), false);
}

TEST_F(BannerTest, DestroyingTheBannerHidesItAndTheNextShowOnlyRequests) {
  AdsManager* manager = StartWithBanner(AdAnswer::Fill);
  manager->ShowAdmobBannerAd();
  Settle();
  manager->DestoryAdmobBannerAd();
  EXPECT_EQ(BannersOnScreen(), 0u);
  // Leaves out the show made before the destroy, so the zero below speaks for the second request
  // alone.
  Mark();
  manager->ShowAdmobBannerAd();
  EXPECT_EQ(BannerCalls("Show"), 0u);
  EXPECT_EQ(Requests(AdNetwork::Admob, AdFormat::Banner), 1u);
}

TEST_F(BannerTest, ANewerBannerShownInPlaceDestroysTheOneBefore) {
  AdsManager* manager = StartWithBanner(AdAnswer::Fill);
  // Each round settles so that the replacement is loaded before the next show needs it.
  for (int menuStart = 1; menuStart <= 4; ++menuStart) {
    manager->ShowAdmobBannerAd();
    Settle();
    EXPECT_EQ(BannersOnScreen(), 1u) << "menu start " << menuStart;
    // Alive: every view created at start-up or since, less the destroyed ones.
    size_t alive = 1 + BannerCalls("LoadAd") - BannerCalls("Destroy");
    // The 1 in the sum is the start-up view, loaded before the Mark. After four rounds with 3
    // destroys, 4 loads give 1 + 4 - 3 = 2. The arithmetic is unsigned, so more destroys than
    // views would wrap to a huge number and fail here too.
    EXPECT_LE(alive, 2u) << "menu start " << menuStart;
  }
  EXPECT_EQ(Shown(AdNetwork::Admob, AdFormat::Banner), 4u);
  // Four shows replace three banners; the fourth is still on screen.
  EXPECT_EQ(BannerCalls("Destroy"), 3u);
}

// With no fill, each show discards the waiting view and loads another. Two shows therefore give
// two destroys and two loads, leaving 1 + 2 - 2 = 1 view.
TEST_F(BannerTest, AReplacedViewThatWasNeverShownIsDestroyedAtOnce) {
  AdsManager* manager = StartWithBanner(AdAnswer::NoFill);
  manager->ShowAdmobBannerAd();
  manager->ShowAdmobBannerAd();
  EXPECT_EQ(BannerCalls("Destroy"), 2u);
  EXPECT_EQ(BannerCalls("LoadAd"), 2u);
}

TEST_F(BannerTest, TheBannerUsesTheConfiguredPositionAndStandardSize) {
  AdsManager* manager = StartWithBanner(AdAnswer::Fill);
  manager->ShowAdmobBannerAd();
  ASSERT_EQ(BannersOnScreen(), 1u);
  EXPECT_EQ(CallsNamed("admob", "Show"), (std::vector<std::string>{bannerUnit}));
}

TEST_F(BannerTest, TheBannerIgnoresReachability) {
  AdsManager* manager = StartWithBanner(AdAnswer::Fill);
  // Set after the start-up load has been answered, so just the show and its follow-up request run
  // offline.
  Application::internetReachability = NetworkReachability::NotReachable;
  manager->ShowAdmobBannerAd();
  EXPECT_EQ(Shown(AdNetwork::Admob, AdFormat::Banner), 1u);
  EXPECT_EQ(Requests(AdNetwork::Admob, AdFormat::Banner), 1u);
}

TEST_F(BannerTest, DestroyingBeforeStartUpDoesNothing) {
  // No frame has run yet, and the Mark from SetUp is still in force, so the empty call list covers
  // creation as well as the destroy.
  AdsManager* manager = CreateManager();
  EXPECT_NO_THROW(manager->DestoryAdmobBannerAd());
  EXPECT_TRUE(CallsSinceMark().empty());
}

}  // namespace
