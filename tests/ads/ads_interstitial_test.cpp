// The four interstitial placements: the five-slot waterfall over the network adapters, the
// Lumen listener, AdColony's shared ad, release of replaced ad objects and the walk trace.
#include <gtest/gtest.h>

#include <array>
#include <optional>

#include "tests/ads/ads_fixture.h"
#include "tests/support/print.h"

namespace {

using P = AdsDisplayProperties::AdPriority;

// Says which networks already hold an interstitial when the test begins. The cases fill it by
// position, so {false, true, true, true} means that AdMob alone is empty and {} means that nothing
// is held. Reordering the fields would silently change the meaning of those lists.
struct Loaded {
  bool admob = false;
  bool lumen = false;
  bool facebook = false;
  bool adcolony = false;
};

// The value 4 is a slot that the walk passes without a show or a request, so this record stays
// silent even when the four networks hold an ad.
AdsDisplayProperties AllTappx() {
  return Slots({4, 4, 4, 4, 4});
}

class InterstitialFixture : public AdsFixture {
 protected:
  // Hands the flags to StartHolding() in the order AdMob, Lumen, Facebook, AdColony. The configure
  // callback gets the manager, so that a test can set its slot records and ad ids; left out, it
  // arrives as an empty std::function.
  AdsManager* StartWith(Loaded loaded, const std::function<void(AdsManager&)>& configure = {}) {
    return StartHolding(AdFormat::Interstitial,
                        {loaded.admob, loaded.lumen, loaded.facebook, loaded.adcolony}, configure);
  }
};

// One row of the waterfall table. The slot values are 0 AdMob, 1 Lumen, 2 Facebook, 3 AdColony and
// 4 Tappx.
struct WaterfallCase {
  const char* name;
  std::array<int, 5> slots;
  Loaded loaded;
  // Counted from 1, while slots is indexed from 0: a shownSlot of 2 means that slots[1] was
  // served.
  int shownSlot;  // 0: nothing shown
  std::optional<AdNetwork> shownBy;
  // A slot that misses asks its network for an ad, and a slot that shows asks for the replacement.
  // Lumen is the exception and stays at 0 in each row. Slots after the one that showed are not
  // reached and add nothing.
  std::array<uint64_t, 4> requests;  // interstitial loads of Admob, Lumen, Facebook, AdColony
};

// GoogleTest finds this overload through the namespace of the type, so it has to stay beside the
// struct. With it a failure prints the case name instead of the raw bytes.
void PrintTo(const WaterfallCase& c, std::ostream* os) {
  *os << c.name;
}

class InterstitialWaterfallTest : public InterstitialFixture,
                                  public ::testing::WithParamInterface<WaterfallCase> {};

// ShowGameOverAd() walks LevelOver, so the row's slots are written to that record. ExpectWalk()
// then checks the slot, the network and the request counts together, which catches a walk that
// shows the right ad but also touches a later slot.
TEST_P(InterstitialWaterfallTest, TheFirstSlotWhoseNetworkHoldsAnAdShowsIt) {
  const WaterfallCase& c = GetParam();
  AdsManager* manager = StartWith(c.loaded, [&](AdsManager& m) { m.LevelOver = Slots(c.slots); });
  manager->ShowGameOverAd();
  ExpectWalk(AdFormat::Interstitial, c.shownSlot, c.shownBy, c.requests);
}

// In AdmobTwiceWhileLoading the slots are 0, 0, 2: both AdMob slots miss and send one request
// each, then Facebook shows from slot 3 and asks for its replacement, which gives {2, 0, 1, 0}. In
// OutOfRangeValuesActLikeTappx the values 7 and -1 are passed without a request, so AdMob serves
// slot 3. The lambda at the end turns the name into part of the test name, so names must be unique
// and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, InterstitialWaterfallTest,
    ::testing::Values(
        WaterfallCase{"DefaultOrderAllLoaded",
                      {0, 1, 2, 3, 4},
                      {true, true, true, true},
                      1,
                      AdNetwork::Admob,
                      {1, 0, 0, 0}},
        WaterfallCase{"AdmobEmptyLumenReady",
                      {0, 1, 2, 3, 4},
                      {false, true, true, true},
                      2,
                      AdNetwork::Lumen,
                      {1, 0, 0, 0}},
        WaterfallCase{"OnlyAdColonyLoaded",
                      {0, 1, 2, 3, 4},
                      {false, false, false, true},
                      4,
                      AdNetwork::AdColony,
                      {1, 0, 1, 1}},
        WaterfallCase{"NothingLoaded", {0, 1, 2, 3, 4}, {}, 0, std::nullopt, {1, 0, 1, 1}},
        WaterfallCase{
            "AllTappx", {4, 4, 4, 4, 4}, {true, true, true, true}, 0, std::nullopt, {0, 0, 0, 0}},
        WaterfallCase{"AdmobTwiceWhileLoading",
                      {0, 0, 2, 4, 4},
                      {false, false, true, false},
                      3,
                      AdNetwork::Facebook,
                      {2, 0, 1, 0}},
        WaterfallCase{"TappxBeforeFacebook",
                      {4, 2, 0, 0, 0},
                      {true, false, true, false},
                      2,
                      AdNetwork::Facebook,
                      {0, 0, 1, 0}},
        WaterfallCase{"OutOfRangeValuesActLikeTappx",
                      {7, -1, 0, 4, 4},
                      {true, true, true, true},
                      3,
                      AdNetwork::Admob,
                      {1, 0, 0, 0}},
        WaterfallCase{"FacebookTwiceLoaded",
                      {2, 2, 4, 4, 4},
                      {false, false, true, false},
                      1,
                      AdNetwork::Facebook,
                      {0, 0, 1, 0}},
        WaterfallCase{"FacebookTwiceNotLoaded", {2, 2, 4, 4, 4}, {}, 0, std::nullopt, {0, 0, 2, 0}},
        WaterfallCase{"LumenIsNeverRequested", {1, 1, 1, 1, 1}, {}, 0, std::nullopt, {0, 0, 0, 0}},
        WaterfallCase{"AdColonyFirst",
                      {3, 0, 4, 4, 4},
                      {true, false, false, true},
                      1,
                      AdNetwork::AdColony,
                      {0, 0, 0, 1}},
        WaterfallCase{"FifthSlotOnly",
                      {4, 4, 4, 4, 0},
                      {true, false, false, false},
                      5,
                      AdNetwork::Admob,
                      {1, 0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

class InterstitialTest : public InterstitialFixture {};

// The four networks hold an ad here, so silence can come only from the reachability check and not
// from an empty waterfall.
TEST_F(InterstitialTest, AnUnreachableNetworkShowsRequestsAndLogsNothing) {
  AdsManager* manager = StartWith({true, true, true, true});
  // Set after StartWith(), so that the ads are already held when the network goes away.
  Application::internetReachability = NetworkReachability::NotReachable;
  manager->ShowGameOverAd();
  manager->ShowLevelPauseAd();
  manager->ShowBackToMenuAd();
  manager->ShowOtherAreasAd();
  EXPECT_EQ(TotalShown(), 0u);
  EXPECT_EQ(TotalRequests(), 0u);
  EXPECT_TRUE(Lines().empty());
}

// LevelOver is not configured, so the test relies on the default record leading to AdMob, the one
// network that holds an ad.
TEST_F(InterstitialTest, CarrierDataCountsAsReachable) {
  AdsManager* manager = StartWith({true, false, false, false});
  Application::internetReachability = NetworkReachability::ReachableViaCarrierDataNetwork;
  manager->ShowGameOverAd();
  EXPECT_EQ(Shown(AdNetwork::Admob, AdFormat::Interstitial), 1u);
}

// Ties a public show method to the record it must walk. Both are pointers to members, so one test
// body can serve the four placements.
struct PlacementCase {
  const char* name;
  void (AdsManager::*show)();
  AdsDisplayProperties AdsManager::*record;
};

void PrintTo(const PlacementCase& c, std::ostream* os) {
  *os << c.name;
}

class PlacementRecordTest : public InterstitialFixture,
                            public ::testing::WithParamInterface<PlacementCase> {};

// Checks both directions: the other three methods must find nothing in their own records, and the
// method under test must find the single AdMob slot. A method that read a neighbour's record would
// either show too early or not show at all.
TEST_P(PlacementRecordTest, EachPlacementWalksItsOwnRecord) {
  const PlacementCase& c = GetParam();
  AdsManager* manager = StartWith({true, false, false, false}, [&](AdsManager& m) {
    for (auto record : {&AdsManager::LevelOver, &AdsManager::LevelPause, &AdsManager::BackToMenu,
                        &AdsManager::OtherAreas})
      m.*record = AllTappx();
    // This must come after the loop, which would overwrite it with 4s. The expression reads as
    // m.*(c.record), since the dot binds tighter than the pointer-to-member operator.
    m.*c.record = Slots({4, 0, 4, 4, 4});
  });
  // The method under test is left out here because it would use up the one held ad. The
  // parentheses around manager->*show are required, as a call binds tighter than ->*.
  for (auto show : {&AdsManager::ShowGameOverAd, &AdsManager::ShowLevelPauseAd,
                    &AdsManager::ShowBackToMenuAd, &AdsManager::ShowOtherAreasAd})
    if (show != c.show) (manager->*show)();
  // Checked before the last call, so that a show by a wrong placement cannot be mistaken for the
  // expected one.
  EXPECT_EQ(TotalShown(), 0u);
  EXPECT_TRUE(SlotLines().empty());
  (manager->*c.show)();
  EXPECT_EQ(Shown(AdNetwork::Admob, AdFormat::Interstitial), 1u);
  // AdMob stands in the second slot, hence "2nd" in the line. The comparison covers the whole list
  // and the exact text, so a second slot line would fail too.
  EXPECT_EQ(SlotLines(),
            (std::vector<std::string>{"QX AD Stuff : 2nd Priority Ad on Element was sucessfull"}));
}

INSTANTIATE_TEST_SUITE_P(
    Placements, PlacementRecordTest,
    ::testing::Values(
        PlacementCase{"GameOver", &AdsManager::ShowGameOverAd, &AdsManager::LevelOver},
        PlacementCase{"Pause", &AdsManager::ShowLevelPauseAd, &AdsManager::LevelPause},
        PlacementCase{"BackToMenu", &AdsManager::ShowBackToMenuAd, &AdsManager::BackToMenu},
        PlacementCase{"OtherAreas", &AdsManager::ShowOtherAreasAd, &AdsManager::OtherAreas}),
    [](const auto& info) { return std::string(info.param.name); });

// One slot at a time holds Facebook and the rest hold 4. The dispatcher of that slot must return
// true and the next dispatcher false, which ties each method to exactly its own field.
TEST_F(InterstitialTest, TheDispatchersEachReadTheirOwnSlot) {
  AdsManager* manager = StartWith({false, false, true, false});
  using Dispatch = bool (AdsManager::*)(AdsDisplayProperties);
  // A std::array, not a built-in one: GCC 12's bounds sanitizer misreads the index into a
  // built-in array of member-function pointers and reports a false out-of-bounds access.
  const std::array<Dispatch, 5> dispatchers = {
      &AdsManager::DisplayFirstPriortyAd, &AdsManager::DisplaySecondPriortyAd,
      &AdsManager::DisplayThirdPriortyAd, &AdsManager::DisplayFourthPriortyAd,
      &AdsManager::DisplayFifthPriortyAd};
  for (int slot = 0; slot < 5; ++slot) {
    std::array<int, 5> values = {4, 4, 4, 4, 4};
    values[slot] = int(P::Facebook);
    // The neighbour goes first because it reads a 4 and leaves the held Facebook ad alone. The
    // remainder wraps the last round: for slot 4 the neighbour is (4 + 1) % 5 = 0, the first
    // dispatcher.
    EXPECT_FALSE((manager->*dispatchers[(slot + 1) % 5])(Slots(values))) << "slot " << slot;
    Settle();
    EXPECT_TRUE((manager->*dispatchers[slot])(Slots(values))) << "slot " << slot;
    // The show has used up the ad and asked for another. Without time for that one to load, the
    // next round would have nothing to show.
    Settle();
  }
}

// Lumen serves the first walk from slot 1. No end of the video is raised before the second walk,
// so Lumen is not ready again and the walk falls through to Facebook in slot 2.
TEST_F(InterstitialTest, AShownLumenVideoIsNotShownAgainUntilTheSdkReportsItReady) {
  AdsManager* manager = StartWith({false, true, true, false}, [](AdsManager& m) {
    m.LevelOver = Slots({1, 2, 4, 4, 4});
  });
  manager->ShowGameOverAd();
  Settle();
  manager->ShowGameOverAd();
  EXPECT_EQ(SlotLines(),
            (std::vector<std::string>{"QX AD Stuff : 1st Priority Ad on Element was sucessfull",
                                      "QX AD Stuff : 2nd Priority Ad on Element was sucessfull"}));
  EXPECT_EQ(Shown(AdNetwork::Lumen, AdFormat::Interstitial), 1u);
  EXPECT_EQ(Shown(AdNetwork::Facebook, AdFormat::Interstitial), 1u);
  // A single Show call proves that the second walk did not even try Lumen; the manager decided by
  // its own flag.
  EXPECT_EQ(CallsNamed("lumen", "Show"), (std::vector<std::string>{"video"}));
}

// The listener call leaves the flag and the log untouched, and the work is done when the next
// frame runs. The checks before Frames(1) would fail if the callback changed the state directly.
TEST_F(InterstitialTest, LumenReadinessIsHandledOnTheNextFrame) {
  AdsManager* manager = StartWith({});
  manager->OnLumenAdsReady("video");
  // Field() looks a member up by its name as a string, so a rename in AdsManager shows up here as
  // a failing test and not as a compile error.
  EXPECT_EQ(Field(manager, "isLoadedLumenSimpleVideoAd"), false);
  EXPECT_FALSE(Logged("QX Ads Manager : video Lumen Ad is ready to display"));
  Frames(1);
  EXPECT_EQ(Field(manager, "isLoadedLumenSimpleVideoAd"), true);
  EXPECT_EQ(Field(manager, "isLoadedLumenRewardedVideoAd"), false);
  EXPECT_TRUE(Logged("QX Ads Manager : video Lumen Ad is ready to display"));
}

// The two flags are the values expected after the frame. At most one of them is true in a row,
// since a placement name belongs to one kind of video.
struct ReadyCase {
  const char* placement;
  bool simple;
  bool rewarded;
};

// The suite is instantiated without a name generator, so its tests are merely numbered. This
// output is what tells a reader which row failed.
void PrintTo(const ReadyCase& c, std::ostream* os) {
  *os << "placement=" << testsupport::Printed(c.placement)
      << ", simple=" << testsupport::Printed(c.simple)
      << ", rewarded=" << testsupport::Printed(c.rewarded);
}

class LumenReadyTest : public InterstitialFixture,
                       public ::testing::WithParamInterface<ReadyCase> {};

// The ready line is logged for whatever name arrives, but a flag changes only on an exact match.
// "Video" differs from "video" in one capital letter and is therefore logged without setting
// anything.
TEST_P(LumenReadyTest, OnlyAnExactPlacementNameSetsItsFlag) {
  AdsManager* manager = StartWith({});
  manager->OnLumenAdsReady(GetParam().placement);
  Frames(1);
  EXPECT_TRUE(Logged(std::string("QX Ads Manager : ") + GetParam().placement +
                     " Lumen Ad is ready to display"));
  EXPECT_EQ(Field(manager, "isLoadedLumenSimpleVideoAd"), GetParam().simple);
  EXPECT_EQ(Field(manager, "isLoadedLumenRewardedVideoAd"), GetParam().rewarded);
}

INSTANTIATE_TEST_SUITE_P(Placements, LumenReadyTest,
                         ::testing::Values(ReadyCase{"video", true, false},
                                           ReadyCase{"rewardedVideo", false, true},
                                           ReadyCase{"bonusVideo", false, false},
                                           ReadyCase{"Video", false, false},
                                           ReadyCase{"", false, false}));

// One finish callback and its expected log line and reward count.
struct FinishCase {
  const char* placement;
  lumen::ShowResult result;
  const char* line;  // nullptr: nothing is logged
  // Compared only when line is set. The rows with nullptr carry Info merely to fill the position.
  LogLevel level;
  int rewards;
};

// The line is null in two rows, and streaming a null const char* directly is undefined behaviour,
// so the fields go through Printed().
void PrintTo(const FinishCase& c, std::ostream* os) {
  *os << "placement=" << testsupport::Printed(c.placement)
      << ", result=" << testsupport::Printed(c.result) << ", line=" << testsupport::Printed(c.line)
      << ", level=" << testsupport::Printed(c.level)
      << ", rewards=" << testsupport::Printed(c.rewards);
}

class LumenFinishTest : public InterstitialFixture,
                        public ::testing::WithParamInterface<FinishCase> {};

// Calls the listener by hand with a placement and a result, then looks at the state before and
// after one frame. The early check shows that the callback itself pays nothing.
TEST_P(LumenFinishTest, AFinishIsLoggedByResultAndOnlyAFinishedRewardedVideoPays) {
  const FinishCase& c = GetParam();
  AdsManager* manager = StartWith({});
  // A rewarded finish ends a video the manager showed.
  if (std::string(c.placement) == "rewardedVideo") {
    Raise(AdNetwork::Lumen, AdFormat::Rewarded, AdEvent::Deliver);
    // Lumen is the one network that was given a video, so true here means that its video is the
    // one on show. Without this step the finish would belong to no shown video.
    ASSERT_TRUE(manager->DisplayFirstRewardedAd({}));
    Mark();
  }
  int* rewards = CountRewards();
  manager->OnLumenAdsDidFinish(c.placement, c.result);
  EXPECT_EQ(*rewards, 0) << "handled on the main loop, not in the SDK callback";
  Frames(1);
  EXPECT_EQ(*rewards, c.rewards);
  // The filter is the common start of the three result lines, so an unexpected extra line is
  // caught as well as a missing one.
  auto lines = LinesContaining("QX Ads Manager : Lumen Ad");
  if (!c.line) {
    EXPECT_TRUE(lines.empty());
  } else {
    EXPECT_EQ(lines, (std::vector<std::string>{c.line}));
    EXPECT_EQ(LevelOf(c.line), c.level);
  }
}

using R = lumen::ShowResult;
// Only the finished rewardedVideo logs and pays. A finish of another placement is silent, while
// Skipped and Failed log the same line for both placements and pay nothing.
INSTANTIATE_TEST_SUITE_P(
    Results, LumenFinishTest,
    ::testing::Values(
        FinishCase{"rewardedVideo", R::Finished,
                   "QX Ads Manager : Lumen Ad has finished displaying.", LogLevel::Info, 1},
        FinishCase{"video", R::Finished, nullptr, LogLevel::Info, 0},
        FinishCase{"other", R::Finished, nullptr, LogLevel::Info, 0},
        FinishCase{"rewardedVideo", R::Skipped, "QX Ads Manager : Lumen Ad was skipped.",
                   LogLevel::Warning, 0},
        FinishCase{"video", R::Skipped, "QX Ads Manager : Lumen Ad was skipped.", LogLevel::Warning,
                   0},
        FinishCase{"rewardedVideo", R::Failed,
                   "QX Ads Manager : Lumen Ad Failed Due to some error.", LogLevel::Error, 0},
        FinishCase{"video", R::Failed, "QX Ads Manager : Lumen Ad Failed Due to some error.",
                   LogLevel::Error, 0}));

// An error does not withdraw a ready video. The flag is asserted as true at the start, so that the
// last check proves it was left alone and not that it was set on the way.
TEST_F(InterstitialTest, LumenErrorsAndStartsAreOnlyLogged) {
  AdsManager* manager = StartWith({false, true, false, false});
  ASSERT_EQ(Field(manager, "isLoadedLumenSimpleVideoAd"), true);
  manager->OnLumenAdsDidError("boom");
  manager->OnLumenAdsDidStart("video");
  Frames(1);
  EXPECT_EQ(LevelOf("QX Ads Manager : Lumen Ad has produced an error = boom"), LogLevel::Error);
  EXPECT_TRUE(Logged("QX Ads Manager : video Lumen Ad has started"));
  EXPECT_EQ(Field(manager, "isLoadedLumenSimpleVideoAd"), true);
}

// The manager keeps AdColony ads of both zones in one place, so value 3 in an interstitial record
// shows whatever was delivered last. The show is counted under Rewarded because that is the zone
// the ad came from.
TEST_F(InterstitialTest, AnAdColonyAdOfTheRewardedZoneServesAnInterstitialPlacement) {
  AdsManager* manager = StartWith({}, [](AdsManager& m) { m.LevelOver = Slots({3, 4, 4, 4, 4}); });
  Raise(AdNetwork::AdColony, AdFormat::Rewarded, AdEvent::Deliver);
  manager->ShowGameOverAd();
  EXPECT_EQ(Shown(AdNetwork::AdColony, AdFormat::Rewarded), 1u);
  EXPECT_EQ(SlotLines().size(), 1u);
  // The held ad is gone after the show: the next placement only requests.
  Mark();
  manager->ShowGameOverAd();
  EXPECT_TRUE(SlotLines().empty());
  EXPECT_EQ(Requests(AdNetwork::AdColony, AdFormat::Interstitial), 1u);
  EXPECT_EQ(TotalShown(), 0u);
}

// The order of the two deliveries is the point of the test: the rewarded one comes second and
// takes the place of the interstitial.
TEST_F(InterstitialTest, TheLastAdColonyDeliveryReplacesTheHeldAd) {
  AdsManager* manager = StartWith({}, [](AdsManager& m) { m.LevelOver = Slots({3, 4, 4, 4, 4}); });
  Raise(AdNetwork::AdColony, AdFormat::Interstitial, AdEvent::Deliver);
  Raise(AdNetwork::AdColony, AdFormat::Rewarded, AdEvent::Deliver);
  manager->ShowGameOverAd();
  EXPECT_EQ(Shown(AdNetwork::AdColony, AdFormat::Rewarded), 1u);
  EXPECT_EQ(Shown(AdNetwork::AdColony, AdFormat::Interstitial), 0u);
}

// Expiry asks for an ad of the rewarded zone even though the expired one came from the
// interstitial zone.
TEST_F(InterstitialTest, AnExpiringAdColonyAdRequestsTheRewardedZoneAndKeepsTheHeldAd) {
  AdsManager* manager = StartWith({false, false, false, true}, [](AdsManager& m) {
    m.LevelOver = Slots({3, 4, 4, 4, 4});
    m.AndroidAdIds.AdColonyRewardedZoneId = "zone-rewarded";
  });
  Raise(AdNetwork::AdColony, AdFormat::Interstitial, AdEvent::Expire);
  // The recorded argument is the bare zone id, without the popup options that accompany the
  // request made by a rewarded show.
  EXPECT_EQ(CallsNamed("adcolony", "RequestInterstitialAd"),
            (std::vector<std::string>{"zone-rewarded"}));
  // The expired ad is still held: the slot counts as shown though the SDK shows nothing.
  manager->ShowGameOverAd();
  // ShowAd was called and the slot logged as successful, yet the shown count below is 0. The
  // manager's success means that it made the call, not that the SDK displayed something.
  EXPECT_EQ(CallsNamed("adcolony", "ShowAd").size(), 1u);
  EXPECT_EQ(SlotLines().size(), 1u);
  EXPECT_EQ(Shown(AdNetwork::AdColony, AdFormat::Interstitial), 0u);
}

// AdMob's check in slot 1 throws, and the exception leaves ShowGameOverAd(). Facebook holds an ad
// in slot 2, but the walk does not go on to it.
TEST_F(InterstitialTest, AFailingSdkCallEndsThePlacementAndReachesTheCaller) {
  AdsManager* manager = StartWith({false, false, true, false}, [](AdsManager& m) {
    m.LevelOver = Slots({0, 2, 4, 4, 4});
  });
  // Asserted so that the test stops here if the failure could not be armed; otherwise the missing
  // exception would be blamed on the manager.
  ASSERT_EQ(SdkHub::FailNext(AdNetwork::Admob, "IsLoaded"), Status());
  EXPECT_THROW(manager->ShowGameOverAd(), std::runtime_error);
  EXPECT_EQ(Requests(AdNetwork::Facebook, AdFormat::Interstitial), 0u);
  EXPECT_EQ(TotalShown(), 0u);
  EXPECT_TRUE(SlotLines().empty());
}

// A show asks for a replacement at once, while the old ad is still visible. The old object must
// therefore outlive its replacement and be destroyed on the close event.
TEST_F(InterstitialTest, AReplacedAdmobInterstitialIsReleasedOnlyOnceItHasClosed) {
  AdsManager* manager = StartWith({true, false, false, false}, [](AdsManager& m) {
    m.LevelOver = Slots({0, 4, 4, 4, 4});
  });
  const std::string unit = manager->AdmobTestInterstitialId;
  manager->ShowGameOverAd();
  // Lets the replacement load first, so that the check below covers the moment when a new ad is
  // ready and the old one is still on screen.
  Settle();
  EXPECT_TRUE(CallsNamed("admob", "Destroy").empty()) << "still on screen";
  ASSERT_EQ(SdkHub::OnScreen().size(), 1u);
  Raise(AdNetwork::Admob, AdFormat::Interstitial, AdEvent::Close);
  EXPECT_EQ(CallsNamed("admob", "Destroy"), (std::vector<std::string>{unit}));
}

// Each walk misses and puts a new object in place of one that never showed, which will get no
// close event and so cannot wait for it. Two walks give two requests and two releases, the first
// being that of the object left from the start.
TEST_F(InterstitialTest, AReplacedAdmobInterstitialThatNeverShowedIsReleasedAtOnce) {
  AdsManager* manager = StartWith({}, [](AdsManager& m) { m.LevelOver = Slots({0, 4, 4, 4, 4}); });
  manager->ShowGameOverAd();
  manager->ShowGameOverAd();
  EXPECT_EQ(CallsNamed("admob", "Destroy").size(), 2u);
  EXPECT_EQ(Requests(AdNetwork::Admob, AdFormat::Interstitial), 2u);
}

// The same rule for Facebook, where the release call is Dispose.
TEST_F(InterstitialTest, AReplacedAudienceInterstitialIsDisposedOnlyOnceItHasClosed) {
  AdsManager* manager = StartWith({false, false, true, false}, [](AdsManager& m) {
    m.LevelOver = Slots({2, 4, 4, 4, 4});
    // A distinct id lets the Dispose record below show which ad unit was released.
    m.AndroidAdIds.FacebookInterstitialId = "fb-inter";
  });
  manager->ShowGameOverAd();
  Settle();
  EXPECT_TRUE(CallsNamed("facebook", "Dispose").empty());
  Raise(AdNetwork::Facebook, AdFormat::Interstitial, AdEvent::Close);
  EXPECT_EQ(CallsNamed("facebook", "Dispose"), (std::vector<std::string>{"fb-inter"}));
  // The next one is loaded and shown again through the new object.
  manager->ShowGameOverAd();
  EXPECT_EQ(Shown(AdNetwork::Facebook, AdFormat::Interstitial), 2u);
}

// A walk does take place here, so an empty result means that the trace stays off unless it is
// asked for.
TEST_F(InterstitialTest, WithoutTheTraceNoWalkIsLogged) {
  AdsManager* manager = StartWith({true, false, false, false});
  manager->ShowGameOverAd();
  EXPECT_TRUE(LinesContaining("QX Ads Trace").empty());
}

}  // namespace
