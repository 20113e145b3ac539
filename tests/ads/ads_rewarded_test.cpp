// Rewarded videos: the rewarded waterfall and its own slot numbering, the "Ad not available"
// popup, and each network's reward source raising the reward event on the main loop.
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <thread>

#include "platform/reflect/class_info.h"
#include "tests/ads/ads_fixture.h"

namespace {

using RP = RewardedAds::AdPriority;

// The order is Lumen, AdColony, Facebook, AdMob, following the rewarded numbering 0 to 3. It
// differs from the interstitial tests: {false, true, false, false} means AdColony here and Lumen
// there.
struct RewardedLoaded {
  bool lumen = false;
  bool adcolony = false;
  bool facebook = false;
  bool admob = false;
};

// Casts the numbers without a range check, which lets the table pass values such as 9 and -2 to
// the walk. The values are 0 Lumen, 1 AdColony, 2 Facebook, 3 AdMob and 4 Tappx.
RewardedAds RewardedSlots(std::array<int, 5> values) {
  RewardedAds r;
  r.FirstPriority = RP(values[0]);
  r.SecondPriority = RP(values[1]);
  r.ThirdPriority = RP(values[2]);
  r.ForuthPriority = RP(values[3]);
  r.FifthPriority = RP(values[4]);
  return r;
}

class RewardedFixture : public AdsFixture {
 protected:
  // Rearranges the flags into the order that StartHolding() takes: AdMob, Lumen, Facebook,
  // AdColony. Passing the struct's own order through would load the wrong networks.
  AdsManager* StartWith(RewardedLoaded loaded,
                        const std::function<void(AdsManager&)>& configure = {}) {
    return StartHolding(AdFormat::Rewarded,
                        {loaded.admob, loaded.lumen, loaded.facebook, loaded.adcolony}, configure);
  }

  // With no popup open Top() gives null and the result is false. Title and message are both
  // compared, so another popup on top does not count.
  bool NotAvailablePopupOnTop() const {
    const Popup* top = NativePopup::Top();
    return top && top->title == "Ad not available" &&
           top->message == "Sorry rewarded ad not available, please try again later.";
  }
};

// One row of the rewarded table. Its loaded flags and its request counts use different network
// orders, so the positions do not line up.
struct RewardedCase {
  const char* name;
  std::array<int, 5> slots;
  RewardedLoaded loaded;
  int shownSlot;  // 0: nothing shown, the popup opens
  std::optional<AdNetwork> shownBy;
  std::array<uint64_t, 4> requests;  // rewarded loads of Admob, Lumen, Facebook, AdColony
};

// Makes a failing row print its name instead of raw bytes.
void PrintTo(const RewardedCase& c, std::ostream* os) {
  *os << c.name;
}

class RewardedWaterfallTest : public RewardedFixture,
                              public ::testing::WithParamInterface<RewardedCase> {};

// Runs one row through ShowRewardedAd() and checks the walk as a whole.
TEST_P(RewardedWaterfallTest, TheFirstSlotWhoseNetworkHoldsAVideoShowsIt) {
  const RewardedCase& c = GetParam();
  AdsManager* manager =
      StartWith(c.loaded, [&](AdsManager& m) { m.rewardedAds = RewardedSlots(c.slots); });
  manager->ShowRewardedAd();
  ExpectWalk(AdFormat::Rewarded, c.shownSlot, c.shownBy, c.requests);
  // The popup must open exactly when no slot was served, so its absence is checked after a
  // successful show too.
  if (c.shownSlot == 0) {
    EXPECT_TRUE(NotAvailablePopupOnTop());
  } else {
    EXPECT_EQ(NativePopup::Count(), 0u);
  }
}

// In OnlyAdmob the default order passes Lumen without a request, then AdColony and Facebook miss
// and ask once each, and AdMob shows from slot 4 and asks for its replacement: {1, 0, 1, 1}. In
// LumenNotReady the walk stops at AdColony in slot 2, so only its replacement is requested.
// AdColonyTwiceNotLoaded sends a request from each of its two slots.
INSTANTIATE_TEST_SUITE_P(
    Cases, RewardedWaterfallTest,
    ::testing::Values(
        RewardedCase{"DefaultOrderAllLoaded",
                     {0, 1, 2, 3, 4},
                     {true, true, true, true},
                     1,
                     AdNetwork::Lumen,
                     {0, 0, 0, 0}},
        RewardedCase{"LumenNotReady",
                     {0, 1, 2, 3, 4},
                     {false, true, true, true},
                     2,
                     AdNetwork::AdColony,
                     {0, 0, 0, 1}},
        RewardedCase{"OnlyAdmob",
                     {0, 1, 2, 3, 4},
                     {false, false, false, true},
                     4,
                     AdNetwork::Admob,
                     {1, 0, 1, 1}},
        RewardedCase{"NothingLoaded", {0, 1, 2, 3, 4}, {}, 0, std::nullopt, {1, 0, 1, 1}},
        RewardedCase{
            "AllTappx", {4, 4, 4, 4, 4}, {true, true, true, true}, 0, std::nullopt, {0, 0, 0, 0}},
        RewardedCase{"AdmobIsThreeInThisNumbering",
                     {3, 4, 4, 4, 4},
                     {true, true, true, true},
                     1,
                     AdNetwork::Admob,
                     {1, 0, 0, 0}},
        RewardedCase{"OutOfRangeValuesActLikeTappx",
                     {9, -2, 2, 4, 4},
                     {true, true, true, true},
                     3,
                     AdNetwork::Facebook,
                     {0, 0, 1, 0}},
        RewardedCase{"AdColonyTwiceNotLoaded", {1, 1, 4, 4, 4}, {}, 0, std::nullopt, {0, 0, 0, 2}},
        RewardedCase{"FacebookFifth",
                     {4, 4, 4, 4, 2},
                     {false, false, true, false},
                     5,
                     AdNetwork::Facebook,
                     {0, 0, 1, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

class RewardedTest : public RewardedFixture {};

// The same name means a different network in each record: 0 is AdMob for an interstitial
// placement and Lumen for a rewarded video, 3 is AdColony and AdMob.
TEST_F(RewardedTest, TheTwoSlotNumberingsAreNeverMixed) {
  // StartHolding() takes one format, while this test needs AdMob to hold both an interstitial and
  // a rewarded video. Filling each request gives it both.
  ScriptAll(AdAnswer::Fill);
  AdsManager* manager = StartedManager([](AdsManager& m) {
    // The two enumerators share a name but not a value: 0 in the interstitial record, 3 in the
    // rewarded one. Carrying a number from one record to the other would pick another network.
    m.LevelOver.FirstPriority = AdsDisplayProperties::AdPriority::Admob;
    m.rewardedAds.FirstPriority = RewardedAds::AdPriority::Admob;
  });
  Settle();
  Mark();
  manager->ShowGameOverAd();
  manager->ShowRewardedAd();
  EXPECT_EQ(Shown(AdNetwork::Admob, AdFormat::Interstitial), 1u);
  EXPECT_EQ(Shown(AdNetwork::Admob, AdFormat::Rewarded), 1u);
  EXPECT_EQ(TotalShown(), 2u);

  AdsDisplayProperties placement;
  RewardedAds rewarded;
  // The same names are decoded into both records, so the codec has to use each record's own enum:
  // "Lumen" becomes 1 in the placement and 0 in the rewarded record.
  const Json byName = {{"FirstPriority", "Admob"}, {"FifthPriority", "Lumen"}};
  ASSERT_EQ(Codec<AdsDisplayProperties>::Decode(placement, byName), Status());
  ASSERT_EQ(Codec<RewardedAds>::Decode(rewarded, byName), Status());
  EXPECT_EQ(int(placement.FirstPriority), 0);
  EXPECT_EQ(int(rewarded.FirstPriority), 3);
  EXPECT_EQ(int(placement.FifthPriority), 1);
  EXPECT_EQ(int(rewarded.FifthPriority), 0);
}

// Being offline is not the same as finding no ad: an empty walk opens the popup, but without a
// network the method does nothing visible at all.
TEST_F(RewardedTest, AnUnreachableNetworkShowsNoPopupAndRequestsNothing) {
  AdsManager* manager = StartWith({true, true, true, true});
  Application::internetReachability = NetworkReachability::NotReachable;
  manager->ShowRewardedAd();
  EXPECT_EQ(NativePopup::Count(), 0u);
  EXPECT_EQ(TotalRequests(), 0u);
  EXPECT_EQ(TotalShown(), 0u);
  EXPECT_TRUE(Lines().empty());
}

TEST_F(RewardedTest, TheNotAvailablePopupOpensEveryTimeAndLogsItsAnswers) {
  AdsManager* manager = StartWith({}, [](AdsManager& m) {
    // A record of 4s makes both walks fail without depending on what a network answers.
    m.rewardedAds = RewardedSlots({4, 4, 4, 4, 4});
  });
  int* rewards = CountRewards();
  manager->ShowRewardedAd();
  manager->ShowRewardedAd();
  // The second walk opens another popup; it does not reuse or suppress itself because of the
  // first.
  ASSERT_EQ(NativePopup::Count(), 2u);
  ASSERT_TRUE(NotAvailablePopupOnTop());
  const Popup* top = NativePopup::Top();
  ASSERT_EQ(top->actions.size(), 1u);
  EXPECT_EQ(top->actions[0].label, "Ok");
  ASSERT_EQ(NativePopup::Press("Ok"), Status());
  EXPECT_TRUE(Logged("QX Ads SDK Logs: Rewarded ad not available"));
  // Pressing the button must not also run the dismiss listener. The two answers are logged
  // separately.
  EXPECT_FALSE(Logged("dismiss listener"));
  ASSERT_EQ(NativePopup::Dismiss(), Status());
  EXPECT_TRUE(Logged("dismiss listener"));
  Frames(1);
  // A frame is run first, because a reward would be raised there and not at the moment of the
  // answer.
  EXPECT_EQ(*rewards, 0);
}

// The skipped round comes first, so the total of 1 after the second round shows both that the skip
// paid nothing and that the finish paid once.
TEST_F(RewardedTest, ALumenVideoPaysOnceWhenFinishedAndNothingWhenSkipped) {
  AdsManager* manager = StartWith({true, false, false, false});
  int* rewards = CountRewards();
  manager->ShowRewardedAd();
  EXPECT_EQ(CallsNamed("lumen", "Show"), (std::vector<std::string>{"rewardedVideo"}));
  Raise(AdNetwork::Lumen, AdFormat::Rewarded, AdEvent::Skip);
  EXPECT_EQ(*rewards, 0);
  EXPECT_EQ(LevelOf("QX Ads Manager : Lumen Ad was skipped."), LogLevel::Warning);

  Settle();  // the SDK reloads the placement after it ends
  manager->ShowRewardedAd();
  Raise(AdNetwork::Lumen, AdFormat::Rewarded, AdEvent::Finish);
  EXPECT_EQ(*rewards, 1);
  EXPECT_EQ(CountLines("QX Ads Manager : Lumen Ad has finished displaying."), 1);
}

TEST_F(RewardedTest, AnAdColonyRewardPaysWhateverItsSuccessFlag) {
  AdsManager* manager = StartWith({false, true, false, false});
  int* rewards = CountRewards();
  manager->ShowRewardedAd();
  // For AdColony the reward callback itself is what pays. The success flag it carries is not
  // consulted.
  Raise(AdNetwork::AdColony, AdFormat::Rewarded, AdEvent::Skip);  // granted with success false
  EXPECT_EQ(*rewards, 1);
}

// The counterpart of the shared AdColony ad in the interstitial tests: value 1 shows the held ad
// whichever zone it came from.
TEST_F(RewardedTest, AnAdColonyAdOfTheInterstitialZoneServesARewardedRequest) {
  AdsManager* manager = StartWith({}, [](AdsManager& m) {
    m.rewardedAds = RewardedSlots({1, 4, 4, 4, 4});
  });
  Raise(AdNetwork::AdColony, AdFormat::Interstitial, AdEvent::Deliver);
  manager->ShowRewardedAd();
  EXPECT_EQ(Shown(AdNetwork::AdColony, AdFormat::Interstitial), 1u);
  EXPECT_EQ(NativePopup::Count(), 0u);
  // The replacement is asked for in the rewarded zone with both popups off, although the ad just
  // shown belonged to the interstitial zone. Only the last request is looked at, which skips those
  // made during the start.
  EXPECT_EQ(CallsNamed("adcolony", "RequestInterstitialAd").back(),
            manager->AndroidAdIds.AdColonyRewardedZoneId + " pre-popup off post-popup off");
}

// Each show asks for another video. If every request added one more reward handler, later rounds
// would pay several times; the running total has to go 1, 2, 3.
TEST_F(RewardedTest, EachAdmobRewardRaisesOneNotificationHoweverManyRequestsCameBefore) {
  AdsManager* manager = StartWith({false, false, false, true}, [](AdsManager& m) {
    m.rewardedAds = RewardedSlots({3, 4, 4, 4, 4});
  });
  int* rewards = CountRewards();
  for (int round = 1; round <= 3; ++round) {
    manager->ShowRewardedAd();
    Raise(AdNetwork::Admob, AdFormat::Rewarded, AdEvent::Finish);
    EXPECT_EQ(*rewards, round);
    // Gives the replacement time to load, so that the next round has a video to show.
    Settle();
  }
  EXPECT_EQ(Shown(AdNetwork::Admob, AdFormat::Rewarded), 3u);
}

// One SDK event and what it must lead to: the exact log lines in order, the number of rewards and
// whether the video object is released.
struct AudienceCase {
  const char* name;
  AdEvent event;
  std::vector<std::string> lines;
  int rewards;
  bool disposed;
};

void PrintTo(const AudienceCase& c, std::ostream* os) {
  *os << c.name;
}

class AudienceRewardedTest : public RewardedFixture,
                             public ::testing::WithParamInterface<AudienceCase> {};

// For Facebook the reward hangs on the close and not on the validation, so a failed validation
// still pays once.
TEST_P(AudienceRewardedTest, EachCallbackLogsItsLineAndOnlyACloseRewards) {
  const AudienceCase& c = GetParam();
  AdsManager* manager = StartWith({false, false, true, false}, [](AdsManager& m) {
    m.AndroidAdIds.FacebookRewardedId = "fb-rewarded";
  });
  int* rewards = CountRewards();
  manager->ShowRewardedAd();
  // The replacement requested by the show loads here and writes its own log lines. Mark() follows,
  // so that the comparison sees only what the event caused.
  Settle();
  Mark();
  Raise(AdNetwork::Facebook, AdFormat::Rewarded, c.event);
  std::vector<std::string> lines;
  for (const auto& line : Lines()) lines.push_back(line.text);
  EXPECT_EQ(lines, c.lines);
  EXPECT_EQ(*rewards, c.rewards);
  EXPECT_EQ(CallsNamed("facebook", "Dispose").size(), c.disposed ? 1u : 0u);
}

// Finish and Skip log two lines because the close follows the validation answer. ActivityDestroyed
// releases the object without paying, and a click does neither, as the video goes on.
INSTANTIATE_TEST_SUITE_P(
    Events, AudienceRewardedTest,
    ::testing::Values(
        AudienceCase{"Finished",
                     AdEvent::Finish,
                     {"Rewarded video ad validated by server", "Rewarded video ad did close."},
                     1,
                     true},
        AudienceCase{"ValidationFailed",
                     AdEvent::Skip,
                     {"Rewarded video ad not validated, or no response from server",
                      "Rewarded video ad did close."},
                     1,
                     true},
        AudienceCase{"ClosedEarly", AdEvent::Close, {"Rewarded video ad did close."}, 1, true},
        AudienceCase{"Clicked", AdEvent::Click, {"RewardedVideo ad clicked."}, 0, false},
        AudienceCase{"ActivityDestroyed",
                     AdEvent::ActivityDestroyed,
                     {"Rewarded video activity destroyed without being closed first.",
                      "Game should resume. User should not get a reward."},
                     0,
                     true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RewardedTest, AnAudienceVideoLogsItsLoadImpressionAndLoadFailure) {
  // The general answer comes first and the Facebook one replaces it for that network. With the
  // others empty, the default walk falls through to Facebook.
  ScriptAll(AdAnswer::NoFill);
  Script(AdNetwork::Facebook, AdFormat::Rewarded, AdAnswer::Fill);
  AdsManager* manager = StartedManager();
  Settle();
  EXPECT_TRUE(Logged("RewardedVideo ad loaded."));
  EXPECT_EQ(Field(manager, "IsFacebookRewardedAdLoaded"), true);
  // Changed after the first video has loaded, so the failure hits the replacement. One walk thus
  // produces both the impression and the load error.
  Script(AdNetwork::Facebook, AdFormat::Rewarded, AdAnswer::NoFill);
  manager->ShowRewardedAd();
  Settle();
  EXPECT_TRUE(Logged("RewardedVideo ad logged impression."));
  EXPECT_EQ(LinesContaining("RewardedVideo ad failed to load with error: ").size(), 1u);
  // The flag follows the replacement: its failed load leaves nothing to show, although the first
  // video had set it to true.
  EXPECT_EQ(Field(manager, "IsFacebookRewardedAdLoaded"), false);
}

// The flag is read before Settle(), while the replacement has not loaded yet. Loading clears it,
// so that the close of one video does not affect the next.
TEST_F(RewardedTest, TheCloseFlagSilencesALaterActivityDestroyedUntilTheNextLoad) {
  AdsManager* manager = StartWith({false, false, true, false});
  manager->ShowRewardedAd();
  Raise(AdNetwork::Facebook, AdFormat::Rewarded, AdEvent::Close);
  EXPECT_EQ(Field(manager, "CloseFacebookRewardedAd"), true);
  Settle();  // the replacement loads: the flag is cleared again
  EXPECT_EQ(Field(manager, "CloseFacebookRewardedAd"), false);
}

// By the time the first video ends, the manager already holds its replacement. Releasing the
// current object instead of the closed one would destroy the video that the second show needs.
TEST_F(RewardedTest, TheClosedAudienceVideoIsDisposedNotItsReplacement) {
  AdsManager* manager = StartWith({false, false, true, false}, [](AdsManager& m) {
    m.rewardedAds = RewardedSlots({2, 4, 4, 4, 4});
  });
  int* rewards = CountRewards();
  manager->ShowRewardedAd();
  Settle();
  Raise(AdNetwork::Facebook, AdFormat::Rewarded, AdEvent::Finish);
  ASSERT_EQ(*rewards, 1);
  // The replacement loaded meanwhile and still shows and pays.
  manager->ShowRewardedAd();
  // There is no Settle() between the two rounds, so this reward can come only from the replacement
  // that was loaded before the first close.
  Raise(AdNetwork::Facebook, AdFormat::Rewarded, AdEvent::Finish);
  EXPECT_EQ(*rewards, 2);
  EXPECT_EQ(Shown(AdNetwork::Facebook, AdFormat::Rewarded), 2u);
}

// SDK callbacks only queue the reward. Subscribers may therefore touch game state without locking,
// provided that this order is kept.
TEST_F(RewardedTest, RewardsAreRaisedOnTheMainThreadOnTheFrameAfterTheCallback) {
  AdsManager* manager = StartWith({false, true, false, false});
  std::thread::id raisedOn;
  int raised = 0;
  // The event is a static member of AdsManager, so the subscription does not go through the
  // manager instance.
  AdsManager::OnRewardedAdShown.Subscribe([&] {
    raisedOn = std::this_thread::get_id();
    ++raised;
  });
  manager->ShowRewardedAd();
  // Goes to SdkHub directly to see the state between callback and frame. The other tests read the
  // reward count straight after the fixture's Raise() without running a frame themselves.
  ASSERT_EQ(SdkHub::Raise(AdNetwork::AdColony, AdFormat::Rewarded, AdEvent::Finish), Status());
  EXPECT_EQ(raised, 0);
  Frames(1);
  EXPECT_EQ(raised, 1);
  EXPECT_EQ(raisedOn, std::this_thread::get_id());
}

// AdColony in slot 1 misses, and its request for a new video throws. The exception ends the walk
// before Facebook in slot 2 and before the popup, which is kept for a walk that ran to its end
// without a show.
TEST_F(RewardedTest, AFailingSdkCallEndsTheWalkWithoutThePopup) {
  AdsManager* manager = StartWith({}, [](AdsManager& m) {
    m.rewardedAds = RewardedSlots({1, 2, 4, 4, 4});
  });
  // Rewarded AdColony videos are requested through this same SDK call, hence the interstitial name
  // in a rewarded test.
  ASSERT_EQ(SdkHub::FailNext(AdNetwork::AdColony, "RequestInterstitialAd"), Status());
  EXPECT_THROW(manager->ShowRewardedAd(), std::runtime_error);
  EXPECT_EQ(NativePopup::Count(), 0u);
  EXPECT_EQ(Requests(AdNetwork::Facebook, AdFormat::Rewarded), 0u);
}

}  // namespace
