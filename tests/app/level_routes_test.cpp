// Every level can be played in order, and only in order, by the player's own body: on the
// level's walkable grid (its solid boxes at each stage, raised ground and slopes with their
// heights, climbed as the controller climbs, deep water kept out) each stage's goal
// can be walked to from that stage's spawn point and from the goal before it, while every later
// goal is switched off and the ones that matter most are out of reach: nothing past the camp
// gate before the camp, and nothing across the river before the bridge is down.
#include <gtest/gtest.h>

#include "app/autoplay_navigator.h"
#include "content/levels_table.h"
#include "gameplay/dark_stretch.h"
#include "gameplay/kill_volume.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "tests/gameplay/gameplay_fixture.h"

namespace gameplaytest {
namespace {

constexpr const char* kGoals[] = {"Mission1/CampTrigger", "Mission2/TowerMissionTrigger",
                                  "Mission3/TowerLightTigger", "Mission4/BridgeMissionTrigger",
                                  "Mission5/GameCompleteTrigger"};
constexpr int kStages = 5;

NavBox Bounds(const Collider& collider) {
  Shape shape = collider.WorldShape();
  return {shape.BoundsMin(), shape.BoundsMax()};
}

class RouteTest : public GameplayTest {
 protected:
  // The grid the player's capsule walks at the stage now in play, keeping out of `avoided`.
  NavGrid Grid(std::vector<NavBox> avoided = {}) {
    std::vector<Shape> solids;
    std::vector<NavBox>& water = avoided;
    for (BoxCollider* box : Level().gameObject()->GetComponentsInChildren<BoxCollider>())
      if (box->enabled() && !box->isTrigger()) solids.push_back(box->WorldShape());
    for (KillVolume* pool : Level().gameObject()->GetComponentsInChildren<KillVolume>()) {
      NavBox box = Bounds(*pool->gameObject()->GetComponent<BoxCollider>());
      if (box.max.y > 0) water.push_back(box);
    }
    auto* body = player->GetComponent<CharacterController>();
    return NavGrid(solids, water, {body->radius, body->stepOffset, body->height, body->slopeLimit});
  }
  Vector3 Goal(int stage) { return InLevel(kGoals[stage])->transform.position(); }
  static bool Reachable(const NavGrid& grid, Vector3 from, Vector3 to) {
    return !grid.FindPath(from, to).empty();
  }
};

class LevelRoutes : public RouteTest, public ::testing::WithParamInterface<int> {};

TEST_P(LevelRoutes, EachStagesGoalIsReachableInOrderAndNoLaterOneBeforeItsStage) {
  const int index = GetParam();
  const std::string title = LevelDesigns().at(index).title;
  for (int stage = 0; stage < kStages; ++stage) {
    SCOPED_TRACE(title + ", stage " + std::to_string(stage));
    SpawnInPlay(index, stage);
    if (!Level().playing()) Level().skipButton();
    Frames(1);
    const NavGrid grid = Grid();
    const Vector3 spawn = Level().SpawnPointOf(stage)->transform.position();
    ASSERT_TRUE(grid.Walkable(spawn)) << "the spawn point stands on nothing walkable";
    EXPECT_TRUE(Active(InLevel(kGoals[stage]))) << "the stage's own goal is live";
    EXPECT_TRUE(Reachable(grid, spawn, Goal(stage))) << "from the spawn point";
    if (stage > 0 && stage < 4) {
      EXPECT_TRUE(Reachable(grid, Goal(stage - 1), Goal(stage))) << "from the goal before";
    }
    for (int later = stage + 1; later < kStages; ++later) {
      EXPECT_FALSE(Active(InLevel(kGoals[later]))) << kGoals[later] << " is live too early";
      if (stage == 0) {
        EXPECT_FALSE(Reachable(grid, spawn, Goal(later))) << kGoals[later] << " past the gate";
      }
    }
    if (stage < 3) {
      EXPECT_FALSE(Reachable(grid, spawn, Goal(4))) << "the finish across the river";
    }
    Destroy(canvas);
    Destroy(Level().gameObject());
    Frames(1);
  }
}

INSTANTIATE_TEST_SUITE_P(TenLevels, LevelRoutes, ::testing::Range(0, kLevelFiles));

// The levels whose goal stands on raised ground: what leads up to it is the only way there,
// since the cliffs round it are ledges the player's controller cannot climb.
struct RaisedGoal {
  int level;
  int stage;
  std::vector<std::string> wayUp;  // the slope or the steps, by object name
};

class RaisedGoals : public RouteTest, public ::testing::WithParamInterface<RaisedGoal> {};

TEST_P(RaisedGoals, AreReachedOnlyByTheirSlopeOrSteps) {
  const RaisedGoal& raised = GetParam();
  SpawnInPlay(raised.level, raised.stage);
  if (!Level().playing()) Level().skipButton();
  Frames(1);
  auto grid = [&] {
    std::vector<Shape> solids;
    for (BoxCollider* box : Level().gameObject()->GetComponentsInChildren<BoxCollider>())
      if (box->enabled() && !box->isTrigger()) solids.push_back(box->WorldShape());
    auto* body = player->GetComponent<CharacterController>();
    return NavGrid(solids, {}, {body->radius, body->stepOffset, body->height, body->slopeLimit});
  };
  const Vector3 goal = InLevel(kGoals[raised.stage])->transform.position();
  const Vector3 below = InLevel(kGoals[raised.stage - 1])->transform.position();
  ASSERT_GT(goal.y, 1.5f) << "the goal stands on raised ground";
  EXPECT_NEAR(grid().GroundAt(goal), goal.y, 0.01f);
  EXPECT_FALSE(grid().FindPath(below, goal).empty()) << "up the way up";
  for (const std::string& name : raised.wayUp) {
    GameObject* piece = InLevel(name);
    ASSERT_NE(piece, nullptr) << name;
    piece->GetComponent<BoxCollider>()->SetEnabled(false);
  }
  EXPECT_TRUE(grid().FindPath(below, goal).empty()) << "up a cliff";
}

INSTANTIATE_TEST_SUITE_P(Levels, RaisedGoals,
                         ::testing::Values(RaisedGoal{1, 1, {"Slope 1"}},
                                           RaisedGoal{3,
                                                      1,
                                                      {"Scenery 2", "Scenery 3", "Scenery 4",
                                                       "Scenery 5", "Scenery 6", "Scenery 7",
                                                       "Scenery 8", "Scenery 9"}},
                                           RaisedGoal{5, 2, {"Slope 1"}}));

}  // namespace
}  // namespace gameplaytest

namespace gameplaytest {
namespace {

// The stretches too dark to cross unequipped lie across the way: with the dark stretch kept
// out of, the stage's goal cannot be walked to from the goal before it.
struct DarkCrossing {
  int level;
  int stage;
};

class DarkCrossings : public RouteTest, public ::testing::WithParamInterface<DarkCrossing> {};

TEST_P(DarkCrossings, LieAcrossTheWayToTheirStagesGoal) {
  const DarkCrossing& crossing = GetParam();
  SpawnInPlay(crossing.level, crossing.stage);
  if (!Level().playing()) Level().skipButton();
  Frames(1);
  const Vector3 from = Goal(crossing.stage - 1), to = Goal(crossing.stage);
  EXPECT_TRUE(Reachable(Grid(), from, to));
  std::vector<NavBox> dark;
  for (DarkStretch* stretch : Level().gameObject()->GetComponentsInChildren<DarkStretch>()) {
    const Vector3 center = stretch->transform().position(), half = stretch->size / 2;
    dark.push_back({center - Vector3{half.x, 0, half.z}, center + Vector3{half.x, 3, half.z}});
  }
  ASSERT_FALSE(dark.empty());
  EXPECT_FALSE(Reachable(Grid(dark), from, to)) << "a way round the dark";
}

INSTANTIATE_TEST_SUITE_P(Levels, DarkCrossings,
                         ::testing::Values(DarkCrossing{6, 1}, DarkCrossing{7, 2},
                                           DarkCrossing{9, 3}));

}  // namespace
}  // namespace gameplaytest
