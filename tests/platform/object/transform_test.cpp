// Transforms through parents: world position and rotation under a rotated, scaled parent, world
// setters, re-parenting keeping the local values, and the Euler convention (Z, then X, then Y).
#include "platform/object/transform.h"

#include <gtest/gtest.h>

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
    parent->transform.localPosition = {1, 2, 3};
    parent->transform.localRotation = Quaternion::Euler(0, 90, 0);
    parent->transform.localScale = {2, 2, 2};
    child = GameObject::Create("Child", parent);
    child->transform.localPosition = {1, 0, 0};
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
  child->transform.localRotation = Quaternion::Euler(90, 0, 0);
  GameObject* grandchild = GameObject::Create("Grandchild", child);
  grandchild->transform.localPosition = {0, 0, 1};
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
  other->transform.localPosition = {10, 0, 0};
  child->SetParent(other);
  ExpectNear(child->transform.localPosition, {1, 0, 0});
  ExpectNear(child->transform.position(), {11, 0, 0});
  child->SetParent(nullptr);
  ExpectNear(child->transform.position(), {1, 0, 0});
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
