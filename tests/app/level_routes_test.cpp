// Every level can be played in order, and only in order, by the player's own body: on the
// level's walkable grid (its solid boxes at each stage, deep water kept out) each stage's goal
// can be walked to from that stage's spawn point and from the goal before it, while every later
// goal is switched off and the ones that matter most are out of reach: nothing past the camp
// gate before the camp, and nothing across the river before the bridge is down.
#include <gtest/gtest.h>

#include "app/autoplay_navigator.h"
#include "content/levels_table.h"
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

class LevelRoutes : public GameplayTest, public ::testing::WithParamInterface<int> {
 protected:
  // The grid the player's capsule walks at the stage now in play.
  NavGrid Grid() {
    std::vector<NavBox> solids, water;
    for (BoxCollider* box : Level().gameObject()->GetComponentsInChildren<BoxCollider>())
      if (box->enabled() && !box->isTrigger) solids.push_back(Bounds(*box));
    for (KillVolume* pool : Level().gameObject()->GetComponentsInChildren<KillVolume>()) {
      NavBox box = Bounds(*pool->gameObject()->GetComponent<BoxCollider>());
      if (box.max.y > 0) water.push_back(box);
    }
    auto* body = player->GetComponent<CharacterController>();
    return NavGrid(solids, water, {body->radius, body->stepOffset, body->height});
  }
  Vector3 Goal(int stage) { return InLevel(kGoals[stage])->transform.position(); }
  static bool Reachable(const NavGrid& grid, Vector3 from, Vector3 to) {
    return !grid.FindPath(from, to).empty();
  }
};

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

}  // namespace
}  // namespace gameplaytest
