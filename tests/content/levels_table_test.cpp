// The ten level maps are data; these checks catch a map a player could not play: a spawn point
// inside a goal volume (the goal would fire as the player appears), a creature that starts
// within reach of a spawn point, goals on the wrong side of the camp gate or the river.
#include "content/levels_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/scene/world.h"

namespace {

constexpr float kGoalClearance = 5;       // spawn points stay this far from goal centres
constexpr float kCreatureWander = 6 + 2;  // the creature's wander radius and a margin

constexpr float kBody = 0.7f;  // the player's radius and the room kept round it

// The footprint of a box centred at `center` with `size`, grown by `margin`, covers `point`.
bool Covers(Vector3 center, Vector3 size, Vector3 point, float margin) {
  return std::abs(point.x - center.x) < size.x / 2 + margin &&
         std::abs(point.z - center.z) < size.z / 2 + margin;
}

Vector3 Flat(Vector3 v) {
  return {v.x, 0, v.z};
}
float Apart(Vector3 a, Vector3 b) {
  return Vector3::Distance(Flat(a), Flat(b));
}

class LevelTable : public ::testing::TestWithParam<int> {
 protected:
  const LevelDesign& Level() const { return LevelDesigns().at(GetParam()); }
  bool Inside(Vector3 p) const {
    const LevelDesign& l = Level();
    return p.x > -l.halfWidth && p.x < l.halfWidth && p.z > l.nearEdge && p.z < l.farEdge;
  }
  float RiverNear() const { return Level().riverZ - Level().riverWidth / 2; }
  float RiverFar() const { return Level().riverZ + Level().riverWidth / 2; }
  Vector3 BridgeStart() const { return {Level().bridgeX, 0, RiverNear() - 3}; }
};

TEST(LevelTables, HoldTenLevelsEachRegisteredAsATemplate) {
  ASSERT_EQ(LevelDesigns().size(), 10u);
  for (int i = 0; i < 10; ++i) EXPECT_TRUE(Templates::Has(LevelTemplateName(i))) << i;
  EXPECT_EQ(LevelTemplateName(0), "Level 1");
  EXPECT_EQ(LevelTemplateName(9), "Level 10");
}

TEST_P(LevelTable, KeepsEverySpawnPointClearOfTheGoalsAndTheCreature) {
  const LevelDesign& l = Level();
  for (size_t i = 0; i < l.spawnPoints.size(); ++i) {
    const Vector3 spawn = l.spawnPoints[i];
    EXPECT_TRUE(Inside(spawn)) << "spawn " << i;
    for (Vector3 goal : {l.camp, l.tower, l.towerLight, BridgeStart(), l.finish})
      EXPECT_GE(Apart(spawn, goal), kGoalClearance) << "spawn " << i << " of " << l.title;
    EXPECT_GT(Apart(spawn, l.creatureHome), l.creatureHuntRange + kCreatureWander)
        << "spawn " << i << " of " << l.title;
    for (const LevelBlock& block : l.scenery) {
      // Raised ground is stood on: a spawn point on its top is not inside it.
      const bool onTop = std::abs(spawn.y - (block.position.y + block.size.y / 2)) < 0.01f;
      if (!block.solid || onTop) continue;
      EXPECT_FALSE(Covers(block.position, block.size, spawn, kBody))
          << "spawn " << i << " of " << l.title << " inside scenery";
    }
    for (const LevelWater& pool : l.water)
      EXPECT_FALSE(Covers(pool.center, pool.size, spawn, kBody))
          << "spawn " << i << " of " << l.title << " in the water";
  }
}

TEST_P(LevelTable, OrdersTheGoalsFromTheCampPastTheGateToTheFarBank) {
  const LevelDesign& l = Level();
  EXPECT_LT(l.spawnPoints[0].z, l.campGateZ);
  EXPECT_LT(l.spawnPoints[1].z, l.campGateZ);
  EXPECT_LT(l.camp.z + 2, l.campGateZ);
  for (Vector3 p : {l.tower, l.towerLight, l.spawnPoints[2], l.spawnPoints[3], l.creatureHome}) {
    EXPECT_GT(p.z, l.campGateZ) << l.title;
    EXPECT_LT(p.z + 2, RiverNear()) << l.title;
    EXPECT_TRUE(Inside(p)) << l.title;
  }
  EXPECT_GT(l.finish.z - 2, RiverFar()) << l.title;
  EXPECT_TRUE(Inside(l.finish));
  EXPECT_GT(BridgeStart().z - 2, l.campGateZ);
  EXPECT_LT(std::abs(l.bridgeX) + 1.5f, l.halfWidth);
}

TEST_P(LevelTable, TellsItsStoryWithCardsObjectivesNoticesAndHints) {
  const LevelDesign& l = Level();
  const bool opensWithCards = GetParam() != 2;
  for (const std::string& card : l.cutSceneCards) EXPECT_EQ(card.empty(), !opensWithCards);
  for (const std::string& text : l.objectives) EXPECT_FALSE(text.empty());
  for (const std::string& text : l.completedNotices) EXPECT_FALSE(text.empty());
  EXPECT_FALSE(l.secondaryObjectives.empty());
  EXPECT_FALSE(l.primaryObjective.empty());
}

TEST(LevelTables, GiveEveryLevelAMapOfItsOwn) {
  const auto& levels = LevelDesigns();
  for (size_t a = 0; a < levels.size(); ++a)
    for (size_t b = a + 1; b < levels.size(); ++b) {
      EXPECT_NE(levels[a].title, levels[b].title);
      EXPECT_FALSE(Apart(levels[a].camp, levels[b].camp) < 0.01f &&
                   Apart(levels[a].tower, levels[b].tower) < 0.01f &&
                   Apart(levels[a].finish, levels[b].finish) < 0.01f)
          << levels[a].title << " and " << levels[b].title << " share their layout";
    }
}

// Each level is at least as hard as the one before: its creature bites as hard and hunts as far,
// the cold (where the night is cold) bites as soon, and what lurks in the dark bites as hard.
// The first level is a mild night with no dark stretch.
TEST(LevelTables, GrowNoEasierFromTheFirstLevelToTheLast) {
  const auto& levels = LevelDesigns();
  EXPECT_EQ(levels.front().coldGraceSeconds, 0);
  EXPECT_TRUE(levels.front().darkStretches.empty());
  float grace = 0, lurker = 0;
  for (size_t i = 0; i < levels.size(); ++i) {
    const LevelDesign& l = levels[i];
    if (i > 0) {
      EXPECT_GE(l.creatureBiteDamage, levels[i - 1].creatureBiteDamage) << l.title;
      EXPECT_GE(l.creatureHuntRange, levels[i - 1].creatureHuntRange) << l.title;
    }
    if (l.coldGraceSeconds > 0) {
      if (grace > 0) {
        EXPECT_LE(l.coldGraceSeconds, grace) << l.title;
      }
      grace = l.coldGraceSeconds;
    }
    for (const LevelDark& dark : l.darkStretches) {
      if (dark.lurkerDamage <= 0) continue;
      EXPECT_GE(dark.lurkerDamage, lurker) << l.title;
      lurker = dark.lurkerDamage;
    }
  }
  EXPECT_GT(levels.back().coldGraceSeconds, 0) << "the last night is cold";
  EXPECT_FALSE(levels.back().darkStretches.empty()) << "and has a stretch in the dark";
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelTable, ::testing::Range(0, 10));

}  // namespace
