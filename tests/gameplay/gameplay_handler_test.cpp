// The gameplay handler: spawning, the HUD fitted to the weapon in hand, pausing, the two end
// screens with their music, state, unlock, stage reset and analytics, and the death hook.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "gameplay/pause_menu_ui_handler.h"
#include "gameplay_fixture.h"
#include "platform/audio/audio_source.h"
#include "platform/input/input.h"
#include "platform/packages/first_person/fps_player_template.h"
#include "platform/packages/first_person/player_weapons.h"
#include "platform/packages/night_vision.h"
#include "tests/support/print.h"
#include "tests/support/scratch_dir.h"

namespace gameplaytest {
namespace {

using GameplayHandlerTest = GameplayTest;

// Drives the gameplay handler through a spawned level and checks what the player and the stored
// data end up with. Tests set a level index and stage through Spawn or SpawnInPlay, then end the
// level in one of three ways: raising a flag for the per-frame check, calling a Show method
// directly, or killing the player. They then compare screens, game state, coins, analytics and
// saved values. CompletionStore adds a real preferences folder, so that its tests can tell what
// reached the disk from what is only in memory.
bool Playing(const Ref<AudioSource>& source, std::string_view clip) {
  return source && source->isPlaying() && source->clip && source->clip->name == clip;
}

// Level indexes count from zero and object names from one, so index 3 gives "Level 4".
TEST_F(GameplayHandlerTest, EnablingRegistersTheHandlerAndSpawnsTheChosenLevelAtTheOrigin) {
  Spawn(3, 0);
  ASSERT_TRUE(MenuHandler::menuHandler->gameplayHandler);
  EXPECT_EQ(Level().gameObject()->name, "Level 4");
  EXPECT_EQ(Level().gameObject()->parent(), nullptr);
  EXPECT_EQ(Level().transform().position(), Vector3::zero());
}

// Valid indexes run from 0 to 9, so 10 is the first one past the end. The canvas is created
// without the Spawn helper because no level, and no play state, is expected to follow.
TEST_F(GameplayHandlerTest, ALevelIndexOutsideTheTableSpawnsNothingAndSaysWhy) {
  GameConstants::CurrentLevel = 10;
  Templates::Instantiate("Gameplay Canvas");
  EXPECT_EQ(Gameplay().CurrentSpawnedLevel(), nullptr);
  EXPECT_EQ(CountLogLinesContaining("level index 10 is outside the 10 levels"), 1);
}

// The expected state of the HUD after the weapon has been selected.
struct WeaponCase {
  int weapon;
  bool nightVisionAllowed;
  bool fuelBarShown;
  bool zoomShown;
};

void PrintTo(const WeaponCase& c, std::ostream* os) {
  *os << "weapon=" << testsupport::Printed(c.weapon)
      << ", nightVisionAllowed=" << testsupport::Printed(c.nightVisionAllowed)
      << ", fuelBarShown=" << testsupport::Printed(c.fuelBarShown)
      << ", zoomShown=" << testsupport::Printed(c.zoomShown);
}

class WeaponInHand : public GameplayTest, public ::testing::WithParamInterface<WeaponCase> {};

TEST_P(WeaponInHand, DecidesWhichHudControlsShow) {
  const WeaponCase& c = GetParam();
  SpawnInPlay(0, 1);  // night vision is on offer from the tower stage
  auto* effect = Player().weaponCamera->GetComponent<NightVisionEffect>();
  // Night vision, its flag and the fuel bar are all switched on first, so a weapon that does not
  // allow them has to turn them off; starting from off would let a handler that does nothing pass.
  effect->SetEnabled(true);
  menu->NightVisionOnbool = true;
  Gameplay().FuelBar->SetActive(true);
  // Marked as owned before it is selected; the assertion stops the test if the selection is
  // refused, since the HUD checks would then describe another weapon.
  Player().weapons->WeaponAt(c.weapon)->haveWeapon = true;
  ASSERT_TRUE(Player().weapons->SelectWeapon(c.weapon));
  Frames(2);
  EXPECT_EQ(Active(menu->NightVisionButtons), c.nightVisionAllowed);
  EXPECT_EQ(effect->enabled(), c.nightVisionAllowed);
  EXPECT_EQ(menu->NightVisionOnbool, c.nightVisionAllowed);
  EXPECT_EQ(Active(Gameplay().FuelBar), c.fuelBarShown);
  EXPECT_EQ(Active(menu->ZoomButton), c.zoomShown);
}

// Each weapon brings exactly one of the three controls: night vision with the flashlight, the fuel
// bar with the torch, zoom with the Kar98.
INSTANTIATE_TEST_SUITE_P(
    Weapons, WeaponInHand,
    ::testing::Values(WeaponCase{fps_player::kFlashLightWeapon, true, false, false},
                      WeaponCase{fps_player::kTorchWeapon, false, true, false},
                      WeaponCase{fps_player::kKar98Weapon, false, false, true}));

// Each press is held for one frame and released for one, so it registers as a separate press. The
// second one does not resume the game: the screen stays open and the log count goes from 1 to 2.
TEST_F(GameplayHandlerTest, TheBackKeyPausesAgainWhileThePauseScreenIsOpen) {
  SpawnInPlay(0, 1);
  Input::SetKey(KeyCode::Escape, true);
  Frames(1);
  Input::SetKey(KeyCode::Escape, false);
  Frames(1);
  EXPECT_TRUE(Active(Gameplay().PauseMenu));
  EXPECT_EQ(GameManager::gameManager->CurrentState, GameState::LevelPaused);
  EXPECT_EQ(CountLogLinesContaining("LevelPause"), 1);
  Input::SetKey(KeyCode::Escape, true);
  Frames(1);
  Input::SetKey(KeyCode::Escape, false);
  Frames(1);
  EXPECT_EQ(CountLogLinesContaining("LevelPause"), 2) << "the pause advert is asked for again";
  EXPECT_TRUE(Active(Gameplay().PauseMenu));
  // Pausing does not stop the clock, so code that waits on game time keeps running behind the
  // pause screen.
  EXPECT_EQ(Time::timeScale, 1.0f);
}

// A level ends once: whichever end screen opens first, the other flag (raised in the same
// frame or later, by a late death or a second finish) opens nothing, pays nothing, logs nothing.
struct EndOrder {
  // With sameFrame set, both flags are raised before another frame runs; otherwise the first
  // screen has three seconds to open before the second flag comes.
  bool completeFirst;
  bool sameFrame;
};

void PrintTo(const EndOrder& c, std::ostream* os) {
  *os << "completeFirst=" << testsupport::Printed(c.completeFirst)
      << ", sameFrame=" << testsupport::Printed(c.sameFrame);
}

class EndsOnce : public GameplayTest, public ::testing::WithParamInterface<EndOrder> {};

// Raising failure and then completion in one frame still counts as completed, while the same order
// three seconds apart counts as failed. Exactly one analytics event and one payment follow in
// either case.
TEST_P(EndsOnce, TheFirstEndScreenStaysTheOnlyOne) {
  const EndOrder& c = GetParam();
  SpawnInPlay(0, 1);
  const int coins = store->GetTotalEarnedCoins();
  // The conditional picks the flag itself, not a copy of its value, so the assignment raises the
  // chosen one.
  auto raise = [&](bool complete) {
    (complete ? Gameplay().isLevelComplete : Gameplay().isLevelFailed) = true;
  };
  raise(c.completeFirst);
  if (!c.sameFrame) Wait(3);
  raise(!c.completeFirst);
  Wait(3);
  // In one frame the per-frame check looks at completion first.
  const bool completed = c.completeFirst || c.sameFrame;
  EXPECT_EQ(Active(Gameplay().LevelCompleteMenu), completed);
  EXPECT_EQ(Active(Gameplay().LevelFailMenu), !completed);
  // Both flags end up lowered, including the one that came too late; it is used up without opening
  // a screen.
  EXPECT_FALSE(Gameplay().isLevelComplete);
  EXPECT_FALSE(Gameplay().isLevelFailed);
  EXPECT_EQ(GameManager::gameManager->CurrentState,
            completed ? GameState::LevelComplete : GameState::LevelFailed);
  // Has to be an ASSERT, because the next check reads element 0 and an empty list would have none.
  ASSERT_EQ(Analytics::Events().size(), 1u);
  EXPECT_EQ(Analytics::Events()[0].name,
            completed ? "User Completed Level: 0" : "User Failed Level: 0");
  const int reward = store->GetRewardOfLevel(0);
  // Failure pays a quarter of the level's reward, in integer division that drops the remainder.
  EXPECT_EQ(store->GetTotalEarnedCoins(), coins + (completed ? reward : reward / 4));
}

INSTANTIATE_TEST_SUITE_P(Orders, EndsOnce,
                         ::testing::Values(EndOrder{true, true}, EndOrder{true, false},
                                           EndOrder{false, true}, EndOrder{false, false}));

// The block on a second ending belongs to one spawned level: calling SpawnLevel lifts it, so the
// later failure opens its screen and logs a second event.
TEST_F(GameplayHandlerTest, ARespawnedLevelCanEndAgain) {
  SpawnInPlay(0, 1);
  Gameplay().isLevelComplete = true;
  Frames(1);
  Destroy(Level().gameObject());
  Gameplay().LevelCompleteMenu->SetActive(false);
  Frames(1);
  Gameplay().SpawnLevel();
  Frames(2);
  Gameplay().isLevelFailed = true;
  Frames(1);
  EXPECT_TRUE(Active(Gameplay().LevelFailMenu));
  EXPECT_EQ(Analytics::Events().size(), 2u);
}

// Both Show methods do nothing while their own flag is up, so a caller has to lower it first. No
// frame may run between these lines, or the per-frame check would handle the flag and open the
// screen itself.
TEST_F(GameplayHandlerTest, ScreensStayShutWhileTheirFlagIsStillRaised) {
  SpawnInPlay(0, 1);
  Gameplay().isLevelComplete = true;
  Gameplay().ShowLevelComplete();
  Gameplay().isLevelFailed = true;
  Gameplay().ShowLevelFailed();
  EXPECT_FALSE(Active(Gameplay().LevelCompleteMenu));
  EXPECT_FALSE(Active(Gameplay().LevelFailMenu));
  EXPECT_TRUE(Analytics::Events().empty());
}

// The music is started by hand so that there is something to stop. Analytics reports the
// zero-based index, so this level is logged as 4.
TEST_F(GameplayHandlerTest, CompletionStopsTheMusicPlaysTheJingleAndAsksForTheGameOverAdvert) {
  SpawnInPlay(4, 2);
  SoundManager::soundManager->PlayGameplayMusic(0.25f);
  MarkLog();
  Gameplay().ShowLevelComplete();
  EXPECT_FALSE(SoundManager::soundManager->GameMusicAudioSource->isPlaying());
  EXPECT_TRUE(Playing(SoundManager::soundManager->LevelCompleteAudioSource, "Level Complete"));
  EXPECT_EQ(GameManager::gameManager->CurrentState, GameState::LevelComplete);
  EXPECT_EQ(CountLogLinesContaining("LevelOver"), 1);
  ASSERT_EQ(Analytics::Events().size(), 1u);
  EXPECT_EQ(Analytics::Events()[0].name, "User Completed Level: 4");
}

// Unlike completion, failure leaves the gameplay music running and plays its jingle on a separate
// source.
TEST_F(GameplayHandlerTest, FailurePlaysItsJingleOverTheStillPlayingMusic) {
  SpawnInPlay(3, 2);
  SoundManager::soundManager->PlayGameplayMusic(0.25f);
  MarkLog();
  Gameplay().ShowLevelFailed();
  EXPECT_TRUE(Active(Gameplay().LevelFailMenu));
  EXPECT_TRUE(Playing(SoundManager::soundManager->GameMusicAudioSource, "Gameplay Music"));
  EXPECT_TRUE(Playing(SoundManager::soundManager->LevelFailAudioSource, "Level Fail"));
  EXPECT_EQ(GameManager::gameManager->CurrentState, GameState::LevelFailed);
  EXPECT_EQ(CountLogLinesContaining("LevelOver"), 1);
  ASSERT_EQ(Analytics::Events().size(), 1u);
  EXPECT_EQ(Analytics::Events()[0].name, "User Failed Level: 3");
}

// The stage of a finished level used to carry over into the next level and every replay.
class CompletionStore : public GameplayTest {
 protected:
  void SetUp() override {
    GameplayTest::SetUp();
    dir = scratch_.path();
    // Opened after the base set-up and closed before the base teardown. The scratch folder is a
    // member of the fixture, so it outlives TearDown and still exists when the store is closed.
    PlayerPrefs::Open(dir);
  }
  void TearDown() override {
    PlayerPrefs::Close();
    GameplayTest::TearDown();
  }
  const testsupport::ScratchDir scratch_{"gameplay-store"};
  std::filesystem::path dir;
};

// The level is a zero-based index while the unlocked values are counts, so index 3 is the fourth
// level.
struct CompletionCase {
  int level;
  int unlockedBefore;
  int unlockedAfter;
};

void PrintTo(const CompletionCase& c, std::ostream* os) {
  *os << "level=" << testsupport::Printed(c.level)
      << ", unlockedBefore=" << testsupport::Printed(c.unlockedBefore)
      << ", unlockedAfter=" << testsupport::Printed(c.unlockedAfter);
}

class CompletionFlush : public CompletionStore,
                        public ::testing::WithParamInterface<CompletionCase> {};

TEST_P(CompletionFlush, ResetsTheStageAndFlushesItWithTheUnlockedCount) {
  const CompletionCase& c = GetParam();
  PlayerPrefs::SetInt("UnlockedLevel", c.unlockedBefore);
  SpawnInPlay(c.level, 4);
  // Saved and checked first, so the file is known to hold stage 4. The test does not save again,
  // which means the 0 found later was written by ShowLevelComplete itself.
  PlayerPrefs::Save();
  ASSERT_EQ(PlayerPrefs::SavedValue(dir, "Mission"), Json(4));
  Gameplay().ShowLevelComplete();
  EXPECT_EQ(PlayerPrefs::SavedValue(dir, "Mission"), Json(0));
  EXPECT_EQ(PlayerPrefs::SavedValue(dir, "UnlockedLevel"), Json(c.unlockedAfter));
  EXPECT_EQ(GameConstants::TotalLevelsUnlocked, 1) << "the in-memory count is left alone";
}

// Finishing index 3 with 4 levels unlocked opens a fifth. With 5 already open it changes nothing,
// so replays do not add levels, and finishing index 9 stays at 10, the size of the table.
INSTANTIATE_TEST_SUITE_P(Levels, CompletionFlush,
                         ::testing::Values(CompletionCase{3, 4, 5}, CompletionCase{3, 5, 5},
                                           CompletionCase{9, 10, 10}, CompletionCase{0, 1, 2}));

TEST_F(CompletionStore, AFailureLeavesTheStoredStageForTheNextAttempt) {
  SpawnInPlay(1, 3);
  Gameplay().ShowLevelFailed();
  EXPECT_EQ(PlayerPrefs::GetInt("Mission"), 3);
}

// The first wait ends just short of three seconds and the second goes just past it, which pins the
// delay from both sides. The HUD buttons hidden at death are back once the fail screen is open.
TEST_F(GameplayHandlerTest, DeathHidesTheHudAndThreeSecondsLaterOpensTheFailScreen) {
  SpawnInPlay(0, 1);
  Player().Kill();
  EXPECT_FALSE(Active(menu->gpButtons[0]));
  EXPECT_FALSE(Active(Gameplay().PauseBtn.get()));
  Wait(2.9);
  EXPECT_FALSE(Active(Gameplay().LevelFailMenu));
  Wait(0.2);
  EXPECT_TRUE(Active(Gameplay().LevelFailMenu));
  EXPECT_TRUE(Active(menu->gpButtons[0]));
  EXPECT_TRUE(Active(Gameplay().PauseBtn.get()));
  EXPECT_EQ(GameManager::gameManager->CurrentState, GameState::LevelFailed);
}

TEST_F(GameplayHandlerTest, TheRiverKillsThePlayerAndFailsTheLevel) {
  SpawnInPlay(0, 4);
  Enter(InLevel("River"));
  Frames(2);
  EXPECT_TRUE(Player().isDead());
  Wait(3.1);
  EXPECT_TRUE(Active(Gameplay().LevelFailMenu));
}

}  // namespace
}  // namespace gameplaytest
