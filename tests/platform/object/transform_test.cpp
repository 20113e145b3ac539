// Transforms through parents: world position and rotation under a rotated, scaled parent, world
// setters, re-parenting keeping the local values, the Euler convention (Z, then X, then Y) and the
// world stamp that tells caches when a world pose may have changed.
#include "platform/object/transform.h"

#include <gtest/gtest.h>

#include <functional>

#include "tests/platform/engine_probe.h"

namespace enginetest {
namespace {

void ExpectNear(Vector3 actual, Vector3 expected, const std::string& what = "") {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
  EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

// Same rotation: both turn forward and up alike (the angle between quaternions is too coarse
// in float near zero to compare with).
void ExpectSameRotation(Quaternion actual, Quaternion expected) {
  ExpectNear(actual * Vector3::forward(), expected * Vector3::forward(), "forward");
  ExpectNear(actual * Vector3::up(), expected * Vector3::up(), "up");
}

class TransformTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    parent = GameObject::Create("Parent");
    parent->transform.SetLocalPosition({1, 2, 3});
    parent->transform.SetLocalRotation(Quaternion::Euler(0, 90, 0));
    parent->transform.SetLocalScale({2, 2, 2});
    child = GameObject::Create("Child", parent);
    child->transform.SetLocalPosition({1, 0, 0});
  }
  GameObject* parent = nullptr;
  GameObject* child = nullptr;
};

TEST_F(TransformTest, ChildWorldPositionGoesThroughTheParentsScaleRotationAndPosition) {
  // (1,0,0) scaled to (2,0,0), turned 90 degrees about up to (0,0,-2), moved by (1,2,3).
  ExpectNear(child->transform.position(), {1, 2, 1});
  ExpectNear(child->transform.forward(), {1, 0, 0});
  ExpectNear(child->transform.lossyScale(), {2, 2, 2});
}

TEST_F(TransformTest, GrandchildCombinesBothParents) {
  child->transform.SetLocalRotation(Quaternion::Euler(90, 0, 0));
  GameObject* grandchild = GameObject::Create("Grandchild", child);
  grandchild->transform.SetLocalPosition({0, 0, 1});
  // Child pitch 90: its (0,0,1) points down (0,-1,0); parent's scale 2 and yaw leave "down" down.
  ExpectNear(grandchild->transform.position(), {1, 0, 1});
  ExpectNear(grandchild->transform.forward(), {0, -1, 0});
}

TEST_F(TransformTest, WorldSettersRoundTripThroughTheParent) {
  child->transform.SetPosition({5, -1, 7});
  ExpectNear(child->transform.position(), {5, -1, 7});
  Quaternion world = Quaternion::Euler(10, 20, 30);
  child->transform.SetRotation(world);
  ExpectSameRotation(child->transform.rotation(), world);
  ExpectNear(child->transform.InverseTransformPoint(child->transform.TransformPoint({3, 4, 5})),
             {3, 4, 5});
}

TEST_F(TransformTest, SetParentKeepsTheLocalValuesAndMovesTheWorldOnes) {
  GameObject* other = GameObject::Create("Other");
  other->transform.SetLocalPosition({10, 0, 0});
  child->SetParent(other);
  ExpectNear(child->transform.localPosition(), {1, 0, 0});
  ExpectNear(child->transform.position(), {11, 0, 0});
  child->SetParent(nullptr);
  ExpectNear(child->transform.position(), {1, 0, 0});
}

// The world stamp of a grandchild, and of an unrelated object beside it, after each change: it
// moves exactly when the grandchild's world pose may have, whoever on its chain changed.
TEST_F(TransformTest, WorldVersionMovesWhenTheTransformOrAnAncestorChanges) {
  struct Case {
    const char* name;
    std::function<void(GameObject& grandchild, GameObject& other)> change;
    bool moves;
  };
  const Case cases[] = {
      {"its local position",
       [](GameObject& g, GameObject&) {
         g.transform.SetLocalPosition({0, 1, 0});
       },
       true},
      {"its local rotation",
       [](GameObject& g, GameObject&) { g.transform.SetLocalRotation(Quaternion::Euler(0, 5, 0)); },
       true},
      {"its local scale",
       [](GameObject& g, GameObject&) {
         g.transform.SetLocalScale({3, 3, 3});
       },
       true},
      {"its world position",
       [](GameObject& g, GameObject&) {
         g.transform.SetPosition({4, 4, 4});
       },
       true},
      {"its world rotation",
       [](GameObject& g, GameObject&) { g.transform.SetRotation(Quaternion::Euler(1, 2, 3)); },
       true},
      {"a translation",
       [](GameObject& g, GameObject&) {
         g.transform.Translate({0, 0, 1});
       },
       true},
      {"a rotation",
       [](GameObject& g, GameObject&) {
         g.transform.Rotate({0, 10, 0});
       },
       true},
      {"its parent moved",
       [](GameObject& g, GameObject&) {
         g.parent()->transform.SetLocalPosition({9, 9, 9});
       },
       true},
      {"its grandparent turned",
       [](GameObject& g, GameObject&) {
         g.parent()->parent()->transform.SetLocalRotation(Quaternion::Euler(0, 45, 0));
       },
       true},
      {"its grandparent scaled",
       [](GameObject& g, GameObject&) {
         g.parent()->parent()->transform.SetLocalScale({1, 1, 1});
       },
       true},
      {"moved under the other object", [](GameObject& g, GameObject& o) { g.SetParent(&o); }, true},
      {"its parent moved under the other object",
       [](GameObject& g, GameObject& o) { g.parent()->SetParent(&o); }, true},
      {"moved to the root", [](GameObject& g, GameObject&) { g.SetParent(nullptr); }, true},
      {"its own position set again, which counts as a change",
       [](GameObject& g, GameObject&) {
         g.transform.SetLocalPosition(g.transform.localPosition());
       },
       true},
      {"the parent it has set again", [](GameObject& g, GameObject&) { g.SetParent(g.parent()); },
       false},
      {"the other object moved",
       [](GameObject&, GameObject& o) {
         o.transform.SetLocalPosition({-5, 0, 0});
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();  // a fresh world with its parent and child for each case
    // The other object is older than the grandchild, so a move under it must be seen for itself.
    GameObject* other = GameObject::Create("Other");
    GameObject* grandchild = GameObject::Create("Grandchild", child);
    grandchild->transform.SetLocalPosition({0, 0, 1});
    const uint64_t before = grandchild->transform.worldVersion();
    const uint64_t otherBefore = other->transform.worldVersion();
    const Vector3 placeBefore = grandchild->transform.position();
    c.change(*grandchild, *other);
    EXPECT_EQ(grandchild->transform.worldVersion() != before, c.moves);
    if (c.moves)
      EXPECT_EQ(other->transform.worldVersion(), otherBefore) << "the other object did not change";
    else
      ExpectNear(grandchild->transform.position(), placeBefore);
  }
}

TEST_F(TransformTest, LookAtPointsForwardAtTheTarget) {
  child->transform.LookAt({1, 2, 11});
  ExpectNear(child->transform.forward(), {0, 0, 1});
  parent->transform.LookAt({4, 6, 3});
  ExpectNear(parent->transform.forward(), Vector3{3, 4, 0}.Normalized());
}

struct EulerCase {
  Vector3 degrees;
  Vector3 axis;    // a vector to turn
  Vector3 turned;  // where the rotation puts it
};

void PrintTo(const EulerCase& c, std::ostream* os) {
  *os << "degrees="
      << "(" << c.degrees.x << ", " << c.degrees.y << ", " << c.degrees.z << ")"
      << ", axis="
      << "(" << c.axis.x << ", " << c.axis.y << ", " << c.axis.z << ")"
      << ", turned="
      << "(" << c.turned.x << ", " << c.turned.y << ", " << c.turned.z << ")";
}

class EulerTest : public ::testing::TestWithParam<EulerCase> {};

TEST_P(EulerTest, TurnsVectorsAsTheEditorShowsAndRoundTrips) {
  const auto& [degrees, axis, turned] = GetParam();
  Quaternion q = Quaternion::Euler(degrees);
  ExpectNear(q * axis, turned, "turning");
  ExpectSameRotation(Quaternion::Euler(q.EulerAngles()), q);
}

INSTANTIATE_TEST_SUITE_P(
    Angles, EulerTest,
    ::testing::Values(EulerCase{{0, 90, 0}, {0, 0, 1}, {1, 0, 0}},
                      EulerCase{{90, 0, 0}, {0, 0, 1}, {0, -1, 0}},
                      EulerCase{{0, 0, 90}, {1, 0, 0}, {0, 1, 0}},
                      // Z first, then X, then Y: roll right onto up, pitch leaves it, yaw too.
                      EulerCase{{0, 90, 90}, {1, 0, 0}, {0, 1, 0}},
                      // X then Y: pitch forward down, then yaw does not move "down".
                      EulerCase{{90, 90, 0}, {0, 0, 1}, {0, -1, 0}},
                      // Z then Y: roll leaves forward, yaw turns it right.
                      EulerCase{{0, 90, 45}, {0, 0, 1}, {1, 0, 0}},
                      // Straight down with yaw and roll: the read-back must still turn alike.
                      EulerCase{{90, 30, 20}, {0, 0, 0}, {0, 0, 0}},
                      EulerCase{{-90, 0, 45}, {0, 0, 0}, {0, 0, 0}},
                      EulerCase{{30, -45, 10}, {0, 0, 0}, {0, 0, 0}},
                      EulerCase{{-80, 170, -120}, {0, 0, 0}, {0, 0, 0}}));

TEST(EulerAngles, ReadBackInTheZeroTo360Range) {
  Vector3 e = Quaternion::Euler(-30, -45, -10).EulerAngles();
  ExpectNear(e, {330, 315, 350});
}

}  // namespace
}  // namespace enginetest
