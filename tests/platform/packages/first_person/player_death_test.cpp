// Health, damage and the death sequence: the game's hooks at death and deathDelay later.
#include "platform/app/player_hooks.h"
#include "tests/platform/packages/first_person/first_person_fixture.h"
#include "tests/support/print.h"

namespace fpstest {
namespace {

// A spawned player is hurt or killed, and the tests check both its own state and the order of the
// calls noted by the fixture's hooks. Death makes one group of calls at once, and a second group
// follows when the delay has run out in game time. TakeCalls empties the record, so each check
// sees only what came since the one before.
class PlayerDeathTest : public FirstPersonTest {
 protected:
  void SetUp() override {
    FirstPersonTest::SetUp();
    Floor();
    player = SpawnPlayer();
  }
  FPSPlayer* player = nullptr;
};

struct DamageCase {
  std::vector<float> hits;
  float health;
  bool dead;
};

void PrintTo(const DamageCase& c, std::ostream* os) {
  *os << "hits=" << testsupport::Printed(c.hits) << ", health=" << testsupport::Printed(c.health)
      << ", dead=" << testsupport::Printed(c.dead);
}

class Damage : public PlayerDeathTest, public ::testing::WithParamInterface<DamageCase> {};

// Health starts at 100 and stops at 0: hits of 30 and 69.5 leave 0.5 and a living player, while
// 250 leaves 0 and not -150.
TEST_P(Damage, HealthFallsByEachHitAndTheLastOneKills) {
  for (float hit : GetParam().hits) player->ApplyDamage(hit);
  EXPECT_FLOAT_EQ(player->health, GetParam().health);
  EXPECT_EQ(player->isDead(), GetParam().dead);
}

INSTANTIATE_TEST_SUITE_P(
    Hits, Damage,
    ::testing::Values(DamageCase{{30}, 70, false}, DamageCase{{30, 69.5f}, 0.5f, false},
                      DamageCase{{30, 70}, 0, true}, DamageCase{{250}, 0, true},
                      // Nothing heals or hurts through a zero or negative hit.
                      DamageCase{{-20}, 100, false}, DamageCase{{0}, 100, false},
                      // Hits after death change nothing.
                      DamageCase{{100, 10}, 0, true}));

TEST_F(PlayerDeathTest, DeathHidesTheButtonsAndPauseOnceAndFailsTheLevelAfterThreeSeconds) {
  player->ApplyDamage(120);
  EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"hideButtons", "pause off"}));

  // Both calls fall inside the running delay. They must neither repeat the first group nor restart
  // the count, or the failure would come later than 3 s after the first death.
  player->ApplyDamage(10);
  player->Kill();
  RunFor(2.9);
  EXPECT_TRUE(TakeCalls().empty()) << "dying again or waiting less than 3 s raises nothing";

  RunFor(0.1);
  EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"levelFailed", "showButtons", "pause on"}));
  RunFor(5);
  EXPECT_TRUE(TakeCalls().empty());
  EXPECT_TRUE(player->isDead());
}

TEST_F(PlayerDeathTest, TheDelayCountsGameTimeAndStandsStillWhileFrozen) {
  player->Kill();
  TakeCalls();
  // Frames keep running for 10 s, but scaled time does not advance, so a delay counted in real
  // time would raise the failure here.
  Time::timeScale = 0;
  RunFor(10);
  EXPECT_TRUE(TakeCalls().empty());
  Time::timeScale = 1;
  RunFor(3);
  EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"levelFailed", "showButtons", "pause on"}));
}

TEST_F(PlayerDeathTest, DeathWithoutHooksStillDies) {
  FirstPersonHooks::Clear();
  player->Kill();
  // Runs past the end of the delay, so the empty hooks are met both at death and 3 s later.
  RunFor(4);
  EXPECT_TRUE(player->isDead());
  EXPECT_TRUE(calls.empty());
}

TEST_F(PlayerDeathTest, RunnerHooksReachTheLivePlayerAndAreClearedWithIt) {
  ASSERT_TRUE(PlayerHooks::kill);
  ASSERT_TRUE(PlayerHooks::selectWeapon);
  PlayerHooks::selectWeapon(fps_player::kTorchWeapon);
  EXPECT_EQ(player->weapons->currentWeapon(), fps_player::kTorchWeapon);
  PlayerHooks::kill();
  EXPECT_TRUE(player->isDead());

  Destroy(player->gameObject());
  // Destruction takes effect during the frame. Hooks left set after it would call into a player
  // that no longer exists.
  Frames(1);
  EXPECT_FALSE(PlayerHooks::kill);
  EXPECT_FALSE(PlayerHooks::selectWeapon);
  EXPECT_FALSE(FPSPlayer::player);
}

TEST_F(PlayerDeathTest, DestroyingThePlayerBeforeTheDelayEndsRaisesNoFailure) {
  player->Kill();
  // Drops the calls made at death, so the last check speaks of the delayed group alone.
  TakeCalls();
  Destroy(player->gameObject());
  RunFor(4);
  EXPECT_TRUE(TakeCalls().empty());
}

TEST_F(PlayerDeathTest, DeadPlayerCanNoLongerUseOrSwitchWeapons) {
  // Straight ahead and within reach, so a living player would use it.
  GameObject* item = Box("Item", {0, fps_player::kEyeHeight, 1.5f}, {0.5f, 0.5f, 0.5f});
  auto* recorder = item->AddComponent<UseRecorder>();
  player->Kill();
  Input::SetKey(KeyCode::E, true);
  Input::SetKey(KeyCode::Alpha2, true);
  Frames(1);
  EXPECT_EQ(recorder->uses, 0);
  EXPECT_EQ(player->weapons->currentWeapon(), fps_player::kFlashLightWeapon);
}

}  // namespace
}  // namespace fpstest
