/*
 * Checks AdMob interstitials, rewarded videos and banners on a simulated clock, with a fixture for
 * each kind. The usual path is to load, advance time until the answer is in, show, and then either
 * wait for the ad to close by itself or raise an ending through SdkHub. Handlers turn events into
 * words in recorded, whose order is what most tests compare. A load must have been answered before
 * Show has an effect, and showing uses the loaded ad up. Interstitials and banners are objects the
 * test owns, while the rewarded video is a single shared instance.
 */
#include "platform/sdk/admob.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/platform/sdk/sdk_fixture.h"

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

namespace {

// An empty request is enough, as no test looks at what a request contains.
admob::AdRequest Request() {
  return admob::AdRequest::Builder().Build();
}

class AdmobInterstitialTest : public SdkTest {
 protected:
  void SetUp() override {
    SdkTest::SetUp();
    ad->OnAdLoaded += [this](auto&, auto&) { recorded.Add("loaded"); };
    ad->OnAdFailedToLoad += [this](auto&, auto& args) { recorded.Add("failed " + args.Message); };
    ad->OnAdOpening += [this](auto&, auto&) { recorded.Add("opening"); };
    ad->OnAdClosed += [this](auto&, auto&) { recorded.Add("closed"); };
    ad->OnAdLeavingApplication += [this](auto&, auto&) { recorded.Add("leaving"); };
  }
  // One second is enough for the load to be answered, and the 0.1 after Show counts towards the
  // ad's time on screen.
  void LoadAndShow() {
    ad->LoadAd(Request());
    Advance(1);
    ad->Show();
    Advance(0.1);
  }
  std::shared_ptr<admob::InterstitialAd> ad = std::make_shared<admob::InterstitialAd>("unit");
};

TEST_F(AdmobInterstitialTest, ShowingANotLoadedAdDoesNothing) {
  ad->Show();
  // The early Show is not remembered either; nothing appears however long the test waits.
  Advance(5);
  EXPECT_THAT(recorded.Entries(), IsEmpty());
  EXPECT_EQ(SdkHub::Shown(AdNetwork::Admob, AdFormat::Interstitial), 0u);
}

TEST_F(AdmobInterstitialTest, AShownAdStaysUntilTheScenarioEndsIt) {
  // An interstitial has nothing to reward, so all three endings must look the same to the app.
  // Each round loads again because the show before it used the ad up.
  for (AdEvent event : {AdEvent::Close, AdEvent::Finish, AdEvent::Skip}) {
    SCOPED_TRACE(std::string(NameOf(event)));
    recorded.Clear();
    LoadAndShow();
    EXPECT_FALSE(ad->IsLoaded());
    // A click reports that the user leaves the application but does not end the ad, so the ending
    // raised next still finds it on screen.
    ASSERT_EQ(SdkHub::Raise(AdNetwork::Admob, AdFormat::Interstitial, AdEvent::Click), Status());
    ASSERT_EQ(SdkHub::Raise(AdNetwork::Admob, AdFormat::Interstitial, event), Status());
    EXPECT_THAT(recorded.Entries(), ElementsAre("loaded", "opening", "leaving", "closed"));
    Advance(10);  // its auto-close was cancelled
    EXPECT_EQ(recorded.Entries().size(), 4u);
  }
}

TEST_F(AdmobInterstitialTest, AShownAdClosesByItselfAfterTheAutoCloseTime) {
  LoadAndShow();
  // With the 0.1 from LoadAndShow the ad has been up for 2.9 seconds and stays; the next step
  // brings it to 3.0 and it closes.
  Advance(2.8);
  EXPECT_THAT(recorded.Entries(), ElementsAre("loaded", "opening"));
  Advance(0.1);
  EXPECT_THAT(recorded.Entries(), ElementsAre("loaded", "opening", "closed"));
}

TEST_F(AdmobInterstitialTest, ANewLoadAbandonsTheOneInProgress) {
  ad->LoadAd(Request());
  Advance(0.3);
  // The loads start at 0 and 0.3. Nothing has arrived at 0.6 and a single "loaded" at 0.9, so the
  // second load neither inherits the first one's progress nor adds to its answer.
  ad->LoadAd(Request());
  Advance(0.3);  // the first would have answered here
  EXPECT_THAT(recorded.Entries(), IsEmpty());
  Advance(0.3);
  EXPECT_THAT(recorded.Entries(), ElementsAre("loaded"));
}

TEST_F(AdmobInterstitialTest, DestroyDropsThePendingLoadAndTheAdOnScreenSilently) {
  LoadAndShow();
  // Loading while the first ad is on screen gives Destroy two things to drop at once, a pending
  // answer and a visible ad. Neither "loaded" nor "closed" may follow.
  ad->LoadAd(Request());
  ad->Destroy();
  Advance(10);
  EXPECT_THAT(recorded.Entries(), ElementsAre("loaded", "opening"));
  EXPECT_TRUE(SdkHub::OnScreen().empty());
  EXPECT_FALSE(ad->IsLoaded());
}

TEST_F(AdmobInterstitialTest, AReplacedAdStillOnScreenKeepsRaisingItsOwnEvents) {
  LoadAndShow();
  // Watches the old ad without keeping it alive. The new ad gets no handlers, so every later entry
  // must come from the old one.
  std::weak_ptr<admob::InterstitialAd> shown = ad;
  ad = std::make_shared<admob::InterstitialAd>("unit");  // the owner lets go of it
  ASSERT_EQ(SdkHub::Raise(AdNetwork::Admob, AdFormat::Interstitial, AdEvent::Close), Status());
  EXPECT_THAT(recorded.Entries(), ElementsAre("loaded", "opening", "closed"));
  // The SDK keeps the ad it showed last, so a late callback can still come from it...
  ASSERT_EQ(SdkHub::Raise(AdNetwork::Admob, AdFormat::Interstitial, AdEvent::Close), Status());
  EXPECT_THAT(recorded.Entries(), ElementsAre("loaded", "opening", "closed", "closed"));
  // ...until the next ad of its format is shown.
  ad->LoadAd(Request());
  Advance(1);
  ad->Show();
  // The test holds no strong pointer to the old ad, so it expires once the SDK has put the new one
  // in its place.
  EXPECT_TRUE(shown.expired());
}

TEST_F(SdkTest, AdmobInitializeCompletesAfterTheInitialisationLatency) {
  admob::MobileAds::Initialize([this](admob::InitializationStatus status) {
    recorded.Add(status.AdapterStatusMap.empty() ? "no adapters" : "initialized");
  });
  // AdvanceTo takes a point in time rather than a step: nothing has completed at 0.2, and the
  // callback has run at 0.25.
  AdvanceTo(0.2);
  EXPECT_THAT(recorded.Entries(), IsEmpty());
  AdvanceTo(0.25);
  EXPECT_THAT(recorded.Entries(), ElementsAre("initialized"));
}

class AdmobRewardedTest : public SdkTest {
 protected:
  void SetUp() override {
    SdkTest::SetUp();
    video.OnAdLoaded += [this](auto&, auto&) { recorded.Add("loaded"); };
    video.OnAdFailedToLoad += [this](auto&, auto&) { recorded.Add("failed"); };
    video.OnAdOpening += [this](auto&, auto&) { recorded.Add("opening"); };
    video.OnAdStarted += [this](auto&, auto&) { recorded.Add("started"); };
    video.OnAdCompleted += [this](auto&, auto&) { recorded.Add("completed"); };
    video.OnAdRewarded += [this](auto&, const admob::Reward& reward) {
      // The cast makes the entry read "rewarded coins 1" whatever numeric type the amount has.
      recorded.Add("rewarded " + reward.Type + " " + std::to_string(int(reward.Amount)));
    };
    video.OnAdClosed += [this](auto&, auto&) { recorded.Add("closed"); };
  }
  // A shared object that gets new handlers in each SetUp. The expected lists hold each event once,
  // which requires the handlers of earlier tests to be gone by then.
  admob::RewardBasedVideoAd& video = admob::RewardBasedVideoAd::Instance();
};

struct RewardedCase {
  AdEvent event;
  std::vector<std::string> expected;
};

TEST_F(AdmobRewardedTest, OnlyAVideoWatchedToTheEndRewards) {
  const std::vector<RewardedCase> cases = {
      {AdEvent::Finish,
       {"loaded", "opening", "started", "completed", "rewarded coins 1", "closed"}},
      {AdEvent::Close, {"loaded", "opening", "started", "closed"}},
      {AdEvent::Skip, {"loaded", "opening", "started", "closed"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(NameOf(c.event)));
    recorded.Clear();
    video.LoadAd(admob::AdRequest::Builder().Build(), "rewarded-unit");
    Advance(1);
    ASSERT_TRUE(video.IsLoaded());
    video.Show();
    EXPECT_FALSE(video.IsLoaded());
    // Raised with no time passing after Show, yet "opening" and "started" must still come before
    // the ending.
    ASSERT_EQ(SdkHub::Raise(AdNetwork::Admob, AdFormat::Rewarded, c.event), Status());
    EXPECT_THAT(recorded.Entries(), ElementsAreArray(c.expected));
  }
}

TEST_F(AdmobRewardedTest, AnAutoClosedVideoCountsAsWatched) {
  video.LoadAd(admob::AdRequest::Builder().Build(), "rewarded-unit");
  Advance(1);
  video.Show();
  // Reaching the automatic close counts as watching to the end, unlike a raised Close, which
  // brings no reward.
  Advance(3);
  EXPECT_THAT(recorded.Entries(), ElementsAre("loaded", "opening", "started", "completed",
                                              "rewarded coins 1", "closed"));
}

TEST_F(AdmobRewardedTest, ALoadWhileAVideoIsOnScreenPreparesTheNextOne) {
  video.LoadAd(admob::AdRequest::Builder().Build(), "rewarded-unit");
  Advance(1);
  video.Show();
  // From here on IsLoaded speaks of the next video while the first is still showing. One second is
  // too short for that one to close by itself, so exactly one ad is on screen.
  video.LoadAd(admob::AdRequest::Builder().Build(), "rewarded-unit");
  Advance(1);
  EXPECT_TRUE(video.IsLoaded());
  ASSERT_EQ(SdkHub::OnScreen().size(), 1u);
}

class AdmobBannerTest : public SdkTest {
 protected:
  std::shared_ptr<admob::BannerView> banner = std::make_shared<admob::BannerView>(
      "banner-unit", admob::AdSize::Banner, admob::AdPosition::Bottom);
};

TEST_F(AdmobBannerTest, ABannerShowsOnlyOnceLoadedAndStaysUntilHidden) {
  banner->Show();
  EXPECT_FALSE(banner->IsVisible());
  banner->LoadAd(Request());
  Advance(1);
  banner->Show();
  banner->Show();  // already visible: not a second show
  // Far beyond the 3 seconds after which a full-screen ad closes: a banner has no such limit.
  Advance(60);
  EXPECT_TRUE(banner->IsVisible());
  EXPECT_EQ(SdkHub::Shown(AdNetwork::Admob, AdFormat::Banner), 1u);
  ASSERT_EQ(SdkHub::OnScreen().size(), 1u);
  EXPECT_EQ(SdkHub::OnScreen()[0].format, AdFormat::Banner);

  banner->Hide();
  EXPECT_FALSE(banner->IsVisible());
  EXPECT_TRUE(SdkHub::OnScreen().empty());
}

TEST_F(AdmobBannerTest, AFailedLoadRaisesTheFailureEvent) {
  // The answer has to be scripted before the load that is to receive it.
  ASSERT_EQ(SdkHub::Script(AdNetwork::Admob, AdFormat::Banner, AdAnswer::NoFill), Status());
  banner->OnAdFailedToLoad += [this](auto&, auto& args) { recorded.Add(args.Message); };
  banner->LoadAd(Request());
  Advance(1);
  EXPECT_THAT(recorded.Entries(), ElementsAre("No fill"));
  EXPECT_FALSE(banner->IsLoaded());
}

TEST_F(AdmobBannerTest, ADestroyedBannerNeitherLoadsNorShows) {
  banner->OnAdLoaded += [this](auto&, auto&) { recorded.Add("loaded"); };
  banner->LoadAd(Request());
  // Comes while the load is pending, so its answer must be dropped; the load after it must stay
  // without effect too.
  banner->Destroy();
  Advance(1);
  banner->LoadAd(Request());
  Advance(1);
  banner->Show();
  EXPECT_THAT(recorded.Entries(), IsEmpty());
  EXPECT_FALSE(banner->IsVisible());
}

TEST_F(AdmobBannerTest, ClosingTheBannerFromTheScenarioHidesIt) {
  banner->LoadAd(Request());
  Advance(1);
  banner->Show();
  ASSERT_EQ(SdkHub::Raise(AdNetwork::Admob, AdFormat::Banner, AdEvent::Close), Status());
  EXPECT_FALSE(banner->IsVisible());
  // Closing hides the banner but does not use up its ad, so it can be shown again without a new
  // load.
  banner->Show();
  EXPECT_TRUE(banner->IsVisible());
}

}  // namespace
