// The shop and the coin display: the display rereads the stored balance at once and then every
// 0.5 s while enabled, freezes while disabled, and the shop pays VideoReward and leads home.
#include <gtest/gtest.h>

#include <string>

#include "core/sound_manager.h"
#include "frontend/curreny_update_ui_handler.h"
#include "frontend/shop_ui_handler.h"
#include "main_scene_fixture.h"
#include "platform/audio/audio_source.h"
#include "platform/reflect/config.h"
#include "platform/sdk/sdk_hub.h"
#include "platform/ui/text.h"
#include "tests/support/print.h"

namespace {

// Changes the stored balance behind the back of the shop's coin display and runs time forward to
// see when the text follows. The balance lives in PlayerPrefs under TotalCoinsEarned, which
// SetCoins writes directly, so the text catches up only when the display rereads it. The reward
// tests set the payout through a Config override and call the completion handler themselves, with
// no video involved.
class ShopTest : public MainSceneFixture {
 protected:
  void TearDown() override {
    MainSceneFixture::TearDown();
    // Overrides live outside the scene, so without this a reward set by one case could leak into
    // the next test.
    Config::Clear();
  }

  void OpenShop() {
    Click("Main Menu/ShopBtn");
    Frames(1);
  }
  static std::string Shown() {
    return GameObject::Find("Shop/Coins/Amount")->GetComponent<Text>()->text;
  }
  static CurrenyUpdateUIHandler& Display() {
    return *GameObject::Find("Shop/Coins")->GetComponent<CurrenyUpdateUIHandler>();
  }
  static void SetCoins(int coins) { PlayerPrefs::SetInt("TotalCoinsEarned", coins); }
};

TEST_F(ShopTest, TheDisplayShowsTheBalanceAtOnceAndEveryHalfSecondAfter) {
  LaunchToMenu({{"FirstTimeEntry", 1}, {"TotalCoinsEarned", 1234567}});
  OpenShop();
  // Plain decimal, no digit grouping.
  EXPECT_EQ(Shown(), "1234567");
  SetCoins(10);
  // The waits straddle the refresh: at about 0.4 s the old text must still stand, and at about
  // 0.55 s the new one must show.
  RunFor(0.4);
  EXPECT_EQ(Shown(), "1234567") << "refreshed before the half second";
  RunFor(0.15);
  EXPECT_EQ(Shown(), "10");
  SetCoins(-5);
  // From about 0.55 s this runs to about 1.05 s, past the second refresh; a negative balance is
  // shown with its sign, not clamped to zero.
  RunFor(0.5);
  EXPECT_EQ(Shown(), "-5");
}

TEST_F(ShopTest, WithNoStoredBalanceTheDisplayShowsZero) {
  LaunchToMenu({{"FirstTimeEntry", 1}});
  OpenShop();
  EXPECT_EQ(Shown(), "0");
}

TEST_F(ShopTest, ADisabledDisplayFreezesAndShowsTheBalanceAtOnceWhenEnabledAgain) {
  LaunchToMenu({{"FirstTimeEntry", 1}, {"TotalCoinsEarned", 5}});
  OpenShop();
  Display().SetEnabled(false);
  SetCoins(6);
  // Four refresh periods long, so a display that kept running would have shown the 6.
  RunFor(2);
  EXPECT_EQ(Shown(), "5");
  Display().SetEnabled(true);
  // No frame runs between enabling and this check, so the refresh has to happen inside SetEnabled.
  EXPECT_EQ(Shown(), "6");
  // One refresh chain, not two: a change shows after 0.5 s, and not before.
  SetCoins(7);
  RunFor(0.4);
  EXPECT_EQ(Shown(), "6");
  RunFor(0.15);
  EXPECT_EQ(Shown(), "7");
}

struct RewardCase {
  int balance;
  int reward;
};

void PrintTo(const RewardCase& c, std::ostream* os) {
  *os << "balance=" << testsupport::Printed(c.balance)
      << ", reward=" << testsupport::Printed(c.reward);
}

class ShopRewardTest : public ShopTest, public ::testing::WithParamInterface<RewardCase> {};

TEST_P(ShopRewardTest, TheRewardAddsVideoRewardWithoutACeiling) {
  const RewardCase& c = GetParam();
  // Put in place before the launch, so the scene is built with the override already set.
  ASSERT_EQ(Config::Override("StoreManager.VideoReward", c.reward), Status());
  LaunchToMenu({{"FirstTimeEntry", 1}, {"TotalCoinsEarned", c.balance}});
  OpenShop();
  GameObject::Find("Shop")->GetComponent<ShopUIHandler>()->RewardedVideoCompleteAction();
  // The largest case gives 1999999000 + 900 = 1999999900, which still fits a 32-bit int, so the
  // expected sum doesn't overflow.
  EXPECT_EQ(PlayerPrefs::GetInt("TotalCoinsEarned", 0), c.balance + c.reward);
}

INSTANTIATE_TEST_SUITE_P(Rewards, ShopRewardTest,
                         ::testing::Values(RewardCase{100, 0}, RewardCase{0, 100},
                                           RewardCase{1999999000, 900}));

TEST_F(ShopTest, BackPlaysTheClickAndReturnsHomeWithoutAnAdvert) {
  LaunchToMenu();
  // Taken after the launch and compared as a difference, so adverts counted earlier don't matter.
  const uint64_t shownBefore = SdkHub::Shown(AdNetwork::Admob, AdFormat::Interstitial);
  OpenShop();
  AudioSource& click = *SoundManager::soundManager->ButtonAudioSource;
  click.Stop();
  Click("Shop/BackBtn");
  EXPECT_TRUE(click.isPlaying());
  EXPECT_EQ(State(), GameState::MainMenu);
  EXPECT_EQ(GameManager::gameManager->PreviousState, GameState::Shop);
  EXPECT_TRUE(Active("Main Menu"));
  EXPECT_FALSE(Active("Shop"));
  EXPECT_EQ(SdkHub::Shown(AdNetwork::Admob, AdFormat::Interstitial), shownBefore);
}

}  // namespace
