// The mission triggers on the first level's map: who may set them off, the timed steps of
// each, the stage each stores, and what stops them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "gameplay/edge_climb_trigger_activate.h"
#include "gameplay_fixture.h"
#include "platform/packages/minimap.h"
#include "platform/ui/image.h"
#include "tests/support/print.h"

namespace gameplaytest {
namespace {

// The position in this list is the stage number: OutOfOrder takes kGoals[stage] as the goal that
// is live at that stage, so the order has to follow the "Mission" values 0 to 4. The strings are
// passed to InLevel as object names, which is why TowerLightTigger keeps its spelling.
constexpr const char* kGoals[] = {"CampTrigger", "TowerMissionTrigger", "TowerLightTigger",
                                  "BridgeMissionTrigger", "GameCompleteTrigger"};

struct TagCase {
  const char* tag;
  bool reacts;
};

// googletest finds PrintTo through the type of its argument and uses it to show the case when a
// check fails.
void PrintTo(const TagCase& c, std::ostream* os) {
  *os << "tag=" << testsupport::Printed(c.tag) << ", reacts=" << testsupport::Printed(c.reacts);
}

class TriggerTags : public GameplayTest, public ::testing::WithParamInterface<TagCase> {};

// One visitor touches all five goals in the same run. A reaction is read in two ways: each goal's
// map marker goes, and the finish goal later opens the completion menu.
TEST_P(TriggerTags, EveryGoalReactsOnlyToTheExactPlayerTag) {
  SpawnInPlay(0, 4);
  // Stage 4 hides the earlier goals; show them all, with their groups, so each can be touched.
  for (const char* goal : kGoals)
    for (GameObject* at = InLevel(goal); at != Level().gameObject(); at = at->parent())
      at->SetActive(true);
  GameObject* visitor = GameObject::Create("Visitor");
  visitor->tag = GetParam().tag;
  auto* body = visitor->AddComponent<BoxCollider>();
  body->SetDynamic(true);
  for (const char* goal : kGoals) Touch(InLevel(goal), body);
  Frames(3);
  for (const char* goal : kGoals) {
    MiniMapItem* marker = InLevel(goal)->GetComponent<MiniMapItem>();
    // A marker component that is gone and one that reports itself removed both count as a
    // reaction. For the tags that must not react, the component therefore has to be present and
    // not removed.
    EXPECT_EQ(marker == nullptr || marker->removed(), GetParam().reacts)
        << goal << " touched by a collider tagged \"" << GetParam().tag << "\"";
  }
  // The finish goal opens the menu two seconds after entry, so 2.5 seconds is enough for a wrong
  // reaction to show.
  Wait(2.5);
  EXPECT_EQ(Active(Gameplay().LevelCompleteMenu), GetParam().reacts);
}

// The near misses in letter case and the one with a trailing space show that the comparison
// neither folds case nor trims.
INSTANTIATE_TEST_SUITE_P(Tags, TriggerTags,
                         ::testing::Values(TagCase{"Player", true}, TagCase{"player", false},
                                           TagCase{"PLAYER", false}, TagCase{"Enemy", false},
                                           TagCase{"Untagged", false}, TagCase{"Player ", false}));

// Only the current stage's goal is live: every other goal, ahead or behind, sits in a group
// that is switched off, so walking into it neither skips a stage nor writes one backwards.
class OutOfOrder : public GameplayTest, public ::testing::WithParamInterface<int> {};

TEST_P(OutOfOrder, OnlyTheCurrentStagesGoalMovesTheStoryOn) {
  const int stage = GetParam();
  // At stage 2, for example, the loop tries goals 0, 1, 3 and 4, each in its own spawned level, so
  // that the outcome of one cannot carry over into the next.
  for (int goal = 0; goal < 5; ++goal) {
    if (goal == stage) continue;
    SpawnInPlay(0, stage);
    Enter(InLevel(kGoals[goal]));
    // Twelve seconds outlast the longest sequence, the camp's eleven, so a goal that did react
    // would have stored its stage by now.
    Wait(12);
    EXPECT_EQ(PlayerPrefs::GetInt("Mission"), stage)
        << kGoals[goal] << " entered at stage " << stage;
    EXPECT_FALSE(Active(Gameplay().LevelCompleteMenu))
        << kGoals[goal] << " entered at stage " << stage;
    // Destroy takes effect during a frame, so one has to run before SpawnInPlay builds the next
    // level.
    Destroy(canvas);
    Destroy(Level().gameObject());
    Frames(1);
  }
  SpawnInPlay(0, stage);
  Enter(InLevel(kGoals[stage]));
  Wait(12);
  // Stage 4 is the last and has no following number to look for, so its success is read from the
  // completion menu instead.
  if (stage < 4)
    EXPECT_EQ(PlayerPrefs::GetInt("Mission"), stage + 1) << "its own goal";
  else
    EXPECT_TRUE(Active(Gameplay().LevelCompleteMenu));
}

// Range leaves out its upper end, giving stages 0 to 4, one for each entry of kGoals.
INSTANTIATE_TEST_SUITE_P(Stages, OutOfOrder, ::testing::Range(0, 5));

using MissionTriggers = GameplayTest;

TEST_F(MissionTriggers, EdgeClimbArmsItsColliderForAnyVisitorAndKeepsItArmed) {
  GameObject* ledge = GameObject::Create("Ledge");
  auto* climb = ledge->AddComponent<BoxCollider>();
  climb->SetEnabled(false);
  GameObject* edge = GameObject::Create("Edge");
  auto* volume = edge->AddComponent<BoxCollider>();
  volume->SetIsTrigger(true);
  edge->AddComponent<EdgeClimbTriggerActivate>()->triggerToActivate = climb;
  // The stone is given no player tag, unlike the visitors that the mission goals accept.
  GameObject* stone = GameObject::Create("Stone");
  auto* body = stone->AddComponent<BoxCollider>();
  body->SetDynamic(true);
  Touch(edge, body);
  Frames(2);
  EXPECT_TRUE(climb->enabled());
  // Ending the forced overlap makes the next Touch a new entry. If the component toggled the
  // collider instead of enabling it, that second entry would switch it off again and the last
  // check would fail.
  ASSERT_EQ(Physics::ForceOverlap(volume, body, ForcedOverlap::Released), Status());
  Frames(2);
  Touch(edge, body);
  Frames(2);
  EXPECT_TRUE(climb->enabled());
}

// The waits walk through one timed sequence: the first notice at once, the second by 5 seconds,
// the save panel by 8, and the store with the change of stage by 11.
TEST_F(MissionTriggers, CampShowsItsNoticesAndSavePanelThenOpensTheTowerStageAtElevenSeconds) {
  SpawnInPlay(0, 0);
  Level().skipButton();
  LevelManager& level = Level();
  Enter(InLevel("CampTrigger"));
  // These two frames also put the later checks slightly past the 5, 8 and 11 second marks instead
  // of right on them.
  Frames(2);
  EXPECT_EQ(InLevel("CampTrigger")->GetComponent<MiniMapItem>(), nullptr) << "marker removed";
  EXPECT_FALSE(Active(level.MissionsObjective[0]));
  EXPECT_TRUE(Active(level.MissionsCompletedObjective[0]));
  Wait(5);
  EXPECT_FALSE(Active(level.MissionsCompletedObjective[0]));
  EXPECT_TRUE(Active(level.MissionsCompletedObjective[1]));
  EXPECT_FALSE(Active(level.SaveMissionPanel));
  Wait(3);
  EXPECT_FALSE(Active(level.MissionsCompletedObjective[1]));
  EXPECT_TRUE(Active(level.SaveMissionPanel));
  EXPECT_FALSE(Active(Gameplay().PauseBtn.get()));
  EXPECT_FALSE(Active(menu->gpButtons[0]));
  // The panel is already up here, but the stage is stored only when the panel closes three seconds
  // later.
  EXPECT_EQ(PlayerPrefs::GetInt("Mission"), 0);
  Wait(3);
  EXPECT_EQ(PlayerPrefs::GetInt("Mission"), 1);
  EXPECT_FALSE(Active(level.SaveMissionPanel));
  EXPECT_TRUE(Active(Gameplay().PauseBtn.get()));
  EXPECT_TRUE(Active(menu->gpButtons[0]));
  EXPECT_TRUE(Active(level.MissionsObjective[1]));
  EXPECT_TRUE(Active(level.Drumlock));
  EXPECT_FALSE(Active(level.Mission1));
  EXPECT_TRUE(Active(level.Mission2));
  EXPECT_TRUE(Active(menu->NightVisionButtons));
  EXPECT_TRUE(FlashLightWeapon().NightVision);
  EXPECT_THAT(LogLines(), ::testing::Contains("1")) << "the stage read back is logged";
  // The camp goal must not be found at all, while the other goals are only expected to be inactive
  // after their store.
  EXPECT_EQ(level.gameObject()->FindChild("CampTrigger"), nullptr);
}

struct SaveStageCase {
  const char* goal;
  int storedBefore;
  int stores;
  // An index into MissionsObjective that need not equal the stored stage: the bridge stores 4 but
  // shows entry 3.
  int objectiveShown;
  bool liveAfterStore;
};

void PrintTo(const SaveStageCase& c, std::ostream* os) {
  *os << "goal=" << testsupport::Printed(c.goal)
      << ", storedBefore=" << testsupport::Printed(c.storedBefore)
      << ", stores=" << testsupport::Printed(c.stores)
      << ", objectiveShown=" << testsupport::Printed(c.objectiveShown);
}

class SavingGoals : public GameplayTest, public ::testing::WithParamInterface<SaveStageCase> {};

TEST_P(SavingGoals, ShowTheSavePanelFromOneToFourSecondsStoreAtFourAndGoAtSix) {
  const SaveStageCase& c = GetParam();
  SpawnInPlay(0, c.storedBefore);
  LevelManager& level = Level();
  Enter(InLevel(c.goal));
  Wait(1);
  EXPECT_TRUE(Active(level.SaveMissionPanel));
  EXPECT_FALSE(Active(Gameplay().PauseBtn.get()));
  EXPECT_FALSE(Active(menu->gpButtons[0]));
  EXPECT_EQ(PlayerPrefs::GetInt("Mission"), c.storedBefore);
  // One second plus three brings the clock to the store: the tower goes from 1 to 2, the bridge
  // from 3 to 4, and the pause and play buttons return in the same step.
  Wait(3);
  EXPECT_EQ(PlayerPrefs::GetInt("Mission"), c.stores);
  EXPECT_FALSE(Active(level.SaveMissionPanel));
  EXPECT_TRUE(Active(Gameplay().PauseBtn.get()));
  EXPECT_TRUE(Active(menu->gpButtons[0]));
  EXPECT_TRUE(Active(level.MissionsObjective[c.objectiveShown]));
  // The tower goes out with its group at the store; the bridge stays two seconds more.
  EXPECT_EQ(Active(Named(*level.gameObject(), c.goal)), c.liveAfterStore);
  Wait(2);
  EXPECT_FALSE(Active(Named(*level.gameObject(), c.goal)));
}

INSTANTIATE_TEST_SUITE_P(TowerAndBridge, SavingGoals,
                         ::testing::Values(SaveStageCase{"TowerMissionTrigger", 1, 2, 2, false},
                                           SaveStageCase{"BridgeMissionTrigger", 3, 4, 3, true}));

TEST_F(MissionTriggers, TowerSwitchesTheTowerStageForTheTowerLightStage) {
  SpawnInPlay(0, 1);
  Enter(InLevel("TowerMissionTrigger"));
  // Four seconds is the moment of the store, so the stage groups must already be swapped then and
  // not only when the sequence ends at six.
  Wait(4);
  EXPECT_FALSE(Active(Level().MissionsObjective[1]));
  EXPECT_FALSE(Active(Level().Mission2));
  EXPECT_TRUE(Active(Level().Mission3));
}

TEST_F(MissionTriggers, BridgeArmsTheFinishZoneWhenItStoresTheLastStage) {
  SpawnInPlay(0, 3);
  EXPECT_FALSE(Active(Level().GameCompleteTrigger));
  Enter(InLevel("BridgeMissionTrigger"));
  // The checks at 3.9 and 4.1 seconds bracket the store at four, so the zone must be armed neither
  // early nor late.
  Wait(3.9);
  EXPECT_FALSE(Active(Level().GameCompleteTrigger));
  Wait(0.2);
  EXPECT_TRUE(Active(Level().GameCompleteTrigger));
}

// The steps fall at three-second intervals: red lamp at once, green at 3, the fade and save panel
// at 6, and the store at 9.
TEST_F(MissionTriggers, TowerLightPlaysTheLampSceneFadesBackAndStoresStageThreeAtNineSeconds) {
  SpawnInPlay(0, 2);
  LevelManager& level = Level();
  Image& fade = *Gameplay().FadeImage;
  Enter(InLevel("TowerLightTigger"));
  Frames(2);
  EXPECT_FALSE(Active(level.Drumlock));
  EXPECT_FALSE(Active(level.MissionsObjective[2]));
  EXPECT_FALSE(Active(Gameplay().PauseBtn.get()));
  EXPECT_TRUE(Active(level.TowerLightCutScene));
  EXPECT_TRUE(Active(level.RedLight));
  Wait(3);
  EXPECT_FALSE(Active(level.RedLight));
  EXPECT_TRUE(Active(level.GreenLight));
  Wait(3);
  EXPECT_FALSE(Active(level.TowerLightCutScene));
  EXPECT_TRUE(Active(fade.gameObject()));
  EXPECT_TRUE(Active(level.SaveMissionPanel));
  // Comparing the alpha at about 6 and 7 seconds shows a gradual fade: it has to be lower after
  // one second, yet still above zero.
  const float early = fade.alpha();
  Wait(1);
  EXPECT_LT(fade.alpha(), early);
  EXPECT_GT(fade.alpha(), 0.0f);
  EXPECT_EQ(PlayerPrefs::GetInt("Mission"), 2);
  Wait(2);
  EXPECT_EQ(PlayerPrefs::GetInt("Mission"), 3);
  EXPECT_FALSE(Active(fade.gameObject()));
  EXPECT_FALSE(Active(level.SaveMissionPanel));
  EXPECT_TRUE(Active(Gameplay().PauseBtn.get()));
  EXPECT_TRUE(Active(level.MissionsCompletedObjective[2]));
  EXPECT_FALSE(Active(level.Mission3));
  EXPECT_TRUE(Active(level.Mission4));
  EXPECT_TRUE(Active(level.Drumlock));
  EXPECT_FALSE(Active(Named(*level.gameObject(), "TowerLightTigger")))
      << "it goes out with its stage group";
}

TEST_F(MissionTriggers, FinishRaisesCompletionTwoSecondsAfterEntryAndTheLevelEndsOnce) {
  SpawnInPlay(0, 4);
  GameObject* finish = InLevel("GameCompleteTrigger");
  Enter(finish);
  Frames(2);
  EXPECT_FALSE(Active(Level().Drumlock));
  // With the two frames before it this stays just under the two-second delay, and the 0.3 seconds
  // that follow pass it.
  Wait(1.8);
  EXPECT_FALSE(Active(Gameplay().LevelCompleteMenu));
  Wait(0.3);
  EXPECT_TRUE(Active(Gameplay().LevelCompleteMenu));
  // The finish goal stays active after completion, so a second entry is possible and has to be
  // tested.
  EXPECT_TRUE(Active(Named(*Level().gameObject(), "GameCompleteTrigger")));
  EXPECT_EQ(Analytics::Events().size(), 1u);

  // The player still overlaps the goal, so the overlap has to end before Enter can count as a new
  // entry.
  ASSERT_EQ(Physics::ForceOverlap(finish->GetComponent<BoxCollider>(),
                                  player->GetComponent<Collider>(), ForcedOverlap::Released),
            Status());
  Frames(2);
  Enter(finish);
  Wait(2.1);
  EXPECT_FALSE(Gameplay().isLevelComplete);
  EXPECT_EQ(Analytics::Events().size(), 1u) << "a second entry completes the level again";
}

TEST_F(MissionTriggers, LeavingTheLevelMidwayStopsTheRoutineSoTheStageStaysUnstored) {
  SpawnInPlay(0, 0);
  Level().skipButton();
  Enter(InLevel("CampTrigger"));
  // Six seconds lies between the second notice at 5 and the store at 11. The further six after the
  // level is destroyed reach 12, when a surviving routine would have stored stage 1 and switched
  // night vision on.
  Wait(6);
  Destroy(Level().gameObject());
  Frames(1);
  Wait(6);
  EXPECT_EQ(PlayerPrefs::GetInt("Mission"), 0);
  EXPECT_FALSE(FlashLightWeapon().NightVision);
}

}  // namespace
}  // namespace gameplaytest
