/*
 * Checks the simulated Lumen SDK, whose static calls report to a registered listener that turns
 * each callback into a line of text. Initialize starts a load per placement, and a placement then
 * becomes ready, shows, and reloads by itself, or retries after a missing fill. The tests step the
 * clock by hand and read both the recorded lines and the request and show counters of SdkHub.
 * Expected times follow from the fixture's 0.5 s latency and 3 s auto-close.
 */
#include "platform/sdk/lumen.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/platform/sdk/sdk_fixture.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

const char* ResultName(lumen::ShowResult result) {
  switch (result) {
    case lumen::ShowResult::Failed:
      return "Failed";
    case lumen::ShowResult::Skipped:
      return "Skipped";
    case lumen::ShowResult::Finished:
      return "Finished";
  }
  // Reached only by a value outside the three enumerators.
  return "?";
}

// Keeps a reference to the fixture's recorder, which must therefore outlive it; as a base class
// member, the recorder is constructed before the listener and destroyed after it.
class RecordingListener : public lumen::ILumenListener {
 public:
  explicit RecordingListener(CallbackRecorder& recorded) : recorded(recorded) {}
  void OnLumenAdsReady(const std::string& placementId) override {
    recorded.Add("ready " + placementId);
  }
  void OnLumenAdsDidError(const std::string& message) override { recorded.Add("error " + message); }
  void OnLumenAdsDidStart(const std::string& placementId) override {
    recorded.Add("start " + placementId);
  }
  void OnLumenAdsDidFinish(const std::string& placementId, lumen::ShowResult result) override {
    recorded.Add("finish " + placementId + " " + ResultName(result));
  }

 private:
  CallbackRecorder& recorded;
};

class LumenTest : public SdkTest {
 protected:
  void SetUp() override {
    SdkTest::SetUp();
    // Registered as a raw pointer before Initialize, so the first ready callbacks are heard. The
    // listener stays a fixture member and so lives through the whole test.
    lumen::Lumen::AddListener(&listener);
  }
  // Leaves both default placements ready at time 1.0 and clears their two ready entries, so that a
  // test sees just what its own show causes.
  void InitializeAndLoad() {
    lumen::Lumen::Initialize("game-1", true);
    Advance(1);
    recorded.Clear();
  }
  RecordingListener listener{recorded};
};

TEST_F(LumenTest, InitializeLoadsEveryPlacementByItself) {
  lumen::Lumen::Initialize("game-1", true);
  EXPECT_TRUE(lumen::Lumen::IsInitialized());
  EXPECT_EQ(lumen::Lumen::GameId(), "game-1");
  EXPECT_TRUE(lumen::Lumen::TestMode());
  // Initialized does not mean ready: the load is still waiting for its 0.5 s latency.
  EXPECT_FALSE(lumen::Lumen::IsReady("video"));
  Advance(1);
  EXPECT_THAT(recorded.Entries(), ElementsAre("ready rewardedVideo", "ready video"));
  EXPECT_TRUE(lumen::Lumen::IsReady("video"));
  EXPECT_TRUE(lumen::Lumen::IsReady("rewardedVideo"));
  EXPECT_EQ(SdkHub::Requests(AdNetwork::Lumen, AdFormat::Interstitial), 1u);
  EXPECT_EQ(SdkHub::Requests(AdNetwork::Lumen, AdFormat::Rewarded), 1u);
}

TEST_F(LumenTest, ASecondInitializeChangesNothing) {
  lumen::Lumen::Initialize("game-1", true);
  lumen::Lumen::Initialize("game-2", false);
  // The second call keeps the first game id and starts no further load.
  EXPECT_EQ(lumen::Lumen::GameId(), "game-1");
  EXPECT_EQ(SdkHub::Requests(AdNetwork::Lumen, AdFormat::Interstitial), 1u);
}

TEST_F(LumenTest, APlacementWithoutFillReportsAnErrorAndRetriesLater) {
  ASSERT_EQ(SdkHub::Script(AdNetwork::Lumen, AdFormat::Interstitial, AdAnswer::NoFill), Status());
  lumen::Lumen::Initialize("game-1", false);
  AdvanceTo(0.5);
  EXPECT_THAT(recorded.Entries(),
              ElementsAre("ready rewardedVideo", "error No fill for placement video"));
  // Changed before the retry goes out, so that the second request is filled.
  ASSERT_EQ(SdkHub::Script(AdNetwork::Lumen, AdFormat::Interstitial, AdAnswer::Fill), Status());
  // No fill came at 0.5, so the retry goes out at 5.5 and its answer is due at 6.0; at 5.9 the
  // placement is still empty.
  AdvanceTo(5.9);  // retry after 5 s, answered 0.5 s later
  EXPECT_FALSE(lumen::Lumen::IsReady("video"));
  AdvanceTo(6.0);
  EXPECT_TRUE(lumen::Lumen::IsReady("video"));
  EXPECT_EQ(SdkHub::Requests(AdNetwork::Lumen, AdFormat::Interstitial), 2u);
}

struct ShowCase {
  AdEvent event;
  const char* finish;
};

// Each pass relies on the reload of the one before to have a ready placement. Close without a
// finish is reported as Skipped, the same as Skip.
TEST_F(LumenTest, AShowReportsItsStartAndHowItEnded) {
  const std::vector<ShowCase> cases = {
      {AdEvent::Finish, "finish rewardedVideo Finished"},
      {AdEvent::Skip, "finish rewardedVideo Skipped"},
      {AdEvent::Close, "finish rewardedVideo Skipped"},
  };
  InitializeAndLoad();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(NameOf(c.event)));
    recorded.Clear();
    ASSERT_TRUE(lumen::Lumen::IsReady("rewardedVideo"));
    lumen::Lumen::Show("rewardedVideo");
    EXPECT_FALSE(lumen::Lumen::IsReady("rewardedVideo"));
    // The listener interface has no click callback here, so the click leaves no entry between
    // start and finish.
    ASSERT_EQ(SdkHub::Raise(AdNetwork::Lumen, AdFormat::Rewarded, AdEvent::Click), Status());
    ASSERT_EQ(SdkHub::Raise(AdNetwork::Lumen, AdFormat::Rewarded, c.event), Status());
    Advance(1);  // the placement reloads after the show
    EXPECT_THAT(recorded.Entries(),
                ElementsAre("start rewardedVideo", c.finish, "ready rewardedVideo"));
  }
}

TEST_F(LumenTest, AnAutoClosedShowFinishes) {
  InitializeAndLoad();
  lumen::Lumen::Show("video");
  // Shown at 1.0 and closed at 4.0 as finished. The reload would be answered at 4.5, so no ready
  // entry follows yet.
  Advance(3);
  EXPECT_THAT(recorded.Entries(), ElementsAre("start video", "finish video Finished"));
  EXPECT_EQ(SdkHub::Shown(AdNetwork::Lumen, AdFormat::Interstitial), 1u);
}

TEST_F(LumenTest, ShowingAPlacementThatIsNotReadyFails) {
  // Asked before Initialize, this still answers with an error and a Failed finish, just like the
  // unknown placement below.
  lumen::Lumen::Show("video");
  lumen::Lumen::Initialize("game-1", false);
  lumen::Lumen::Show("banner");
  // Long enough to hand out the waiting callbacks, too short for the loads due at 0.5, so no ready
  // entry mixes in.
  Advance(0.1);
  EXPECT_THAT(recorded.Entries(),
              ElementsAre("error Placement video is not ready", "finish video Failed",
                          "error Placement banner is not ready", "finish banner Failed"));
  EXPECT_EQ(SdkHub::Shown(AdNetwork::Lumen, AdFormat::Interstitial), 0u);
}

TEST_F(LumenTest, DeliverMakesAPlacementReadyEvenWithNoLoadPending) {
  ASSERT_EQ(SdkHub::Script(AdNetwork::Lumen, AdFormat::Interstitial, AdAnswer::NoFill), Status());
  lumen::Lumen::Initialize("game-1", false);
  Advance(1);
  recorded.Clear();
  // At 1.0 the load has already failed and the retry waits until 5.5, so Deliver has no pending
  // load to answer and makes the placement ready directly.
  ASSERT_EQ(SdkHub::Raise(AdNetwork::Lumen, AdFormat::Interstitial, AdEvent::Deliver), Status());
  EXPECT_THAT(recorded.Entries(), ElementsAre("ready video"));
  EXPECT_TRUE(lumen::Lumen::IsReady("video"));
  // The script still says NoFill, so a retry at 5.5 would have added an error entry by 11.0.
  Advance(10);  // the retry it replaced does not come
  EXPECT_THAT(recorded.Entries(), ElementsAre("ready video"));

  Status error = SdkHub::Raise(AdNetwork::Lumen, AdFormat::Interstitial, AdEvent::Deliver);
  ASSERT_FALSE(error);
  EXPECT_EQ(error.What(), "lumen placement \"video\" is already ready");
}

TEST_F(LumenTest, ARemovedListenerHearsNothing) {
  lumen::Lumen::RemoveListener(&listener);
  lumen::Lumen::Initialize("game-1", false);
  Advance(1);
  EXPECT_THAT(recorded.Entries(), IsEmpty());
}

TEST_F(LumenTest, PlacementsComeFromTheSettings) {
  SdkSettings settings = FixedSettings();
  // Replaces the default map, so "video" and "rewardedVideo" no longer exist and a single ready
  // entry is expected.
  settings.lumenPlacements = {{"bonus", AdFormat::Rewarded}};
  Restart(settings);
  // Registered again for the newly started hub; the single entry below also shows that it is not
  // called twice.
  lumen::Lumen::AddListener(&listener);
  lumen::Lumen::Initialize("game-1", false);
  Advance(1);
  EXPECT_THAT(recorded.Entries(), ElementsAre("ready bonus"));
}

}  // namespace
