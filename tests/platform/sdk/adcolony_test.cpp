/*
 * Drives the AdColony wrapper on a simulated clock: a test configures zones, requests an ad,
 * advances time and compares the text its event handlers left in recorded. The events are static
 * and shared by all zones, so each entry carries its zone, and the handlers have to be added again
 * after a restart. A delivered ad passes from the delivery handler through held to ShowAd. SdkHub
 * plays the network's side, scripting answers, raising endings and counting requests and shows by
 * format rather than by zone.
 */
#include "platform/sdk/adcolony.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/platform/sdk/sdk_fixture.h"

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

using adcolony::Ads;

class AdColonyTest : public SdkTest {
 protected:
  void SetUp() override {
    SdkTest::SetUp();
    Subscribe();
  }
  // A stop drops the static handlers, as it would for a quitting app.
  void RestartWith(const SdkSettings& settings) {
    Restart(settings);
    Subscribe();
  }
  void Subscribe() {
    // Each delivery overwrites held, so with two ads waiting only the later one can be reached
    // through Held().
    Ads::OnRequestInterstitial += [this](const adcolony::InterstitialAdPtr& ad) {
      recorded.Add("delivered " + ad->ZoneId);
      std::lock_guard lock(heldMutex);
      held = ad;
    };
    Ads::OnRequestInterstitialFailedWithZone +=
        [this](const std::string& zone) { recorded.Add("failed " + zone); };
    Ads::OnExpiring +=
        [this](const adcolony::InterstitialAdPtr& ad) { recorded.Add("expiring " + ad->ZoneId); };
    Ads::OnOpened +=
        [this](const adcolony::InterstitialAdPtr& ad) { recorded.Add("opened " + ad->ZoneId); };
    Ads::OnClosed +=
        [this](const adcolony::InterstitialAdPtr& ad) { recorded.Add("closed " + ad->ZoneId); };
    Ads::OnRewardGranted +=
        [this](const std::string& zone, bool success, const std::string& name, int amount) {
          recorded.Add("reward " + zone + (success ? " success " : " failure ") + name + " " +
                       std::to_string(amount));
        };
  }
  void Configure() {
    // No argument says which zone is rewarded, yet the tests expect it of the second and not of
    // the first. They also rely on this order when they index the reported zones.
    Ads::Configure("app-1",
                   {"foo", adcolony::AdOrientationType::AdColonyOrientationLandscape, true, "1"},
                   {"simple-zone", "rewarded-zone"});
  }
  adcolony::InterstitialAdPtr Held() {
    std::lock_guard lock(heldMutex);
    return held;
  }
  // Time must pass before Held() is read: until the delivery it still returns the previous ad, or
  // null, for which ShowAd throws. The last 0.1 lets the ad open.
  void DeliverAndShow(const std::string& zone) {
    Ads::RequestInterstitialAd(zone);
    Advance(1);
    Ads::ShowAd(Held());
    Advance(0.1);
  }

  // Guards held, which the delivery handler writes and Held() reads.
  std::mutex heldMutex;
  adcolony::InterstitialAdPtr held;
};

TEST_F(AdColonyTest, ConfigureKeepsTheOptionsAndReportsTheZones) {
  std::vector<adcolony::Zone> zones;
  Ads::OnConfigurationCompleted += [&](const std::vector<adcolony::Zone>& reported) {
    zones = reported;
    recorded.Add("configured");
  };
  Configure();
  // The settings can be read as soon as Configure returns, while the completion event comes only
  // once the clock has moved on.
  EXPECT_EQ(Ads::AppId(), "app-1");
  EXPECT_EQ(Ads::Options().UserId, "foo");
  EXPECT_TRUE(Ads::Options().GdprRequired);
  EXPECT_EQ(Ads::Options().GdprConsentString, "1");
  EXPECT_THAT(Ads::ZoneIds(), ElementsAre("simple-zone", "rewarded-zone"));
  Advance(0.25);
  ASSERT_THAT(recorded.Entries(), ElementsAre("configured"));
  ASSERT_EQ(zones.size(), 2u);
  EXPECT_FALSE(zones[0].Rewarded);
  EXPECT_TRUE(zones[1].Rewarded);
}

TEST_F(AdColonyTest, BothZonesDeliverThroughTheOneSharedEvent) {
  Configure();
  Ads::RequestInterstitialAd("simple-zone");
  Advance(0.2);
  adcolony::AdOptions options{false, false};
  Ads::RequestInterstitialAd("rewarded-zone", &options);
  Advance(1);
  EXPECT_THAT(recorded.Entries(), ElementsAre("delivered simple-zone", "delivered rewarded-zone"));
  // Both requests went through RequestInterstitialAd, but the second counts as Rewarded because
  // its zone is.
  EXPECT_EQ(SdkHub::Requests(AdNetwork::AdColony, AdFormat::Interstitial), 1u);
  EXPECT_EQ(SdkHub::Requests(AdNetwork::AdColony, AdFormat::Rewarded), 1u);
}

TEST_F(AdColonyTest, AnUnconfiguredZoneNeverFills) {
  // This request fails even though Configure follows before any time has passed: configuring does
  // not rescue a request already made.
  Ads::RequestInterstitialAd("simple-zone");  // before Configure
  Configure();
  Ads::RequestInterstitialAd("stranger-zone");
  Advance(1);
  EXPECT_THAT(recorded.Entries(), ElementsAre("failed simple-zone", "failed stranger-zone"));
}

struct EndCase {
  std::string zone;
  AdEvent event;
  // The whole course of the ad from its opening on; the comparison leaves out the first entry.
  std::vector<std::string> expected;
};

TEST_F(AdColonyTest, OnlyRewardedZonesGrantAndTheSuccessFlagTellsWhetherTheVideoWasWatched) {
  const std::vector<EndCase> cases = {
      {"rewarded-zone",
       AdEvent::Finish,
       {"opened rewarded-zone", "reward rewarded-zone success coins 1", "closed rewarded-zone"}},
      {"rewarded-zone",
       AdEvent::Skip,
       {"opened rewarded-zone", "reward rewarded-zone failure coins 1", "closed rewarded-zone"}},
      {"rewarded-zone", AdEvent::Close, {"opened rewarded-zone", "closed rewarded-zone"}},
      {"simple-zone", AdEvent::Finish, {"opened simple-zone", "closed simple-zone"}},
  };
  Configure();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.zone + " " + std::string(NameOf(c.event)));
    DeliverAndShow(c.zone);
    // Drops "delivered" and "opened", so that what remains was caused by the ending. For Finish on
    // the rewarded zone that is the success reward followed by "closed".
    recorded.Clear();
    Advance(0.1);
    // Raise picks its ad by network and format, so the zone has to be translated first.
    const AdFormat format = c.zone == "rewarded-zone" ? AdFormat::Rewarded : AdFormat::Interstitial;
    ASSERT_EQ(SdkHub::Raise(AdNetwork::AdColony, format, c.event), Status());
    EXPECT_THAT(recorded.Entries(), ElementsAreArray(std::vector<std::string>(
                                        c.expected.begin() + 1, c.expected.end())));
  }
  EXPECT_EQ(SdkHub::Shown(AdNetwork::AdColony, AdFormat::Rewarded), 3u);
  EXPECT_EQ(SdkHub::Shown(AdNetwork::AdColony, AdFormat::Interstitial), 1u);
}

TEST_F(AdColonyTest, AnAdIsShownOnce) {
  Configure();
  DeliverAndShow("simple-zone");
  Advance(3);
  // Held() still returns the ad that has closed by now. Showing it again must add no second
  // "opened".
  Ads::ShowAd(Held());
  Advance(5);
  EXPECT_THAT(recorded.Entries(),
              ElementsAre("delivered simple-zone", "opened simple-zone", "closed simple-zone"));
  EXPECT_THROW(Ads::ShowAd(nullptr), std::invalid_argument);
}

TEST_F(AdColonyTest, ADeliveredAdExpiresAfterItsLifetimeAndCanNoLongerBeShown) {
  SdkSettings settings = FixedSettings();
  settings.adColonyExpirySeconds = 10;
  RestartWith(settings);
  Configure();
  Ads::RequestInterstitialAd("rewarded-zone");
  // The lifetime runs from the delivery, not from the request. With 10 seconds set, the ad still
  // waits at 10.4 and has expired at 10.5, the difference being the time the load took.
  AdvanceTo(10.4);
  EXPECT_THAT(recorded.Entries(), ElementsAre("delivered rewarded-zone"));
  AdvanceTo(10.5);
  EXPECT_THAT(recorded.Entries(), ElementsAre("delivered rewarded-zone", "expiring rewarded-zone"));
  EXPECT_TRUE(Held()->Expired());
  // Showing an expired ad is silently ignored: the entries stay at two and the count of shows at
  // zero.
  Ads::ShowAd(Held());
  Advance(1);
  EXPECT_EQ(recorded.Entries().size(), 2u);
  EXPECT_EQ(SdkHub::Shown(AdNetwork::AdColony, AdFormat::Rewarded), 0u);
}

TEST_F(AdColonyTest, AShownAdNeverExpires) {
  SdkSettings settings = FixedSettings();
  // Shorter than the ad's whole stay: it is shown 1 second after the request, so a lifetime that
  // kept running would end while it is on screen.
  settings.adColonyExpirySeconds = 2;
  RestartWith(settings);
  Configure();
  DeliverAndShow("simple-zone");
  Advance(10);
  EXPECT_THAT(recorded.Entries(),
              ElementsAre("delivered simple-zone", "opened simple-zone", "closed simple-zone"));
}

TEST_F(AdColonyTest, ExpireRaisesTheExpiryOfTheNewestWaitingAdOfThatFormat) {
  Configure();
  Ads::RequestInterstitialAd("simple-zone");
  Ads::RequestInterstitialAd("rewarded-zone");
  Advance(1);
  recorded.Clear();
  // The rewarded ad was delivered later, but only ads of the given format are considered, so the
  // simple zone's ad expires.
  ASSERT_EQ(SdkHub::Raise(AdNetwork::AdColony, AdFormat::Interstitial, AdEvent::Expire), Status());
  EXPECT_THAT(recorded.Entries(), ElementsAre("expiring simple-zone"));
  Status error = SdkHub::Raise(AdNetwork::AdColony, AdFormat::Interstitial, AdEvent::Expire);
  // A Status converts to false when it holds an error and equals Status() on success. The one
  // interstitial ad has already expired, so nothing is left to raise this on.
  ASSERT_FALSE(error);
  EXPECT_THAT(error.Message(), HasSubstr("no delivered adcolony interstitial ad"));
  EXPECT_FALSE(Held()->Expired());  // the rewarded one, delivered last, still waits
}

TEST_F(AdColonyTest, DeliverCreatesAnAdForTheZoneOfThatFormatEvenUnrequested) {
  // Makes the request fail, so the ad delivered below cannot come from it.
  ASSERT_EQ(SdkHub::Script(AdNetwork::AdColony, AdFormat::Rewarded, AdAnswer::NoFill), Status());
  Configure();
  Ads::RequestInterstitialAd("rewarded-zone");
  Advance(1);
  ASSERT_EQ(SdkHub::Raise(AdNetwork::AdColony, AdFormat::Rewarded, AdEvent::Deliver), Status());
  EXPECT_THAT(recorded.Entries(), ElementsAre("failed rewarded-zone", "delivered rewarded-zone"));
  // The raised delivery goes through the same event as a real one, so held is filled and the ad
  // can be shown and counted.
  Ads::ShowAd(Held());
  Advance(0.1);
  EXPECT_EQ(SdkHub::Shown(AdNetwork::AdColony, AdFormat::Rewarded), 1u);
}

TEST_F(AdColonyTest, DeliverNeedsAZoneForItsFormat) {
  // One zone that is not rewarded: a rewarded delivery then has no zone to name and must report an
  // error rather than borrow this one.
  Ads::Configure("app-1", {}, {"only-zone"});
  Status error = SdkHub::Raise(AdNetwork::AdColony, AdFormat::Rewarded, AdEvent::Deliver);
  ASSERT_FALSE(error);
  EXPECT_EQ(error.What(), "adcolony has no rewarded zone configured");
}

}  // namespace
