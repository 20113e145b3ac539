// The pause, level-complete and level-fail screens: growing in, paying and counting the coins,
// their buttons bound once, and the exit each button leads to once the screen has closed.
#include <gtest/gtest.h>

#include "gameplay/level_complete_menu_ui_handler.h"
#include "gameplay/level_fail_menu_ui_handler.h"
#include "gameplay/pause_menu_ui_handler.h"
#include "gameplay_fixture.h"
#include "platform/scene/world.h"
#include "platform/ui/text.h"
#include "tests/support/print.h"

namespace gameplaytest {
namespace {

// Opens the pause, complete and fail screens over a spawned level, presses their buttons and
// follows what happens to the level, the scene and the coins. A screen grows in over its
// ScaleSpeed; a button press makes it shrink again, and only when it has closed does the exit act
// on the level. The tests therefore check once right after the click and again after Close. A Ref
// to the old level turns false when that object is destroyed, which is how they tell a respawn
// from a level left in place.
class EndScreens : public GameplayTest {
 protected:
  LevelCompleteMenuUIHandler& Complete() {
    return *Gameplay().LevelCompleteMenu->GetComponent<LevelCompleteMenuUIHandler>();
  }
  LevelFailMenuUIHandler& Fail() {
    return *Gameplay().LevelFailMenu->GetComponent<LevelFailMenuUIHandler>();
  }
  PauseMenuUIHandler& Pause() { return *Gameplay().PauseMenu->GetComponent<PauseMenuUIHandler>(); }
  static void Click(const Ref<Button>& button) {
    // Stops a missing button from being dereferenced, but leaves only this helper: the calling
    // test carries on.
    ASSERT_TRUE(button);
    EXPECT_EQ(button->Click(), Status());
  }
  // Long enough for a screen to shrink away and act on its exit.
  void Close(ModalScreen& screen) { Wait(screen.ScaleSpeed); }
};

// The store holds 1200 + 500 = 1700 as soon as the screen opens; the texts then count up to 500
// and 1700 purely for show, the second only after the first has finished.
TEST_F(EndScreens, CompletePaysAtOnceThenCountsTheEarnedAndTotalCoinsOneStepPerFrame) {
  store->RewardPerLevel[8] = 500;
  store->SetTotalEarnedCoins(1200);
  SpawnInPlay(8, 4);
  Text& earned = *Complete().CoinsEarned;
  Text& total = *Complete().TotalCoinEarned;
  const std::string earnedBefore = earned.text;
  Gameplay().ShowLevelComplete();
  EXPECT_EQ(PlayerPrefs::GetInt("TotalCoinsEarned"), 1700);
  // Stops just short of the end of the animation, when the dialogue already has its full size but
  // the count must not have begun.
  Wait(Complete().ScaleSpeed - 0.02);
  EXPECT_EQ(earned.text, earnedBefore) << "the count starts after the grow animation";
  EXPECT_EQ(Complete().DialougRef->transform.localScale(), Vector3::one());
  // Looks for the first step within a few frames instead of assuming its exact frame. From that 0
  // on, one frame adds one coin, so the 250 frames below give exactly 250.
  for (int frame = 0; frame < 5 && earned.text == earnedBefore; ++frame) Frames(1);
  EXPECT_EQ(earned.text, "coins earned:\t\t0") << "the first step shows nothing earned yet";
  Frames(250);
  EXPECT_EQ(earned.text, "coins earned:\t\t250");
  Frames(250);
  EXPECT_EQ(earned.text, "coins earned:\t\t500");
  // Finding the prefix at position 0 would mean that the total had started counting.
  EXPECT_NE(total.text.rfind("total coins:\t\t\t", 0), 0u) << "the total waits for the earned";
  Frames(1);
  EXPECT_EQ(total.text, "total coins:\t\t\t0");
  Frames(1700);
  EXPECT_EQ(total.text, "total coins:\t\t\t1700");
  // Spare frames after the target show that both counts stop there and don't run past it.
  Frames(10);
  EXPECT_EQ(total.text, "total coins:\t\t\t1700");
  EXPECT_EQ(earned.text, "coins earned:\t\t500");
}

struct FailPayCase {
  int reward;
  int paid;
};

void PrintTo(const FailPayCase& c, std::ostream* os) {
  *os << "reward=" << testsupport::Printed(c.reward) << ", paid=" << testsupport::Printed(c.paid);
}

class FailScreenPay : public EndScreens, public ::testing::WithParamInterface<FailPayCase> {};

// The quarter is rounded down to whole coins: 250 pays 62, 100 pays 25 and 3 pays nothing.
TEST_P(FailScreenPay, PaysAQuarterOfTheRewardAndCountsOnlyThatFar) {
  store->RewardPerLevel[0] = GetParam().reward;
  SpawnInPlay(0, 1);
  const int before = store->GetTotalEarnedCoins();
  Gameplay().ShowLevelFailed();
  EXPECT_EQ(store->GetTotalEarnedCoins(), before + GetParam().paid);
  Wait(Fail().ScaleSpeed);
  // One frame per coin plus 20 to spare, so a count heading for the full reward would be caught
  // beyond the paid amount, as 82 instead of 62.
  Frames(GetParam().paid + 20);
  EXPECT_EQ(Fail().CoinsEarned->text, "coins earned:\t\t" + std::to_string(GetParam().paid));
}

INSTANTIATE_TEST_SUITE_P(Rewards, FailScreenPay,
                         ::testing::Values(FailPayCase{250, 62}, FailPayCase{3, 0},
                                           FailPayCase{100, 25}));

TEST_F(EndScreens, ResumeClosesThePauseScreenAndNothingElseHappens) {
  SpawnInPlay(0, 1);
  // Kept only to compare identity later: the same object must still be the level after resuming.
  GameObject* level = Level().gameObject();
  Gameplay().PauseGame();
  Wait(Pause().ScaleSpeed);
  Click(Pause().ResumeBtn);
  EXPECT_TRUE(Active(Gameplay().PauseMenu)) << "it shrinks first";
  Close(Pause());
  EXPECT_FALSE(Active(Gameplay().PauseMenu));
  EXPECT_EQ(Pause().DialougRef->transform.localScale(), Vector3::zero());
  // Closing the screen leaves the recorded state as the pause set it; what shows that play goes on
  // is the time scale of 1.
  EXPECT_EQ(GameManager::gameManager->CurrentState, GameState::LevelPaused);
  EXPECT_EQ(Level().gameObject(), level);
  EXPECT_EQ(GameObject::Find("Loading-Screen"), nullptr);
  EXPECT_EQ(Time::timeScale, 1.0f);
}

TEST_F(EndScreens, PauseRestartRespawnsTheSameLevelInPlaceBehindTheOverlay) {
  SpawnInPlay(5, 2);
  Ref<GameObject> first = Level().gameObject();
  Gameplay().PauseGame();
  // Set by hand so the check after the click can show that pressing restart clears it, before the
  // screen has closed.
  Gameplay().isLevelFailed = true;
  Click(Pause().RestartBtn);
  EXPECT_FALSE(Gameplay().isLevelFailed);
  Close(Pause());
  EXPECT_FALSE(first);
  // Level indices count from 0 and object names from 1, so index 5 is "Level 6".
  EXPECT_EQ(Level().gameObject()->name, "Level 6");
  EXPECT_NE(GameObject::Find("Loading-Screen"), nullptr);
  EXPECT_EQ(SceneManager::GetActiveSceneIndex(), -1) << "no scene was loaded";
}

TEST_F(EndScreens, NextSpawnsTheFollowingLevelInTheSameSceneAtTheFirstStage) {
  SpawnInPlay(0, 4);
  Ref<GameObject> first = Level().gameObject();
  Gameplay().ShowLevelComplete();
  Wait(0.5);
  Click(Complete().NextBtn);
  Close(Complete());
  EXPECT_FALSE(first);
  EXPECT_EQ(GameConstants::CurrentLevel, 1);
  EXPECT_EQ(Level().gameObject()->name, "Level 2");
  // The level was left at stage 4; a cutscene and the player standing at the spawn point show that
  // the next one begins at its first stage.
  EXPECT_TRUE(Level().ContainsCutScene);
  EXPECT_LT(Vector3::Distance(player->transform.position(),
                              InLevel("PlayerSpawnPoint")->transform.position()),
            0.05f);
  EXPECT_EQ(GameManager::gameManager->CurrentState, GameState::LevelComplete);
}

TEST_F(EndScreens, PressingNextTwiceSoundsTwiceButMovesOnOneLevel) {
  SpawnInPlay(0, 4);
  Gameplay().ShowLevelComplete();
  Wait(0.5);
  Click(Complete().NextBtn);
  // Lands while the screen is still shrinking from the first press. A second exit would take the
  // index from 0 to 2, and the extra second below gives it time to show.
  Click(Complete().NextBtn);
  Close(Complete());
  Wait(1);
  EXPECT_EQ(GameConstants::CurrentLevel, 1);
  EXPECT_EQ(Level().gameObject()->name, "Level 2");
}

// Binding on every opening would leave three listeners on a button after three rounds, and one
// press would then act three times.
TEST_F(EndScreens, ButtonsAreBoundOnceHoweverOftenAScreenOpens) {
  SpawnInPlay(0, 1);
  for (int opening = 0; opening < 3; ++opening) {
    Gameplay().PauseGame();
    Wait(Pause().ScaleSpeed);
    Click(Pause().ResumeBtn);
    Close(Pause());
  }
  EXPECT_EQ(Pause().ResumeBtn->onClick.ListenerCount(), 1u);
  EXPECT_EQ(Pause().RestartBtn->onClick.ListenerCount(), 1u);
  EXPECT_EQ(Pause().HomeBtn->onClick.ListenerCount(), 1u);
  EXPECT_EQ(Gameplay().PauseBtn->onClick.ListenerCount(), 1u);
}

struct RestartCase {
  bool fromComplete;
};

void PrintTo(const RestartCase& c, std::ostream* os) {
  *os << "fromComplete=" << testsupport::Printed(c.fromComplete);
}

class EndRestart : public EndScreens, public ::testing::WithParamInterface<RestartCase> {};

// Unlike the restart from the pause screen, which respawns in place, both of these screens must
// reach the scene with index 2 and lose the old level on the way.
TEST_P(EndRestart, GoesThroughTheLoaderSceneWithoutAnOverlayOfItsOwn) {
  SpawnInPlay(0, 4);
  Ref<GameObject> level = Level().gameObject();
  ModalScreen* screen = nullptr;
  if (GetParam().fromComplete) {
    Gameplay().ShowLevelComplete();
    screen = &Complete();
  } else {
    Gameplay().ShowLevelFailed();
    screen = &Fail();
  }
  Wait(0.5);
  Click(screen->RestartBtn);
  // Ends 0.05 s before the screen has closed, the last moment at which the old level must still
  // exist.
  Wait(screen->ScaleSpeed - 0.05);
  ASSERT_TRUE(level) << "the exit waits for the screen to close";
  bool loaderSeen = false;
  // Steps a single frame at a time, since the loader scene may be active only briefly and a longer
  // wait could pass over it.
  for (int frame = 0; frame < 5 && !loaderSeen; ++frame) {
    Frames(1);
    loaderSeen = SceneManager::GetActiveSceneIndex() == 2;
  }
  EXPECT_TRUE(loaderSeen);
  EXPECT_FALSE(level);
}

INSTANTIATE_TEST_SUITE_P(Screens, EndRestart,
                         ::testing::Values(RestartCase{true}, RestartCase{false}));

// The exit has two parts: the click changes the state and clears the completion flag at once,
// while the level lives on until the screen has closed and scene 1 has replaced it.
TEST_F(EndScreens, HomeSetsTheMenuStateAtTheClickAndLeavesTheLevelWhenClosed) {
  SpawnInPlay(0, 2);
  Ref<GameObject> level = Level().gameObject();
  Gameplay().PauseGame();
  Wait(0.5);
  Gameplay().isLevelComplete = true;
  Click(Pause().HomeBtn);
  EXPECT_EQ(GameManager::gameManager->CurrentState, GameState::MainMenu);
  EXPECT_FALSE(Gameplay().isLevelComplete);
  EXPECT_TRUE(level);
  Wait(Pause().ScaleSpeed);
  // Gives the requested scene load frames to run in before the level is checked.
  Frames(2);
  EXPECT_FALSE(level);
  EXPECT_EQ(SceneManager::GetActiveSceneIndex(), 1);
}

}  // namespace
}  // namespace gameplaytest
