// The level's opening: where each stored stage places the player, the cut-scene and its
// schedule, the third level's missing cut-scene, the skip control and what play switches on.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "frontend/dialoug_popup_handler.h"
#include "gameplay/battery_cell_handler.h"
#include "gameplay/health_bar.h"
#include "gameplay/play_gate.h"
#include "gameplay_fixture.h"
#include "platform/packages/first_person/first_person_hooks.h"
#include "platform/packages/minimap.h"
#include "platform/time/time.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "tests/support/print.h"

namespace gameplaytest {
namespace {

// Spawns a level at a given stage, steps frames and reads the outcome mostly from which objects
// are switched on, with MissionsObjective[0] serving as the sign that play has begun. Spawn leaves
// the loading overlay up, so tests call OverlayGone where it must be out of the way, while
// SpawnInPlay goes straight to a running level. The opening's schedule is timed from the first
// frame after the spawn. The table of stages comes first, then the waits, cards, fade and skip,
// and last what the start of play sets going.
struct SpawnCase {
  int stage;
  const char* spawnPoint;  // null: the player is not moved
  bool cutScene;
};

void PrintTo(const SpawnCase& c, std::ostream* os) {
  *os << "stage=" << testsupport::Printed(c.stage)
      << ", spawnPoint=" << testsupport::Printed(c.spawnPoint)
      << ", cutScene=" << testsupport::Printed(c.cutScene);
}

class StoredStage : public GameplayTest, public ::testing::WithParamInterface<SpawnCase> {};

TEST_P(StoredStage, PlacesThePlayerAtItsSpawnPointAndSkipsTheCutSceneFromStageOne) {
  const SpawnCase& c = GetParam();
  const Vector3 before{1, 0, 1};
  // A known place away from the origin, so the row without a spawn point can prove that the player
  // was left there.
  player->transform.SetPosition(before);
  Spawn(0, c.stage);
  Frames(1);
  const Vector3 expected = c.spawnPoint ? InLevel(c.spawnPoint)->transform.position() : before;
  EXPECT_LT(Vector3::Distance(player->transform.position(), expected), 0.05f)
      << "stage " << c.stage;
  EXPECT_EQ(Level().ContainsCutScene, c.cutScene);
  EXPECT_EQ(Level().MyPlayer == player, c.spawnPoint != nullptr);
  EXPECT_EQ(InLevel("CampTrigger")->GetComponent<MiniMapItem>()->enabled(), c.stage == 0);
  // Contains compares whole log lines, so the stage number must stand alone on its line; a 1
  // inside a longer line would not pass.
  EXPECT_THAT(LogLines(), ::testing::Contains(std::to_string(c.stage)));
}

// Stage 4 shares the spawn point of stage 2. Stage 7 stands for a number without a place of its
// own: the player stays put and the cut-scene flag stays on.
INSTANTIATE_TEST_SUITE_P(Stages, StoredStage,
                         ::testing::Values(SpawnCase{0, "PlayerSpawnPoint", true},
                                           SpawnCase{1, "PlayerSpawnPointMission1", false},
                                           SpawnCase{2, "PlayerSpawnPointMission2", false},
                                           SpawnCase{3, "PlayerSpawnPointMission3", false},
                                           SpawnCase{4, "PlayerSpawnPointMission2", false},
                                           SpawnCase{7, nullptr, true}));

using LevelOpening = GameplayTest;

TEST_F(LevelOpening, StageFourWaitsForTheOverlayThenLeavesOnlyTheFinishStageOn) {
  Spawn(0, 4);
  Frames(30);
  LevelManager& level = Level();
  EXPECT_FALSE(Active(level.MissionsObjective[0])) << "play waits while the overlay is up";
  // Still on at this point: the stage's switching waits for play to begin and is not done when the
  // level spawns.
  EXPECT_TRUE(Active(level.CampTrigger));
  OverlayGone();
  Frames(2);
  EXPECT_TRUE(Active(level.MissionsObjective[0]));
  for (const auto& thing : {level.CampTrigger, level.Mission1, level.Mission2})
    EXPECT_FALSE(Active(thing)) << thing->name;
  EXPECT_FALSE(Active(InLevel("TowerMissionTrigger")));
  EXPECT_FALSE(Active(InLevel("TowerLightTigger")));
  EXPECT_FALSE(Active(InLevel("BridgeMissionTrigger")));
  for (const auto& thing : level.Mission5Things) EXPECT_TRUE(Active(thing)) << thing->name;
  EXPECT_TRUE(Active(level.GameCompleteTrigger));
  EXPECT_TRUE(Active(menu->NightVisionButtons));
  EXPECT_TRUE(FlashLightWeapon().NightVision);
}

TEST_F(LevelOpening, StageZeroKeepsPlayWaitingUntilTheOverlayHasGoneWhenTheCutSceneIsOff) {
  Spawn(0, 0);
  Level().ContainsCutScene = false;
  Frames(60);
  EXPECT_FALSE(Active(Level().MissionsObjective[0]));
  // Two flags hold play back. Clearing the overlay's alone must change nothing; only setting
  // isInGameplay as well lets play begin.
  GameManager::gameManager->isLoading = false;
  Frames(2);
  EXPECT_FALSE(Active(Level().MissionsObjective[0])) << "isInGameplay is not yet set";
  GameConstants::isInGameplay = true;
  Frames(2);
  EXPECT_TRUE(Active(Level().MissionsObjective[0]));
  EXPECT_TRUE(Active(Level().Mission1)) << "stage 0 switches nothing";
  EXPECT_FALSE(FlashLightWeapon().NightVision);
}

TEST_F(LevelOpening, CutSceneHidesTheHudForItsWholeScheduleAndChangesCardsOnTime) {
  Spawn(0, 0);
  Frames(1);
  const double start = Time::time;  // the opening began in that frame
  // Steps to an absolute time since the start, so the fraction of a frame by which one step
  // overshoots is not carried into the next.
  auto runTo = [start](double at) {
    while (Time::time < start + at) Frames(1);
  };
  LevelManager& level = Level();
  const double delay = level.CutSceneDelay;
  ASSERT_EQ(level.CutSceneTexts.size(), 5u);
  EXPECT_FALSE(Active(Gameplay().PauseBtn.get()));
  EXPECT_FALSE(Active(menu->gpButtons[0]));
  EXPECT_TRUE(Active(level.CutSceneTexts[0]));
  struct Step {
    double at;
    int card;
  };
  // Cards 1 to 3 last 7, 8 and 13 s. Each change is checked 0.05 s on either side: card 2 is dark
  // at delay + 6.95 and lit at delay + 7.05, with card 1 gone.
  for (Step step : {Step{delay, 1}, Step{delay + 7, 2}, Step{delay + 15, 3}, Step{delay + 28, 4}}) {
    runTo(step.at - 0.05);
    EXPECT_FALSE(Active(level.CutSceneTexts[step.card])) << "card " << step.card << " too early";
    runTo(step.at + 0.05);
    EXPECT_TRUE(Active(level.CutSceneTexts[step.card])) << "card " << step.card;
    EXPECT_FALSE(Active(level.CutSceneTexts[step.card - 1]));
    EXPECT_FALSE(Active(Gameplay().PauseBtn.get()));
  }
  // The backdrop and the cut-scene camera are already off under the last card, 13 s before the HUD
  // returns at delay + 41.
  EXPECT_FALSE(Active(level.BG));
  EXPECT_FALSE(Active(level.CutSceneCamera));
  runTo(delay + 41 - 0.05);
  EXPECT_FALSE(Active(menu->gpButtons[0]));
  runTo(delay + 41 + 0.05);
  EXPECT_TRUE(Active(menu->gpButtons[0]));
  EXPECT_TRUE(Active(Gameplay().PauseBtn.get()));
  EXPECT_TRUE(Active(level.MissionsObjective[0]));
  EXPECT_FALSE(Active(level.CutSceneTexts[4])) << "the level's end-of-opening listener";
}

TEST_F(LevelOpening, PlayOpensWithAThreeSecondFadeThatFinishesBeforeTheImageGoes) {
  Spawn(0, 0);
  Frames(1);
  Wait(Level().CutSceneDelay + 41);
  Image& fade = *Gameplay().FadeImage;
  ASSERT_TRUE(Active(Level().MissionsObjective[0]));
  EXPECT_TRUE(Active(fade.gameObject()));
  Wait(1.5);
  EXPECT_TRUE(Active(fade.gameObject()));
  // Half of the three seconds leaves half the opacity. The tolerance of 0.05 equals 0.15 s of a
  // steady fade.
  EXPECT_NEAR(fade.alpha(), 0.5f, 0.05f);
  Wait(1.6);
  EXPECT_FALSE(Active(fade.gameObject()));
}

TEST_F(LevelOpening, TheThirdLevelLogsItsLineAndStartsPlayInTheFirstFrameBehindTheOverlay) {
  Spawn(2, 0);
  Frames(1);
  EXPECT_THAT(LogLines(), ::testing::Contains("2level 3"));
  // Play has begun although the overlay is still up, unlike the first level, which waits for it.
  EXPECT_TRUE(GameManager::gameManager->isLoading);
  EXPECT_TRUE(Active(Level().MissionsObjective[0]));
  EXPECT_TRUE(Active(Gameplay().PauseBtn.get()));
  EXPECT_FALSE(Active(Level().BG));
  EXPECT_TRUE(Level().CutSceneTexts.empty());
}

TEST_F(LevelOpening, SkipStartsPlayAtOnceAndEndsTheScheduleForGood) {
  Spawn(0, 0);
  Frames(1);
  OverlayGone();
  LevelManager& level = Level();
  Wait(1);
  EXPECT_FALSE(level.playing());
  level.skipButton();
  // Checked without a frame in between: the skip has to take effect inside the call.
  EXPECT_TRUE(level.playing());
  EXPECT_TRUE(Active(Gameplay().PauseBtn.get()));
  EXPECT_TRUE(Active(level.MissionsObjective[0]));
  for (const auto& card : level.CutSceneTexts) EXPECT_FALSE(Active(card));
  EXPECT_FALSE(Active(level.BG));
  EXPECT_FALSE(Active(level.CutSceneCamera));
  // As the camp would: the first objective goes once play has moved on.
  level.MissionsObjective[0]->SetActive(false);
  // A repeated start would show as the objective lit again or as an extra analytics event, so the
  // count is taken before the wait.
  const int events = Analytics::Events().size();
  int fadeFrames = 0;
  // Runs past the schedule's end at delay + 41, looking at each frame so that a card or fade
  // lasting only a moment is not missed.
  for (double at = 0; at < level.CutSceneDelay + 45; at += kFrame) {
    Frames(1);
    if (Active(Gameplay().FadeImage->gameObject())) ++fadeFrames;
    ASSERT_FALSE(Active(level.CutSceneTexts[1])) << "a card came back at " << at << " s";
  }
  EXPECT_EQ(fadeFrames, 0) << "the skipped schedule's end fades the screen";
  EXPECT_FALSE(Active(level.MissionsObjective[0])) << "play was started a second time";
  EXPECT_EQ(static_cast<int>(Analytics::Events().size()), events);
  level.skipButton();
  EXPECT_FALSE(Active(level.MissionsObjective[0])) << "a second skip starts play again";
}

TEST_F(LevelOpening, EveryLevelStartsAtFullHealthShownOnTheHudOncePlayBegins) {
  SpawnInPlay(0, 1);
  HealthBar* health = canvas->GetComponent<HealthBar>();
  ASSERT_NE(health, nullptr);
  Frames(1);
  EXPECT_TRUE(Active(health->Bar));
  EXPECT_FLOAT_EQ(health->Fill->fillAmount, 1);
  Player().ApplyDamage(40);
  Frames(1);
  // 40 off a full health of 100 leaves 60 / 100 = 0.6.
  EXPECT_NEAR(health->Fill->fillAmount, 0.6f, 1e-4f);
  // The next level, spawned in place as Next does, starts full again.
  Destroy(Level().gameObject());
  // A frame passes so that the destroyed level is gone before the next one is spawned.
  Frames(1);
  GameConstants::CurrentLevel = 1;
  Gameplay().SpawnLevel();
  Frames(2);
  EXPECT_FLOAT_EQ(Player().health, Player().maxHealth);
  EXPECT_FLOAT_EQ(health->Fill->fillAmount, 1);
}

TEST_F(LevelOpening, TheHealthBarWaitsForTheOpeningToEnd) {
  Spawn(0, 0);
  Frames(2);
  EXPECT_FALSE(Active(canvas->GetComponent<HealthBar>()->Bar));
  Level().skipButton();
  Frames(1);
  EXPECT_TRUE(Active(canvas->GetComponent<HealthBar>()->Bar));
}

TEST_F(LevelOpening, WithoutASpawnedLevelThePlayerNeitherMovesNorTakesInput) {
  GameManager::gameManager->CurrentState = GameState::MainMenu;
  PlayGate::Install();
  // Five metres up, a simulated player would start to fall within the 120 frames.
  player->transform.SetPosition({0, 5, 0});
  Frames(120);
  EXPECT_FLOAT_EQ(player->transform.position().y, 5) << "the menu's player floats, unsimulated";
  EXPECT_FALSE(FirstPersonHooks::TakesInput());
  SpawnInPlay(0, 1);
  EXPECT_TRUE(FirstPersonHooks::Simulated());
  EXPECT_TRUE(FirstPersonHooks::TakesInput());
  Gameplay().PauseGame();
  EXPECT_FALSE(FirstPersonHooks::TakesInput()) << "behind the pause screen";
}

TEST_F(LevelOpening, PlayStartsTheFlashlightBattery) {
  auto* battery = menu->FlashLight->AddComponent<BatteryCellHandler>();
  // Switched off beforehand, so finding it on afterwards shows that the start of play enabled it.
  battery->SetEnabled(false);
  SpawnInPlay(0, 1);
  EXPECT_TRUE(battery->enabled());
}

TEST_F(LevelOpening, SecondaryObjectiveOpensTheObjectiveDialogWithItsText) {
  SpawnInPlay(0, 1);
  // The argument is an index into SecondaryObjectives, counted from 0, so 1 asks for the second
  // text.
  Level().ShowSecondaryObjectives(1);
  Frames(1);
  auto* dialog = GameObject::Find("Dialoug Popup")->GetComponent<DialougPopupHandler>();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->HeadingText->text, "Level Objective");
  EXPECT_EQ(dialog->MessageText->text, Level().SecondaryObjectives[1]);
}

}  // namespace
}  // namespace gameplaytest
