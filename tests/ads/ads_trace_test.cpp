// The developer trace says why nothing showed, the callbacks of replaced ad objects are ignored,
// and a showing pays at most once however often its SDK calls back.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/ads/ads_fixture.h"

using ::testing::ContainsRegex;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::SizeIs;

namespace {

// Turns the developer trace on for the tests below and picks its lines out of the log.
class AdsTraceTest : public AdsFixture {
 protected:
  void SetUp() override {
    AdsFixture::SetUp();
    // Set after the base set-up and before a test creates its manager, so start-up is traced as
    // well.
    AdsManager::trace = true;
  }
  std::vector<std::string> Trace() const { return LinesContaining(AdsManager::kTracePrefix); }
  // The walk lines of one placement since the last Mark.
  std::vector<std::string> Walks(std::string_view placement) const {
    std::vector<std::string> lines = Trace();
    // The blank before the name and the colon after it pin the match to the label of a walk line.
    // A line that merely mentions the placement is dropped.
    std::erase_if(lines, [&](const std::string& line) {
      return line.find(" " + std::string(placement) + ": ") == std::string::npos;
    });
    return lines;
  }
};

TEST_F(AdsTraceTest, AWalkLineGivesEverySlotsAnswerWithTheEngineTimeAndFrame) {
  ScriptAll(AdAnswer::NoFill);
  // The single script has to follow ScriptAll, which would otherwise overwrite it with no fill.
  Script(AdNetwork::Facebook, AdFormat::Interstitial, AdAnswer::Fill);
  // The numbers are network values in slot order: 0 AdMob, 1 Lumen, 4 Tappx, 7 a value no network
  // has, 2 Facebook. The trace counts slots from 1, so Facebook, fifth in the list, is reported as
  // slot 5.
  AdsManager* manager = StartedManager([](AdsManager& m) { m.LevelOver = Slots({0, 1, 4, 7, 2}); });
  Settle();
  Mark();

  // The walk goes past four slots that cannot show and stops at Facebook. Its line stays open
  // until the show is confirmed, which takes the frame below.
  manager->ShowGameOverAd();
  EXPECT_THAT(Walks("LevelOver"), IsEmpty()) << "written once the SDK confirms the show";
  Frames(1);
  ASSERT_THAT(Walks("LevelOver"), SizeIs(1));
  const std::string first = Walks("LevelOver")[0];
  EXPECT_THAT(first, ContainsRegex("^QX Ads Trace : t=[0-9]+\\.[0-9]{2} s f=[0-9]+ LevelOver: "));
  EXPECT_THAT(first, HasSubstr("[1 Admob: not loaded (no fill at "));
  EXPECT_THAT(first, HasSubstr("[2 Lumen: not loaded (the SDK has not reported it ready)]"));
  // A known network without an adapter is named, an unknown value is printed as its number; the
  // walk passes over both alike.
  EXPECT_THAT(first, HasSubstr("[3 Tappx: no adapter] [4 7: no adapter] [5 Facebook: shown]"));
  EXPECT_THAT(first, HasSubstr("-> shown by slot 5"));

  // At once again: the loads the first walk issued are still pending.
  Mark();
  // No frame runs in between, so the requests are unanswered. Facebook's ad was used up by the
  // first show and is pending again too. With nothing to confirm, the line is written at once and
  // no frame is needed before the check.
  manager->ShowGameOverAd();
  ASSERT_THAT(Walks("LevelOver"), SizeIs(1));
  EXPECT_THAT(Walks("LevelOver")[0], HasSubstr("[1 Admob: not loaded (pending since "));
  EXPECT_THAT(Walks("LevelOver")[0], HasSubstr("[5 Facebook: not loaded (pending since "));
  EXPECT_THAT(Walks("LevelOver")[0], HasSubstr("-> nothing shown"));

  Mark();
  Application::internetReachability = NetworkReachability::NotReachable;
  manager->ShowGameOverAd();
  ASSERT_THAT(Walks("LevelOver"), SizeIs(1));
  // Offline, the walk ends before its first slot, so the line has no bracketed answers at all.
  EXPECT_THAT(Walks("LevelOver")[0], HasSubstr("LevelOver: -> offline: no slot asked"));
}

TEST_F(AdsTraceTest, AnExpiredAdColonyAdIsTracedAsAFailedShowNotAsShown) {
  ScriptAll(AdAnswer::NoFill);
  Script(AdNetwork::AdColony, AdFormat::Interstitial, AdAnswer::Fill);
  // Only slot 1 can show; the four 4s have no adapter, so no later slot hides the outcome of the
  // AdColony show.
  AdsManager* manager = StartedManager([](AdsManager& m) { m.LevelOver = Slots({3, 4, 4, 4, 4}); });
  Settle();
  // The ad expires while the manager holds it. The manager still tries to show it, and the SDK
  // raises no show event in return.
  Raise(AdNetwork::AdColony, AdFormat::Interstitial, AdEvent::Expire);
  Mark();
  manager->ShowGameOverAd();
  // The missing event can be judged only after a frame, so the walk is reported as failed then and
  // not at the call.
  Frames(1);
  EXPECT_EQ(Shown(AdNetwork::AdColony, AdFormat::Interstitial), 0u);
  ASSERT_THAT(Walks("LevelOver"), SizeIs(1));
  EXPECT_THAT(Walks("LevelOver")[0],
              HasSubstr("[1 AdColony: show failed (the SDK raised no show event; the ad had "
                        "expired at "));
  EXPECT_THAT(Walks("LevelOver")[0], HasSubstr("-> nothing shown: the show of slot 1 failed"));
}

TEST_F(AdsTraceTest, AWalkStoppedByAFailingSdkCallIsStillWritten) {
  ScriptAll(AdAnswer::NoFill);
  // Slot 1 has no adapter, slot 2 is AdMob, whose query will throw, and slot 3 is Facebook.
  // Facebook is missing from the expected line because the walk never gets that far.
  AdsManager* manager = StartedManager([](AdsManager& m) { m.LevelOver = Slots({4, 0, 2, 4, 4}); });
  Settle();
  Mark();
  ASSERT_EQ(SdkHub::FailNext(AdNetwork::Admob, "IsLoaded"), Status());
  // The exception passes through to the caller, and the line must be written on the way out.
  // AdMob's entry is cut short because its answer was never obtained.
  EXPECT_THROW(manager->ShowGameOverAd(), std::runtime_error);
  ASSERT_THAT(Walks("LevelOver"), SizeIs(1));
  EXPECT_THAT(Walks("LevelOver")[0], HasSubstr("[1 Tappx: no adapter] [2 Admob: ... threw]"));
  EXPECT_THAT(Walks("LevelOver")[0], HasSubstr("-> stopped by a failing SDK call: "));
}

// Each show writes its decision and then a new request, whatever the decision was: four shows give
// eight lines and the destroy adds one, nine in all. The first two shows find a failed load, the
// third finds the filled one, the fourth finds no view.
TEST_F(AdsTraceTest, RequestsAndBannerDecisionsHaveLinesOfTheirOwn) {
  ScriptAll(AdAnswer::NoFill);
  AdsManager* manager = StartedManager();
  Settle();
  Mark();
  manager->ShowAdmobBannerAd();
  // An answer is fixed when the request is made, so the new script applies from the second show's
  // request on.
  Script(AdNetwork::Admob, AdFormat::Banner, AdAnswer::Fill);
  Settle();  // the request the first show made is answered with no fill, as scripted then
  manager->ShowAdmobBannerAd();
  Settle();
  manager->ShowAdmobBannerAd();
  manager->DestoryAdmobBannerAd();
  manager->ShowAdmobBannerAd();
  std::vector<std::string> banner = LinesContaining("banner");
  std::vector<std::string> decisions;
  // What follows the time and the frame.
  for (const auto& line : banner)
    decisions.push_back(line.substr(line.find(' ', line.find(" f=") + 1) + 1));
  const auto failed = HasSubstr("banner: not shown: its last load failed (no fill at ");
  EXPECT_THAT(decisions,
              ElementsAre(failed, "request admob banner", failed, "request admob banner",
                          "banner: shown", "request admob banner", "banner: destroyed",
                          "banner: not shown: no banner view (destroyed)", "request admob banner"));
}

// Every load callback a network sends from an ad object, arriving after the manager replaced that
// object: it is ignored (with a trace line) and the current object's state stays as it was.
struct ReplacedCase {
  const char* what;
  AdNetwork network;
  AdFormat format;
  // Chooses which of the two load callbacks object A will send.
  AdAnswer answer;
  // The manager's loaded flag for that adapter, which must stay false (AdMob's interstitial has
  // none: the manager asks the SDK object itself).
  const char* flag;
  // The middle part of the expected trace line, between "ignored " and the note on the replaced
  // object.
  const char* ignored;
};

void PrintTo(const ReplacedCase& c, std::ostream* os) {
  *os << c.what;
}

class ReplacedObjectTest : public AdsTraceTest,
                           public ::testing::WithParamInterface<ReplacedCase> {};

TEST_P(ReplacedObjectTest, ALoadCallbackFromAReplacedObjectIsIgnored) {
  const ReplacedCase& c = GetParam();
  ScriptAll(AdAnswer::NoFill);
  AdsManager* manager = StartedManager();
  Settle();
  if (c.flag) {
    // The flag must start false, or its staying false at the end would prove nothing.
    ASSERT_EQ(Field(manager, c.flag), false);
  }
  // Scripted before both loads, so A's request is made under this answer.
  Script(c.network, c.format, c.answer);
  ASSERT_TRUE(manager->LoadAdapter(c.network, c.format));  // object A, its load pending
  // The SDK answers A now, between frames: its callback waits for the next frame.
  SdkHub::AdvanceTo(Time::unscaledTime + 1);
  ASSERT_TRUE(manager->LoadAdapter(c.network, c.format));  // B replaces A first
  // Drops the request lines of both loads, so that the frame below can add only the line about the
  // ignored callback.
  Mark();
  Frames(1);
  if (c.flag) {
    EXPECT_EQ(Field(manager, c.flag), false);
  }
  const AdapterStatus& status = manager->Status().Of(c.network, c.format);
  // B has not been answered yet. Loaded or failed here would mean that A's answer had been
  // credited to B.
  EXPECT_EQ(status.phase, AdapterStatus::Phase::Loading) << status.Describe();
  EXPECT_THAT(Trace(), ElementsAre(HasSubstr(std::string("ignored ") + c.ignored +
                                             " from an ad object replaced since")));
  EXPECT_THAT(LinesContaining("RewardedVideo ad"), IsEmpty());
}

// Four adapters, each with a fill and a no fill. A new load callback needs a row here with the
// text its trace line uses.
INSTANTIATE_TEST_SUITE_P(
    EveryLoadCallback, ReplacedObjectTest,
    ::testing::Values(
        ReplacedCase{"AdmobInterstitialLoaded", AdNetwork::Admob, AdFormat::Interstitial,
                     AdAnswer::Fill, nullptr, "admob interstitial loaded"},
        ReplacedCase{"AdmobInterstitialFailed", AdNetwork::Admob, AdFormat::Interstitial,
                     AdAnswer::NoFill, nullptr, "admob interstitial load failure"},
        ReplacedCase{"AdmobBannerLoaded", AdNetwork::Admob, AdFormat::Banner, AdAnswer::Fill,
                     "AdmobBannerHasLoaded", "admob banner loaded"},
        ReplacedCase{"AdmobBannerFailed", AdNetwork::Admob, AdFormat::Banner, AdAnswer::NoFill,
                     "AdmobBannerHasLoaded", "admob banner load failure"},
        ReplacedCase{"FacebookInterstitialDidLoad", AdNetwork::Facebook, AdFormat::Interstitial,
                     AdAnswer::Fill, "IsFacebookInterstitialAdLoaded",
                     "facebook interstitial did-load"},
        ReplacedCase{"FacebookInterstitialDidFail", AdNetwork::Facebook, AdFormat::Interstitial,
                     AdAnswer::NoFill, "IsFacebookInterstitialAdLoaded",
                     "facebook interstitial did-fail"},
        ReplacedCase{"FacebookRewardedDidLoad", AdNetwork::Facebook, AdFormat::Rewarded,
                     AdAnswer::Fill, "IsFacebookRewardedAdLoaded", "facebook rewarded did-load"},
        ReplacedCase{"FacebookRewardedDidFail", AdNetwork::Facebook, AdFormat::Rewarded,
                     AdAnswer::NoFill, "IsFacebookRewardedAdLoaded", "facebook rewarded did-fail"}),
    [](const auto& info) { return std::string(info.param.what); });

// One rewarded showing per network, then its SDK repeats itself: the first finish pays, a second
// finish and a close with nothing on screen pay nothing more.
struct RepeatCase {
  const char* what;
  AdNetwork network;
  RewardedAds::AdPriority slot;
};

void PrintTo(const RepeatCase& c, std::ostream* os) {
  *os << c.what;
}

class RepeatedCallbackTest : public AdsTraceTest,
                             public ::testing::WithParamInterface<RepeatCase> {};

TEST_P(RepeatedCallbackTest, AShowingPaysOnceHoweverOftenItsSdkCallsBack) {
  const RepeatCase& c = GetParam();
  ScriptAll(AdAnswer::NoFill);
  Script(c.network, AdFormat::Rewarded, AdAnswer::Fill);
  AdsManager* manager = StartedManager([&](AdsManager& m) {
    // Tappx has no adapter, so only the network under test can show, whichever answers the others
    // give.
    m.rewardedAds = {c.slot, RewardedAds::AdPriority::Tappx, RewardedAds::AdPriority::Tappx,
                     RewardedAds::AdPriority::Tappx, RewardedAds::AdPriority::Tappx};
  });
  Settle();
  // The pointer leads to a running count, so it is read again after each step.
  int* rewards = CountRewards();
  // Nothing shown yet: a stray finish pays nothing.
  Raise(c.network, AdFormat::Rewarded, AdEvent::Finish);
  EXPECT_EQ(*rewards, 0);
  manager->ShowRewardedAd();
  ASSERT_EQ(Shown(c.network, AdFormat::Rewarded), 1u);
  // Gives the show a frame to be confirmed before the SDK reports the finish.
  Frames(1);
  Raise(c.network, AdFormat::Rewarded, AdEvent::Finish);
  EXPECT_EQ(*rewards, 1);
  Raise(c.network, AdFormat::Rewarded, AdEvent::Finish);
  Raise(c.network, AdFormat::Rewarded, AdEvent::Close);
  // Only Facebook's case raises this event. Coming after the close, it must be taken as the normal
  // end of the showing and not as an abandoned one, which the last check confirms through the log.
  if (c.network == AdNetwork::Facebook) {
    Raise(c.network, AdFormat::Rewarded, AdEvent::ActivityDestroyed);
  }
  EXPECT_EQ(*rewards, 1);
  EXPECT_THAT(LinesContaining("reward granted"), SizeIs(1));
  EXPECT_THAT(LinesContaining("activity destroyed without being closed"), IsEmpty());
}

// Network and slot are separate enums, and each row must name the same network in both. A mismatch
// would script one network and walk another.
INSTANTIATE_TEST_SUITE_P(
    EveryRewardedNetwork, RepeatedCallbackTest,
    ::testing::Values(
        RepeatCase{"Lumen", AdNetwork::Lumen, RewardedAds::AdPriority::Lumen},
        RepeatCase{"Admob", AdNetwork::Admob, RewardedAds::AdPriority::Admob},
        RepeatCase{"Facebook", AdNetwork::Facebook, RewardedAds::AdPriority::Facebook},
        RepeatCase{"AdColony", AdNetwork::AdColony, RewardedAds::AdPriority::AdColony}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
