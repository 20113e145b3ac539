// The self-playing player's way finding: which ground the grid lets it stand on, that its ways
// go round walls, over bridges and past what it must keep out of, and the input that follows.
#include "app/autoplay_navigator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {
// A square box from corner to corner.
Shape Block(Vector3 min, Vector3 max) {
  return Shape::Box((min + max) / 2, Quaternion{}, (max - min) / 2);
}
// A slab of ground whose top is at y = 0.
Shape Ground(float minX, float maxX, float minZ, float maxZ) {
  return Block({minX, -1, minZ}, {maxX, 0, maxZ});
}
// A wall standing on the ground, 3 m high.
Shape Wall(float minX, float maxX, float minZ, float maxZ) {
  return Block({minX, 0, minZ}, {maxX, 3, maxZ});
}

// A slope whose top runs from `foot` up to `top`, `width` metres across, and whose bottom lies
// in the ground below, as the levels build theirs.
Shape Ramp(Vector3 foot, Vector3 top, float width) {
  const Quaternion turn = Quaternion::LookRotation((top - foot).Normalized());
  const float thickness = top.y - foot.y + 0.5f;
  const Vector3 middle = (foot + top) / 2 - turn * Vector3::up() * (thickness / 2);
  return Shape::Box(middle, turn, {width / 2, thickness / 2, Vector3::Distance(foot, top) / 2});
}

bool Inside(const NavBox& box, Vector3 p, float margin = 0) {
  return p.x > box.min.x - margin && p.x < box.max.x + margin && p.z > box.min.z - margin &&
         p.z < box.max.z + margin;
}

// Every point of the way, sampled densely, satisfies `ok`.
template <class Ok>
bool AlongTheWay(const std::vector<Vector3>& way, Ok ok) {
  for (size_t i = 0; i + 1 < way.size(); ++i)
    for (int step = 0; step <= 40; ++step) {
      Vector3 p = way[i] + (way[i + 1] - way[i]) * (step / 40.0f);
      if (!ok(p)) return false;
    }
  return true;
}

std::string Show(const std::vector<Vector3>& way) {
  std::string text;
  for (Vector3 p : way) text += "(" + std::to_string(p.x) + ", " + std::to_string(p.z) + ") ";
  return text;
}

TEST(NavGrid, StandsOnlyWhereTheWholeBodyHasGroundAndNoWall) {
  // 20 x 20 m of ground with a pillar in the middle and a 2 x 2 m step too high to climb.
  const NavGrid grid({Ground(-10, 10, -10, 10), Wall(-1, 1, -1, 1), Block({4, 0, 4}, {6, 0.5f, 6})},
                     {}, NavBody{});
  struct Case {
    Vector3 point;
    bool walkable;
    const char* why;
  };
  const Case cases[] = {
      {{-5, 0, -5}, true, "open ground"},
      {{0, 0, 0}, true, "on top of the pillar (standing room, out of reach)"},
      {{1.3f, 0, 0}, false, "within the body's radius of the pillar"},
      {{2.5f, 0, 0}, true, "clear of the pillar"},
      {{9.8f, 0, 0}, false, "so near the edge that the body would hang over it"},
      {{8.5f, 0, 0}, true, "near the edge with room to spare"},
      {{12, 0, 0}, false, "off the ground"},
      {{5, 0, 5}, true, "on top of a step higher than the body climbs (no way up, though)"},
      {{3.6f, 0, 5}, false, "against that step"},
  };
  for (const Case& c : cases) EXPECT_EQ(grid.Walkable(c.point), c.walkable) << c.why;
  EXPECT_TRUE(grid.FindPath({-5, 0, -5}, {5, 0.5f, 5}).empty()) << "onto the step";
  EXPECT_TRUE(grid.FindPath({-5, 0, -5}, {0, 3, 0}).empty()) << "onto the pillar";
}

TEST(NavGrid, LowFlatBoxesCountAsGroundToWalkOn) {
  // Two banks with a gap between them; a plank just below the step height joins them.
  const NavGrid withPlank(
      {Ground(-10, 10, -10, -2), Ground(-10, 10, 2, 10), Block({-1.5f, -0.5f, -3}, {1.5f, 0, 3})},
      {}, NavBody{});
  EXPECT_TRUE(withPlank.Walkable({0, 0, 0}));
  EXPECT_FALSE(withPlank.Walkable({5, 0, 0}));
}

TEST(NavGrid, FindsTheWayThroughTheGapInAWall) {
  // A wall across the map at z = 0 with a 3 m gap at x = 6..9.
  const NavGrid grid(
      {Ground(-10, 10, -10, 10), Wall(-10, 6, -0.5f, 0.5f), Wall(9, 10, -0.5f, 0.5f)}, {},
      NavBody{});
  const Vector3 from{-6, 0, -6}, to{-6, 0, 6};
  const auto way = grid.FindPath(from, to);
  ASSERT_GE(way.size(), 3u) << Show(way);
  EXPECT_NEAR(way.front().x, from.x, NavGrid::kCell);
  EXPECT_NEAR(way.front().z, from.z, NavGrid::kCell);
  EXPECT_FLOAT_EQ(way.back().x, to.x);
  EXPECT_FLOAT_EQ(way.back().z, to.z);
  EXPECT_TRUE(AlongTheWay(way, [&](Vector3 p) { return grid.Walkable(p); })) << Show(way);
  // It crosses z = 0 inside the gap.
  bool throughGap = false;
  for (size_t i = 0; i + 1 < way.size(); ++i) {
    Vector3 a = way[i], b = way[i + 1];
    if ((a.z < 0) != (b.z < 0)) {
      float x = a.x + (b.x - a.x) * (-a.z / (b.z - a.z));
      throughGap = x > 6 && x < 9;
    }
  }
  EXPECT_TRUE(throughGap) << Show(way);
}

TEST(NavGrid, StraightensAWayOverOpenGroundToItsEnds) {
  const NavGrid grid({Ground(-10, 10, -10, 10)}, {}, NavBody{});
  const auto way = grid.FindPath({-5, 0, -5}, {5, 0, 4});
  ASSERT_EQ(way.size(), 2u) << Show(way);
}

TEST(NavGrid, HasNoWayWhereNothingJoinsTheEnds) {
  struct Case {
    const char* what;
    std::vector<Shape> solids;
  };
  const Case cases[] = {
      {"a wall from side to side", {Ground(-10, 10, -10, 10), Wall(-10, 10, -0.5f, 0.5f)}},
      {"a river with no bridge", {Ground(-10, 10, -10, -2), Ground(-10, 10, 2, 10)}},
  };
  for (const Case& c : cases) {
    const NavGrid grid(c.solids, {}, NavBody{});
    EXPECT_TRUE(grid.FindPath({0, 0, -6}, {0, 0, 6}).empty()) << c.what;
  }
}

TEST(NavGrid, CrossesARiverOnlyByItsBridge) {
  const Shape bridge = Block({5, -0.5f, -3}, {8, 0, 3});
  const NavGrid grid({Ground(-10, 10, -10, -2), Ground(-10, 10, 2, 10), bridge}, {}, NavBody{});
  const auto way = grid.FindPath({-6, 0, -6}, {-6, 0, 6});
  ASSERT_FALSE(way.empty());
  EXPECT_TRUE(AlongTheWay(way, [&](Vector3 p) {
    return p.z < -2 || p.z > 2 || (p.x > bridge.BoundsMin().x && p.x < bridge.BoundsMax().x);
  })) << Show(way);
}

TEST(NavGrid, KeepsOutOfAvoidedBoxesAndShunnedDiscs) {
  // A goal volume that is not due yet stands on the straight line; so, in the second case, does
  // the creature.
  const NavBox volume{{-2, 0, -2}, {2, 3, 2}};
  const NavGrid avoiding({Ground(-10, 10, -10, 10)}, {volume}, NavBody{});
  const auto around = avoiding.FindPath({0, 0, -7}, {0, 0, 7});
  ASSERT_FALSE(around.empty());
  EXPECT_TRUE(AlongTheWay(around, [&](Vector3 p) { return !Inside(volume, p); })) << Show(around);

  const NavGrid open({Ground(-10, 10, -10, 10)}, {}, NavBody{});
  const NavDisc creature{{0, 0, 0}, 3};
  const auto past = open.FindPath({0, 0, -7}, {0, 0, 7}, {creature});
  ASSERT_FALSE(past.empty());
  EXPECT_TRUE(AlongTheWay(past, [&](Vector3 p) {
    // Between two cells the line may dip a hair into the disc.
    return std::hypot(p.x - creature.center.x, p.z - creature.center.z) >= creature.radius - 0.05f;
  })) << Show(past);
}

TEST(NavGrid, StartsFromTheNearestFreeCellWhenThePlayerStandsInADisc) {
  const NavGrid grid({Ground(-10, 10, -10, 10)}, {}, NavBody{});
  const NavDisc creature{{0, 0, -5}, 2};
  const auto way = grid.FindPath({0, 0, -5.5f}, {0, 0, 7}, {creature});
  ASSERT_FALSE(way.empty());
  EXPECT_GE(std::hypot(way.front().x - creature.center.x, way.front().z - creature.center.z),
            creature.radius);
}

TEST(NavGrid, ChecksAStraightLineForGroundWallsAndDiscs) {
  const NavGrid grid({Ground(-10, 10, -10, 10), Wall(-1, 1, 2, 3)}, {}, NavBody{});
  EXPECT_TRUE(grid.ClearLine({-5, 0, 0}, {5, 0, 0}));
  EXPECT_FALSE(grid.ClearLine({0, 0, 0}, {0, 0, 6})) << "through the wall";
  EXPECT_FALSE(grid.ClearLine({0, 0, 0}, {0, 0, -12})) << "off the ground";
  EXPECT_FALSE(grid.ClearLine({-5, 0, 0}, {5, 0, 0}, {{{0, 0, 0}, 1}})) << "through a disc";
}

TEST(NavGrid, ClimbsSlopesAndStairsButNoLedgeOrSlopeTooSteep) {
  // A hill 2 m high at z = 9..15; whatever leads up to it lies at z = 0..9 in front of it.
  const Shape hill = Block({-10, -1, 9}, {10, 2, 15});
  std::vector<Shape> stairs;
  for (int i = 0; i < 8; ++i) stairs.push_back(Block({-2, -1, 1.0f + i}, {2, 0.25f * (i + 1), 9}));
  struct Case {
    const char* what;
    std::vector<Shape> way;  // what leads up
    bool reached;
  };
  const Case cases[] = {
      {"a slope of 22 degrees", {Ramp({0, 0, 4}, {0, 2, 9}, 4)}, true},
      {"stairs of 25 cm steps", stairs, true},
      {"a 50 cm ledge in front of the hill", {Block({-10, -1, 6}, {10, 1.5f, 9})}, false},
      {"a slope of 63 degrees", {Ramp({0, 0, 8}, {0, 2, 9}, 4)}, false},
      {"nothing: a wall 2 m high", {}, false},
  };
  const Vector3 below{0, 0, -8}, onTop{0, 2, 12};
  for (const Case& c : cases) {
    std::vector<Shape> solids = {Ground(-10, 10, -10, 15), hill};
    solids.insert(solids.end(), c.way.begin(), c.way.end());
    const NavGrid grid(solids, {}, NavBody{});
    EXPECT_TRUE(grid.Walkable(onTop)) << c.what;
    EXPECT_NEAR(grid.GroundAt(onTop), 2, 1e-4) << c.what;
    const auto up = grid.FindPath(below, onTop);
    EXPECT_EQ(!up.empty(), c.reached) << c.what << ": " << Show(up);
    if (up.empty()) continue;
    EXPECT_NEAR(up.back().y, 2, 1e-4) << c.what;
    EXPECT_TRUE(AlongTheWay(up, [](Vector3 p) { return std::abs(p.x) < 2 || p.z < 0 || p.z > 9; }))
        << c.what << ": the way up keeps to what leads up: " << Show(up);
  }
}

TEST(NavGrid, KeepsOffTheSideOfASlopeAndWalksUnderWhatHangsOverhead) {
  const Shape ramp = Ramp({0, 0, 0}, {0, 2, 5}, 4);
  const NavGrid grid({Ground(-10, 10, -10, 15), Block({-10, -1, 5}, {10, 2, 15}), ramp,
                      Block({4, 2.5f, -6}, {8, 3, -2})},
                     {}, NavBody{});
  EXPECT_TRUE(grid.Walkable({0, 0, 2.5f})) << "on the slope";
  EXPECT_NEAR(grid.GroundAt({0, 0, 2.5f}), 1, 0.15f);
  EXPECT_FALSE(grid.Walkable({2.4f, 0, 3.5f})) << "against the slope's side, where it is high";
  EXPECT_TRUE(grid.Walkable({6, 0, -4})) << "under a roof higher than the body";
  EXPECT_NEAR(grid.GroundAt({6, 0, -4}), 0, 1e-4);
}

TEST(Steer, WalksAtTheTargetAndTurnsTowardItWithinTheLimit) {
  struct Case {
    const char* what;
    Vector3 forward;
    Vector3 target;
    float turn;
    float walk;
    float strafe;
  };
  const float half = std::sqrt(0.5f);
  // The player stands at the origin; the turn is capped at 6 degrees.
  const Case cases[] = {
      {"straight ahead", {0, 0, 1}, {0, 0, 5}, 0, 1, 0},
      {"a little to the right",
       {0, 0, 1},
       {std::tan(0.05f), 0, 1},
       0.05f * 180 / 3.14159265f,
       std::cos(0.05f),
       std::sin(0.05f)},
      {"to the right", {0, 0, 1}, {5, 0, 0}, 6, 0, 1},
      {"to the left", {0, 0, 1}, {-5, 0, 0}, -6, 0, -1},
      {"behind and to the right", {0, 0, 1}, {3, 0, -3}, 6, -half, half},
      {"ahead of a player facing +x", {1, 0, 0}, {5, 0, 0}, 0, 1, 0},
      {"to the left of a player facing +x", {1, 0, 0}, {0, 0, 5}, -6, 0, -1},
      {"above, which is ignored", {0, 0, 1}, {0, 9, 5}, 0, 1, 0},
  };
  for (const Case& c : cases) {
    const SteerInput input = Steer({0, 0, 0}, c.forward, c.target, 6);
    EXPECT_NEAR(input.turnDegrees, c.turn, 1e-3) << c.what;
    EXPECT_NEAR(input.forward, c.walk, 1e-4) << c.what;
    EXPECT_NEAR(input.sideways, c.strafe, 1e-4) << c.what;
  }
}

TEST(Steer, StandsStillOnTheTarget) {
  const SteerInput input = Steer({2, 0, 2}, {0, 0, 1}, {2, 5, 2}, 6);
  EXPECT_EQ(input.turnDegrees, 0);
  EXPECT_EQ(input.forward, 0);
  EXPECT_EQ(input.sideways, 0);
}
}  // namespace
