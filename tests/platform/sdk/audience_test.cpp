/*
 * Runs simulated rewarded and interstitial ads against a clock that the tests step by hand, and
 * compares the text their callbacks record. A test loads an ad, steps past the fixed 0.5 s
 * latency, shows it, then raises an event through SdkHub or lets the 3 s auto-close run out. The
 * recorder is shared by the handlers of a test, so the order of its entries is the order in which
 * the callbacks ran.
 */
#include "platform/sdk/audience.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/platform/sdk/sdk_fixture.h"

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

namespace {

// The ad is a member, so it is constructed before SetUp starts the hub; its handlers are attached
// once the hub is running.
class AudienceRewardedTest : public SdkTest {
 protected:
  void SetUp() override {
    SdkTest::SetUp();
    Subscribe(*ad);
  }
  void Subscribe(audience::RewardedVideoAd& video) {
    // Assignment installs a single handler per callback, so a test that wants a further one has to
    // add it with +=.
    video.RewardedVideoAdDidLoad = [this] { recorded.Add("did load"); };
    video.RewardedVideoAdDidFailWithError = [this](const std::string& error) {
      recorded.Add("did fail with error " + error);
    };
    video.RewardedVideoAdWillLogImpression = [this] { recorded.Add("will log impression"); };
    video.RewardedVideoAdDidClick = [this] { recorded.Add("did click"); };
    video.RewardedVideoAdDidSucceed = [this] { recorded.Add("did succeed"); };
    video.RewardedVideoAdDidFail = [this] { recorded.Add("did fail"); };
    video.RewardedVideoAdDidClose = [this] { recorded.Add("did close"); };
    video.RewardedVideoAdActivityDestroyed = [this] { recorded.Add("activity destroyed"); };
  }
  std::shared_ptr<audience::RewardedVideoAd> ad =
      std::make_shared<audience::RewardedVideoAd>("rewarded-placement");
};

struct CallbackOrderCase {
  AdEvent end;
  std::vector<std::string> expected;
};

TEST_F(AudienceRewardedTest, TheCallbacksOfOneVideoComeInTheSdksOrder) {
  const std::vector<CallbackOrderCase> cases = {
      {AdEvent::Finish,
       {"did load", "will log impression", "did click", "did succeed", "did close"}},
      {AdEvent::Skip, {"did load", "will log impression", "did click", "did fail", "did close"}},
      {AdEvent::Close, {"did load", "will log impression", "did click", "did close"}},
      {AdEvent::ActivityDestroyed,
       {"did load", "will log impression", "did click", "activity destroyed"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(NameOf(c.end)));
    // The same ad goes through each case, so entries of the previous case must go first.
    recorded.Clear();
    ad->LoadAd();
    Advance(1);
    ASSERT_TRUE(ad->IsValid());
    ASSERT_TRUE(ad->Show());
    // Showing uses up the loaded ad; another LoadAd is needed before it is valid again.
    EXPECT_FALSE(ad->IsValid());
    // The short step delivers the impression while staying well below the 3 s after which the
    // video would close by itself.
    Advance(0.1);
    ASSERT_EQ(SdkHub::Raise(AdNetwork::Facebook, AdFormat::Rewarded, AdEvent::Click), Status());
    ASSERT_EQ(SdkHub::Raise(AdNetwork::Facebook, AdFormat::Rewarded, c.end), Status());
    // Finish adds "did succeed" and Skip adds "did fail" before the close, while a plain Close
    // reports neither.
    EXPECT_THAT(recorded.Entries(), ElementsAreArray(c.expected));
    EXPECT_TRUE(SdkHub::OnScreen().empty());
  }
}

TEST_F(AudienceRewardedTest, AFailedLoadReportsItsError) {
  ASSERT_EQ(SdkHub::Script(AdNetwork::Facebook, AdFormat::Rewarded, AdAnswer::NoFill), Status());
  ad->LoadAd();
  Advance(1);
  EXPECT_THAT(recorded.Entries(), ElementsAre("did fail with error No fill"));
  EXPECT_FALSE(ad->IsValid());
  EXPECT_FALSE(ad->Show());
}

TEST_F(AudienceRewardedTest, DisposingInsideItsOwnCloseCallbackIsSafeAndSilencesTheAd) {
  // Added after the recording handler, so "did close" is expected in the record even though this
  // handler disposes the ad.
  ad->RewardedVideoAdDidClose += [this] { ad->Dispose(); };
  ad->LoadAd();
  Advance(1);
  ad->Show();
  Advance(3);  // auto-close: finished
  EXPECT_THAT(recorded.Entries(),
              ElementsAre("did load", "will log impression", "did succeed", "did close"));
  ad->LoadAd();
  Advance(1);
  // Still the four entries from before: the load on the disposed ad reported neither success nor
  // failure.
  EXPECT_EQ(recorded.Entries().size(), 4u);
  EXPECT_FALSE(ad->IsValid());
}

TEST_F(AudienceRewardedTest, AReplacementLoadedWhileTheOldVideoIsOnScreenIsIndependent) {
  ad->LoadAd();
  Advance(1);
  ad->Show();
  auto next = std::make_shared<audience::RewardedVideoAd>("rewarded-placement");
  next->RewardedVideoAdDidLoad = [this] { recorded.Add("next did load"); };
  next->LoadAd();
  // The old video went up at 1.0 and would close at 4.0, so at 2.0 it is still on screen while the
  // new load, due at 1.5, has been answered.
  Advance(1);
  ASSERT_EQ(SdkHub::Raise(AdNetwork::Facebook, AdFormat::Rewarded, AdEvent::Close), Status());
  EXPECT_THAT(recorded.Entries(),
              ElementsAre("did load", "will log impression", "next did load", "did close"));
  // The raised Close went to the video on screen and left the loaded replacement usable.
  EXPECT_TRUE(next->IsValid());
}

class AudienceInterstitialTest : public SdkTest {
 protected:
  void SetUp() override {
    SdkTest::SetUp();
    ad->InterstitialAdDidLoad = [this] { recorded.Add("did load"); };
    ad->InterstitialAdWillLogImpression = [this] { recorded.Add("will log impression"); };
    ad->InterstitialAdDidClick = [this] { recorded.Add("did click"); };
    ad->InterstitialAdDidClose = [this] { recorded.Add("did close"); };
  }
  std::shared_ptr<audience::InterstitialAd> ad =
      std::make_shared<audience::InterstitialAd>("interstitial-placement");
};

TEST_F(AudienceInterstitialTest, AnInterstitialLoadsShowsAndCloses) {
  EXPECT_FALSE(ad->Show());
  ad->LoadAd();
  Advance(1);
  EXPECT_TRUE(ad->Show());
  // The first Show consumed the load, so the second is refused and the shown count below stays at
  // 1.
  EXPECT_FALSE(ad->Show());
  ASSERT_EQ(SdkHub::Raise(AdNetwork::Facebook, AdFormat::Interstitial, AdEvent::Click), Status());
  Advance(3);
  EXPECT_THAT(recorded.Entries(),
              ElementsAre("did load", "will log impression", "did click", "did close"));
  EXPECT_EQ(SdkHub::Shown(AdNetwork::Facebook, AdFormat::Interstitial), 1u);
}

TEST_F(AudienceInterstitialTest, AssigningACallbackReplacesTheOneBefore) {
  // Replaces the handler from SetUp, which is why "did load" is absent from the record.
  ad->InterstitialAdDidLoad = [this] { recorded.Add("second handler"); };
  ad->LoadAd();
  Advance(1);
  EXPECT_THAT(recorded.Entries(), ElementsAre("second handler"));
}

TEST_F(AudienceInterstitialTest, DisposeDropsThePendingLoad) {
  ad->LoadAd();
  // Disposed at time 0, before the answer due at 0.5, so stepping to 1.0 finds no callback to run.
  ad->Dispose();
  Advance(1);
  EXPECT_THAT(recorded.Entries(), IsEmpty());
  EXPECT_FALSE(ad->IsValid());
}

}  // namespace
