/*
 * Pins down the contract of SdkHub, which runs the simulated ad and social SDKs on their own
 * threads but lets time pass only when the engine clock is advanced. A load becomes an event with
 * a due time; advancing hands out what is due and waits for the callbacks to return. Scripts,
 * injected failures and raised events let a test force an outcome, while counters and the call log
 * show what was asked. Stop, Start and Reset differ in what they keep, which several tests check
 * by carrying an ad or a script across them.
 */
#include "platform/sdk/sdk_hub.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>

#include "platform/sdk/adcolony.h"
#include "platform/sdk/admob.h"
#include "platform/sdk/audience.h"
#include "platform/sdk/lumen.h"
#include "platform/sdk/social.h"
#include "tests/platform/sdk/sdk_fixture.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// The handlers hold the recorder by reference, so it must outlive the last callback. The ad is
// made with make_shared because the SDK refuses ads that no shared pointer owns.
std::shared_ptr<admob::InterstitialAd> RecordedInterstitial(CallbackRecorder& recorded) {
  auto ad = std::make_shared<admob::InterstitialAd>("unit");
  ad->OnAdLoaded +=
      [&recorded](admob::InterstitialAd&, const admob::EventArgs&) { recorded.Add("loaded"); };
  ad->OnAdFailedToLoad +=
      [&recorded](admob::InterstitialAd&, const admob::AdFailedToLoadEventArgs& args) {
        recorded.Add("failed: " + args.Message);
      };
  return ad;
}

class SdkClockTest : public SdkTest {};

TEST_F(SdkClockTest, ALoadAnswersOnlyOnceTheEngineClockReachesItsLatency) {
  AdvanceTo(1.0);
  auto ad = RecordedInterstitial(recorded);
  ad->LoadAd(admob::AdRequest::Builder().Build());

  // Wall time passing changes nothing: only the engine clock counts.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  // Loaded at 1.0 with 0.5 s latency, the answer is due at 1.5, so 1.49 is just short of it.
  AdvanceTo(1.49);
  EXPECT_TRUE(recorded.Entries().empty());
  EXPECT_FALSE(ad->IsLoaded());

  // Reaching the due time exactly is enough; the clock need not pass it.
  AdvanceTo(1.5);
  EXPECT_THAT(recorded.Entries(), ElementsAre("loaded"));
  EXPECT_TRUE(ad->IsLoaded());
}

TEST_F(SdkClockTest, OneLongStepRaisesEveryEventDueWithinItInDueOrder) {
  auto first = std::make_shared<admob::InterstitialAd>("first");
  auto banner = std::make_shared<admob::BannerView>("banner", admob::AdSize::Banner,
                                                    admob::AdPosition::Bottom);
  first->OnAdLoaded += [this](auto&, auto&) { recorded.Add("interstitial"); };
  banner->OnAdLoaded += [this](auto&, auto&) { recorded.Add("banner"); };
  first->LoadAd(admob::AdRequest::Builder().Build());
  // Separates the two due times: the interstitial is due at 0.5 and the banner at 0.7. A single
  // step to 100 must still keep that order.
  Advance(0.2);
  banner->LoadAd(admob::AdRequest::Builder().Build());

  AdvanceTo(100);
  EXPECT_THAT(recorded.Entries(), ElementsAre("interstitial", "banner"));
}

TEST_F(SdkClockTest, CallbacksRunOnTheSdkThreadAndHaveReturnedWhenAdvanceReturns) {
  // Written on the SDK thread and read on the test thread, hence atomic.
  std::atomic<bool> finished = false;
  auto ad = std::make_shared<admob::InterstitialAd>("unit");
  ad->OnAdLoaded += [&](auto&, auto&) {
    recorded.Add("loaded");
    // Long enough that AdvanceTo, if it returned without waiting for the callback, would most
    // likely leave the flag unset.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    finished = true;
  };
  ad->LoadAd(admob::AdRequest::Builder().Build());
  AdvanceTo(1);

  EXPECT_TRUE(finished);
  ASSERT_EQ(recorded.Threads().size(), 1u);
  EXPECT_NE(recorded.Threads()[0], std::this_thread::get_id());
}

TEST_F(SdkClockTest, EachSdkRaisesItsCallbacksOnItsOwnThread) {
  auto admobAd = std::make_shared<admob::InterstitialAd>("unit");
  auto audienceAd = std::make_shared<audience::InterstitialAd>("placement");
  admobAd->OnAdLoaded += [this](auto&, auto&) { recorded.Add("admob"); };
  audienceAd->InterstitialAdDidLoad += [this] { recorded.Add("audience"); };
  social::FB::Init([this] { recorded.Add("social"); });
  admobAd->LoadAd(admob::AdRequest::Builder().Build());
  audienceAd->LoadAd();
  AdvanceTo(1);

  // The order in which the three SDKs record is not fixed, so the thread ids are compared pairwise
  // instead of being tied to names.
  auto threads = recorded.Threads();
  ASSERT_EQ(threads.size(), 3u);
  EXPECT_NE(threads[0], threads[1]);
  EXPECT_NE(threads[1], threads[2]);
  EXPECT_NE(threads[0], threads[2]);
}

TEST_F(SdkClockTest, EventsCausedBetweenFramesWaitForTheNextStep) {
  auto ad = RecordedInterstitial(recorded);
  ad->OnAdOpening += [this](auto&, auto&) { recorded.Add("opening"); };
  ad->LoadAd(admob::AdRequest::Builder().Build());
  AdvanceTo(1);
  recorded.Clear();

  ad->Show();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_TRUE(recorded.Entries().empty());
  // The clock does not move here, yet the call still hands out the event that Show left waiting
  // since the last step.
  AdvanceTo(1);
  EXPECT_THAT(recorded.Entries(), ElementsAre("opening"));
}

TEST_F(SdkClockTest, ACallbackThatCallsAnotherSdkStartsItsLatencyAtTheCallbacksOwnTime) {
  auto admobAd = std::make_shared<admob::InterstitialAd>("unit");
  auto audienceAd = std::make_shared<audience::InterstitialAd>("placement");
  audienceAd->InterstitialAdDidLoad += [this] { recorded.Add("audience loaded"); };
  // Captures the audience ad by shared pointer, so it stays alive for as long as this handler
  // does.
  admobAd->OnAdLoaded += [this, audienceAd](auto&, auto&) {
    recorded.Add("admob loaded");
    audienceAd->LoadAd();
  };
  admobAd->LoadAd(admob::AdRequest::Builder().Build());
  AdvanceTo(0.9);  // admob answers at 0.5, so the audience load is due at 1.0
  EXPECT_THAT(recorded.Entries(), ElementsAre("admob loaded"));
  // Counted from the end of the 0.9 step, the second load would be due only at 1.4, so an answer
  // at 1.0 proves that the callback's own time of 0.5 was used.
  AdvanceTo(1.0);
  EXPECT_THAT(recorded.Entries(), ElementsAre("admob loaded", "audience loaded"));
}

// The sequence of (step, event) a run with random latency and fill produces.
std::vector<std::string> RandomRun(uint64_t seed) {
  // The determinism tests use no fixture, so the hub is cleared here; earlier scripts or a running
  // hub would otherwise change the outcome.
  SdkHub::Reset();
  SdkSettings settings;  // defaults: random latency 0.2..1.5 s, fill 0.9
  settings.fillProbability = 0.5;
  SdkHub::Start(seed, settings);
  CallbackRecorder recorded;
  std::vector<std::shared_ptr<admob::InterstitialAd>> ads;
  int step = 0;
  // Reads the step counter by reference from the SDK thread. That works because AdvanceTo returns
  // after the callbacks have, so the loop does not change the counter under them.
  auto record = [&recorded, &step](const std::string& what) {
    recorded.Add(std::to_string(step) + " " + what);
  };
  for (int i = 0; i < 12; ++i) {
    auto ad = std::make_shared<admob::InterstitialAd>("unit" + std::to_string(i));
    ad->OnAdLoaded += [record, i](auto&, auto&) { record("fill " + std::to_string(i)); };
    ad->OnAdFailedToLoad += [record, i](auto&, auto&) { record("nofill " + std::to_string(i)); };
    ad->LoadAd(admob::AdRequest::Builder().Build());
    ads.push_back(ad);
  }
  // One hundred frames of 1/60 s reach about 1.67 s, past the longest latency of 1.5 s, so each of
  // the 12 loads has been answered by the end.
  for (step = 1; step <= 100; ++step) SdkHub::AdvanceTo(step / 60.0);
  // Stops the SDKs before the locals that the handlers refer to go out of scope.
  SdkHub::Reset();
  return recorded.Entries();
}

TEST(SdkDeterminismTest, TheSameSeedGivesTheSameEventsAtTheSameFrames) {
  const auto first = RandomRun(42);
  const auto second = RandomRun(42);
  // Guards the comparison below, since two empty runs would also be equal.
  ASSERT_EQ(first.size(), 12u);
  EXPECT_EQ(first, second);
}

TEST(SdkDeterminismTest, AnotherSeedGivesAnotherSequence) {
  // Relies on these two seeds giving different sequences; a change in how random numbers are drawn
  // changes both runs.
  EXPECT_NE(RandomRun(42), RandomRun(43));
}

class SdkScriptTest : public SdkTest {};

TEST_F(SdkScriptTest, AScriptedAnswerHoldsForEveryLaterRequestUntilChanged) {
  SdkSettings coinFlip = FixedSettings();
  // With an even chance of a fill, five equal answers in a row show that the script decides and
  // not the random draw.
  coinFlip.fillProbability = 0.5;
  Restart(coinFlip);
  auto ad = RecordedInterstitial(recorded);
  ASSERT_EQ(SdkHub::Script(AdNetwork::Admob, AdFormat::Interstitial, AdAnswer::NoFill), Status());
  for (int i = 0; i < 5; ++i) {
    ad->LoadAd(admob::AdRequest::Builder().Build());
    Advance(1);
  }
  ASSERT_EQ(SdkHub::Script(AdNetwork::Admob, AdFormat::Interstitial, AdAnswer::Fill), Status());
  for (int i = 0; i < 5; ++i) {
    ad->LoadAd(admob::AdRequest::Builder().Build());
    Advance(1);
  }
  const std::vector<std::string> expected = {
      "failed: No fill", "failed: No fill", "failed: No fill", "failed: No fill", "failed: No fill",
      "loaded",          "loaded",          "loaded",          "loaded",          "loaded"};
  EXPECT_EQ(recorded.Entries(), expected);
}

TEST_F(SdkScriptTest, AScriptAppliesToItsOwnFormatOnly) {
  ASSERT_EQ(SdkHub::Script(AdNetwork::Admob, AdFormat::Rewarded, AdAnswer::NoFill), Status());
  auto ad = RecordedInterstitial(recorded);
  ad->LoadAd(admob::AdRequest::Builder().Build());
  Advance(1);
  EXPECT_THAT(recorded.Entries(), ElementsAre("loaded"));
}

TEST_F(SdkScriptTest, ScriptsSurviveAStopButNotAReset) {
  ASSERT_EQ(SdkHub::Script(AdNetwork::Admob, AdFormat::Interstitial, AdAnswer::NoFill), Status());
  // Goes through Stop and Start, after which the NoFill script still applies to the new load.
  Restart(FixedSettings());
  auto ad = RecordedInterstitial(recorded);
  ad->LoadAd(admob::AdRequest::Builder().Build());
  Advance(1);

  SdkHub::Reset();
  SdkHub::Start(7, FixedSettings());
  // The new start counts from 0 again, so the fixture's clock must go back as well or the relative
  // Advance would start from the old time.
  now = 0;
  // The same ad keeps its own handlers across the reset; with the script cleared it now fills,
  // which gives the second entry.
  ad->LoadAd(admob::AdRequest::Builder().Build());
  Advance(1);
  EXPECT_THAT(recorded.Entries(), ElementsAre("failed: No fill", "loaded"));
}

TEST_F(SdkScriptTest, BannersExistOnlyOnAdmob) {
  for (AdNetwork network : {AdNetwork::Lumen, AdNetwork::Facebook, AdNetwork::AdColony}) {
    Status error = SdkHub::Script(network, AdFormat::Banner, AdAnswer::Fill);
    ASSERT_FALSE(error) << NameOf(network);
    // Naming a format that the network lacks is refused when scripting, long before any load could
    // ask for it.
    EXPECT_THAT(error.Message(), HasSubstr("has no banner ads"));
  }
  EXPECT_EQ(SdkHub::Script(AdNetwork::Admob, AdFormat::Banner, AdAnswer::Fill), Status());
}

class SdkCounterTest : public SdkTest {};

TEST_F(SdkCounterTest, RequestsAndShowsAreCountedPerNetworkAndFormat) {
  auto interstitial = std::make_shared<admob::InterstitialAd>("unit");
  interstitial->LoadAd(admob::AdRequest::Builder().Build());
  // A second load while the first is still pending counts as a request of its own.
  interstitial->LoadAd(admob::AdRequest::Builder().Build());
  admob::RewardBasedVideoAd::Instance().LoadAd(admob::AdRequest::Builder().Build(), "rewarded");
  Advance(1);
  interstitial->Show();
  interstitial->Show();  // nothing loaded any more: not a show

  EXPECT_EQ(SdkHub::Requests(AdNetwork::Admob, AdFormat::Interstitial), 2u);
  EXPECT_EQ(SdkHub::Requests(AdNetwork::Admob, AdFormat::Rewarded), 1u);
  EXPECT_EQ(SdkHub::Requests(AdNetwork::Admob, AdFormat::Banner), 0u);
  EXPECT_EQ(SdkHub::Requests(AdNetwork::Facebook, AdFormat::Interstitial), 0u);
  EXPECT_EQ(SdkHub::Shown(AdNetwork::Admob, AdFormat::Interstitial), 1u);
  EXPECT_EQ(SdkHub::Shown(AdNetwork::Admob, AdFormat::Rewarded), 0u);
}

TEST_F(SdkCounterTest, CountersKeepGrowingAcrossARestartAndClearOnReset) {
  auto ad = std::make_shared<admob::InterstitialAd>("unit");
  ad->LoadAd(admob::AdRequest::Builder().Build());
  // The first load is still unanswered when the hub stops, but it was counted when it was made.
  Restart(FixedSettings());
  auto again = std::make_shared<admob::InterstitialAd>("unit");
  again->LoadAd(admob::AdRequest::Builder().Build());
  EXPECT_EQ(SdkHub::Requests(AdNetwork::Admob, AdFormat::Interstitial), 2u);

  SdkHub::Reset();
  EXPECT_EQ(SdkHub::Requests(AdNetwork::Admob, AdFormat::Interstitial), 0u);
}

TEST_F(SdkCounterTest, EveryCallIsLoggedWithTheIdentifiersItReceived) {
  auto ad = std::make_shared<admob::InterstitialAd>("ca-unit-1");
  ad->LoadAd(admob::AdRequest::Builder().Build());
  lumen::Lumen::Initialize("game-9", true);
  const auto calls = SdkHub::Calls();
  // Constructing the ad is not logged, so the load and the initialization are the two entries, in
  // call order.
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].sdk, "admob");
  EXPECT_EQ(calls[0].call, "LoadAd");
  EXPECT_EQ(calls[0].detail, "ca-unit-1");
  EXPECT_EQ(calls[1].sdk, "lumen");
  EXPECT_EQ(calls[1].call, "Initialize");
  EXPECT_EQ(calls[1].detail, "game-9");
}

class SdkFailureTest : public SdkTest {};

TEST_F(SdkFailureTest, AnInjectedFailureThrowsFromTheNamedCallOnce) {
  auto ad = std::make_shared<admob::InterstitialAd>("unit");
  ASSERT_EQ(SdkHub::FailNext(AdNetwork::Admob, "LoadAd"), Status());
  // Checks that the armed failure waits for the call it names and is not used up by another one.
  ad->IsLoaded();  // another call is untouched
  EXPECT_THROW(ad->LoadAd(admob::AdRequest::Builder().Build()), std::runtime_error);
  EXPECT_NO_THROW(ad->LoadAd(admob::AdRequest::Builder().Build()));
  // The failed call made no request.
  EXPECT_EQ(SdkHub::Requests(AdNetwork::Admob, AdFormat::Interstitial), 1u);
}

// The callable is run twice per case, so it has to work from any state that its own earlier run
// leaves behind.
struct FailureCase {
  AdNetwork network;
  const char* call;
  std::function<void()> invoke;
};

TEST_F(SdkFailureTest, EverySdkCanFailEachOfItsCalls) {
  const std::vector<FailureCase> cases = {
      {AdNetwork::Admob, "Initialize", [] { admob::MobileAds::Initialize(nullptr); }},
      {AdNetwork::Admob, "Show", [] { std::make_shared<admob::InterstitialAd>("unit")->Show(); }},
      {AdNetwork::Admob, "Hide",
       [] {
         std::make_shared<admob::BannerView>("b", admob::AdSize::Banner, admob::AdPosition::Top)
             ->Hide();
       }},
      {AdNetwork::Lumen, "Initialize", [] { lumen::Lumen::Initialize("game", false); }},
      {AdNetwork::Lumen, "Show", [] { lumen::Lumen::Show("video"); }},
      {AdNetwork::Lumen, "AddListener", [] { lumen::Lumen::AddListener(nullptr); }},
      {AdNetwork::Facebook, "LoadAd",
       [] { std::make_shared<audience::RewardedVideoAd>("placement")->LoadAd(); }},
      {AdNetwork::Facebook, "Show",
       [] { std::make_shared<audience::InterstitialAd>("placement")->Show(); }},
      {AdNetwork::AdColony, "Configure", [] { adcolony::Ads::Configure("app", {}, {"z1"}); }},
      {AdNetwork::AdColony, "RequestInterstitialAd",
       [] { adcolony::Ads::RequestInterstitialAd("z1"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(NameOf(c.network)) + " " + c.call);
    ASSERT_EQ(SdkHub::FailNext(c.network, c.call), Status());
    EXPECT_THROW(c.invoke(), std::runtime_error);
    // The failure was used up by the first call. Calls that can achieve nothing, such as showing
    // an ad that was never loaded, must still not throw.
    EXPECT_NO_THROW(c.invoke());
  }
}

TEST_F(SdkFailureTest, TheSocialSdkCanFailToo) {
  ASSERT_EQ(SdkHub::FailNextSocial("Init"), Status());
  EXPECT_THROW(social::FB::Init(nullptr), std::runtime_error);
}

TEST_F(SdkFailureTest, AnUnknownCallNameIsAnErrorThatListsTheKnownOnes) {
  // The interstitial SDKs above know a call "Show", but this one names it "ShowAd", so known names
  // are kept per network.
  Status error = SdkHub::FailNext(AdNetwork::AdColony, "Show");
  ASSERT_FALSE(error);
  EXPECT_THAT(error.Message(), HasSubstr("adcolony has no call named \"Show\""));
  EXPECT_THAT(error.Message(), HasSubstr("ShowAd"));
  EXPECT_FALSE(SdkHub::FailNextSocial("Login"));
}

TEST_F(SdkFailureTest, CallsWhileTheSdksAreStoppedFailClearly) {
  SdkHub::Stop();
  auto ad = std::make_shared<admob::InterstitialAd>("unit");
  // Caught by hand because the text matters too: it should name SdkHub::Start, the call that was
  // not made.
  try {
    ad->LoadAd(admob::AdRequest::Builder().Build());
    FAIL() << "expected a logic error";
  } catch (const std::logic_error& e) {
    EXPECT_THAT(e.what(), HasSubstr("SdkHub::Start"));
  }
}

TEST_F(SdkFailureTest, ObjectsNotOwnedBySharedPointersAreRefused) {
  // Lives on the stack without a shared owner, so LoadAd refuses it with a logic error instead of
  // making a request.
  admob::InterstitialAd onStack("unit");
  EXPECT_THROW(onStack.LoadAd(admob::AdRequest::Builder().Build()), std::logic_error);
}

TEST_F(SdkFailureTest, ACallbackThatThrowsIsLoggedAndDoesNotStopTheThread) {
  auto bad = std::make_shared<admob::InterstitialAd>("bad");
  // Requested before the good ad and due at the same time on the same thread, so the good ad's
  // entry shows that the thread went on after the exception.
  bad->OnAdLoaded += [](auto&, auto&) { throw std::runtime_error("handler broke"); };
  auto good = RecordedInterstitial(recorded);
  bad->LoadAd(admob::AdRequest::Builder().Build());
  good->LoadAd(admob::AdRequest::Builder().Build());
  Advance(1);
  EXPECT_THAT(recorded.Entries(), ElementsAre("loaded"));
}

class SdkRaiseTest : public SdkTest {};

struct RaiseErrorCase {
  AdNetwork network;
  AdFormat format;
  AdEvent event;
  const char* error;
};

// Nothing has been loaded, initialized or configured in this test, so each case fails for its own
// reason: no pending load, an SDK that was not started, or an event or format the network does not
// have.
TEST_F(SdkRaiseTest, RaisingWithNothingToActOnNamesWhatWasMissing) {
  const std::vector<RaiseErrorCase> cases = {
      {AdNetwork::Admob, AdFormat::Rewarded, AdEvent::Deliver, "no admob rewarded load is pending"},
      {AdNetwork::Lumen, AdFormat::Interstitial, AdEvent::Deliver, "lumen is not initialized"},
      {AdNetwork::AdColony, AdFormat::Rewarded, AdEvent::Deliver, "adcolony is not configured"},
      {AdNetwork::AdColony, AdFormat::Interstitial, AdEvent::Expire,
       "no delivered adcolony interstitial ad"},
      {AdNetwork::Admob, AdFormat::Interstitial, AdEvent::Expire, "admob ads do not expire"},
      {AdNetwork::Lumen, AdFormat::Rewarded, AdEvent::ActivityDestroyed,
       "lumen has no activity-destroyed event"},
      {AdNetwork::Lumen, AdFormat::Banner, AdEvent::Close, "lumen has no banner ads"},
  };
  for (const auto& c : cases) {
    Status error = SdkHub::Raise(c.network, c.format, c.event);
    // Prints the expected text on failure, as the cases have no trace of their own.
    ASSERT_FALSE(error) << c.error;
    EXPECT_THAT(error.Message(), HasSubstr(c.error));
  }
}

TEST_F(SdkRaiseTest, RaisingWhileStoppedIsAnError) {
  SdkHub::Stop();
  Status error = SdkHub::Raise(AdNetwork::Admob, AdFormat::Interstitial, AdEvent::Close);
  ASSERT_FALSE(error);
  EXPECT_THAT(error.Message(), HasSubstr("not running"));
}

TEST_F(SdkRaiseTest, DeliverAnswersThePendingLoadAtOnceAndItsLaterAnswerNeverComes) {
  ASSERT_EQ(SdkHub::Script(AdNetwork::Admob, AdFormat::Interstitial, AdAnswer::NoFill), Status());
  auto ad = RecordedInterstitial(recorded);
  ad->LoadAd(admob::AdRequest::Builder().Build());
  // Answers at time 0 without a clock step, and with a fill although the script says NoFill.
  ASSERT_EQ(SdkHub::Raise(AdNetwork::Admob, AdFormat::Interstitial, AdEvent::Deliver), Status());
  EXPECT_THAT(recorded.Entries(), ElementsAre("loaded"));
  // Raise is called from the test thread, but the callback still runs on the SDK's thread, as it
  // does for ordinary answers.
  EXPECT_NE(recorded.Threads()[0], std::this_thread::get_id());
  // Runs past the original due time of 0.5; a leftover answer would add either a second load or a
  // failure.
  Advance(5);
  EXPECT_THAT(recorded.Entries(), ElementsAre("loaded"));
}

TEST_F(SdkRaiseTest, ARaisedEventComesAfterTheEventsAlreadyDueNow) {
  auto ad = RecordedInterstitial(recorded);
  ad->OnAdOpening += [this](auto&, auto&) { recorded.Add("opening"); };
  ad->OnAdClosed += [this](auto&, auto&) { recorded.Add("closed"); };
  ad->LoadAd(admob::AdRequest::Builder().Build());
  Advance(1);
  ad->Show();
  // Show has left "opening" waiting for the next step. Raise hands that out first, so a handler
  // does not see an ad close before it opened.
  ASSERT_EQ(SdkHub::Raise(AdNetwork::Admob, AdFormat::Interstitial, AdEvent::Close), Status());
  EXPECT_THAT(recorded.Entries(), ElementsAre("loaded", "opening", "closed"));
}

TEST_F(SdkRaiseTest, ARaisedCallbackThatThrowsPassesItsFailureToTheCaller) {
  auto ad = std::make_shared<admob::InterstitialAd>("unit");
  ad->OnAdLoaded += [](auto&, auto&) { throw std::runtime_error("handler broke"); };
  ad->LoadAd(admob::AdRequest::Builder().Build());
  // Unlike an exception during a clock step, which is logged, this one reaches the caller, who
  // asked for just this event. The cast discards the returned Status.
  EXPECT_THROW((void)SdkHub::Raise(AdNetwork::Admob, AdFormat::Interstitial, AdEvent::Deliver),
               std::runtime_error);
}

class SdkScreenTest : public SdkTest {};

TEST_F(SdkScreenTest, OnScreenTellsWhatIsShownAndHowLongItStays) {
  auto ad = std::make_shared<admob::InterstitialAd>("unit");
  ad->LoadAd(admob::AdRequest::Builder().Build());
  AdvanceTo(1);
  ad->Show();
  AdvanceTo(2);
  auto screen = SdkHub::OnScreen();
  ASSERT_EQ(screen.size(), 1u);
  EXPECT_EQ(screen[0].network, AdNetwork::Admob);
  EXPECT_EQ(screen[0].format, AdFormat::Interstitial);
  // Shown at 1.0 with a 3 s auto-close, the ad leaves at 4.0, so 2.0 s remain at time 2.0. The
  // tolerance allows for rounding in the floating-point clock.
  EXPECT_NEAR(screen[0].secondsLeft, 2.0, 1e-9);

  AdvanceTo(4);
  EXPECT_TRUE(SdkHub::OnScreen().empty());
}

class SdkLifecycleTest : public SdkTest {};

TEST_F(SdkLifecycleTest, StopDropsPendingEventsAndRegisteredHandlers) {
  // Instance hands out one object that lives across restarts, so handlers from before a stop would
  // keep firing if the stop did not remove them.
  auto& video = admob::RewardBasedVideoAd::Instance();
  video.OnAdLoaded += [this](auto&, auto&) { recorded.Add("old app heard a load"); };
  video.LoadAd(admob::AdRequest::Builder().Build(), "rewarded");
  Restart(FixedSettings());

  // Far beyond the 0.5 at which the load from before the restart was due.
  AdvanceTo(5);
  video.LoadAd(admob::AdRequest::Builder().Build(), "rewarded");
  AdvanceTo(10);
  EXPECT_TRUE(recorded.Entries().empty());
  // The new load did succeed, so the empty record comes from the dropped handler and not from a
  // missing answer.
  EXPECT_TRUE(video.IsLoaded());
}

TEST_F(SdkLifecycleTest, TheHubStartsAndStopsRepeatedlyAndRefusesADoubleStart) {
  // SetUp has already started the hub, so a further start without a stop is a logic error.
  EXPECT_THROW(SdkHub::Start(1), std::logic_error);
  for (int i = 0; i < 20; ++i) {
    auto ad = RecordedInterstitial(recorded);
    ad->LoadAd(admob::AdRequest::Builder().Build());
    Advance(1);
    ad->LoadAd(admob::AdRequest::Builder().Build());  // left pending at the stop
    // Each pass stops with a second load unanswered. Had those loads survived the restart, there
    // would be more than the 20 entries expected below, one per pass.
    Restart(FixedSettings(), i);
  }
  EXPECT_EQ(recorded.Entries().size(), 20u);
  EXPECT_TRUE(SdkHub::Running());
}

// Each case breaks one setting in a fresh set of defaults, so the message can be traced to that
// setting.
struct BadSettingsCase {
  std::function<void(SdkSettings&)> spoil;
  const char* message;
};

TEST(SdkSettingsTest, InconsistentSettingsAreRefusedNamingTheSetting) {
  const std::vector<BadSettingsCase> cases = {
      {[](SdkSettings& s) { s.minLatency = -1; }, "minLatency"},
      {[](SdkSettings& s) { s.maxLatency = 0.1; }, "maxLatency (0.1) is below minLatency (0.2)"},
      {[](SdkSettings& s) { s.fillProbability = 1.5; }, "fillProbability"},
      {[](SdkSettings& s) { s.initLatency = -0.5; }, "initLatency"},
      {[](SdkSettings& s) { s.lumenRetrySeconds = 0; }, "lumenRetrySeconds"},
      {[](SdkSettings& s) { s.lumenPlacements["top"] = AdFormat::Banner; }, "\"top\""},
  };
  SdkHub::Reset();
  for (const auto& c : cases) {
    // Starts from the defaults, not the fixed test settings, which is why the second case expects
    // a minLatency of 0.2 in the message.
    SdkSettings settings;
    c.spoil(settings);
    try {
      SdkHub::Start(1, settings);
      // Stops a hub that was wrongly accepted, so that the next case does not fail on a double
      // start.
      SdkHub::Reset();
      ADD_FAILURE() << "accepted: " << c.message;
    } catch (const std::invalid_argument& e) {
      EXPECT_THAT(e.what(), HasSubstr(c.message));
    }
    // A refused start must leave the hub stopped, ready for a start with valid settings.
    EXPECT_FALSE(SdkHub::Running());
  }
}

TEST(SdkNamesTest, ScenarioNamesParseBackToWhatTheyName) {
  for (AdNetwork network :
       {AdNetwork::Admob, AdNetwork::Lumen, AdNetwork::Facebook, AdNetwork::AdColony}) {
    EXPECT_EQ(ParseAdNetwork(NameOf(network)), network);
  }
  for (AdFormat format : {AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::Banner}) {
    EXPECT_EQ(ParseAdFormat(NameOf(format)), format);
  }
  for (AdEvent event : {AdEvent::Deliver, AdEvent::Close, AdEvent::Finish, AdEvent::Skip,
                        AdEvent::Expire, AdEvent::Click, AdEvent::ActivityDestroyed}) {
    EXPECT_EQ(ParseAdEvent(NameOf(event)), event);
  }
  EXPECT_EQ(ParseAdAnswer("fill"), AdAnswer::Fill);
  EXPECT_EQ(ParseAdAnswer("nofill"), AdAnswer::NoFill);
  // Names are matched with case, and an unknown name yields an empty result instead of an
  // exception.
  EXPECT_FALSE(ParseAdNetwork("Admob"));
  EXPECT_FALSE(ParseAdFormat("video"));
  EXPECT_FALSE(ParseAdAnswer("yes"));
}

TEST_F(SdkClockTest, ARestartLaterInTheRunCountsLatencyFromItsStartTime) {
  SdkHub::Stop();
  // The third argument sets the time at which the new clock begins, so a load made at once is due
  // at 100.5. Counted from 0, it would already be overdue in the step to 100.4.
  SdkHub::Start(7, FixedSettings(), 100.0);
  now = 100.0;
  auto ad = RecordedInterstitial(recorded);
  ad->LoadAd(admob::AdRequest::Builder().Build());
  AdvanceTo(100.4);
  EXPECT_TRUE(recorded.Entries().empty());
  AdvanceTo(100.5);
  EXPECT_THAT(recorded.Entries(), ElementsAre("loaded"));
}

}  // namespace
