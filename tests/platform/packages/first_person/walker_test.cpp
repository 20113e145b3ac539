// Walking, looking, jumping and gravity of the "FPS Player" template on level boxes.
#include <cmath>

#include "tests/platform/packages/first_person/first_person_fixture.h"
#include "tests/support/print.h"

namespace fpstest {
namespace {

// The walker is driven through input axes and keys, and after some frames the feet, speeds and
// angles are compared with values worked out from the walker's own fields, so most checks hold
// when those fields are tuned. An axis or key keeps its value until it is set again and acts on
// every frame in between. Tests that need a single press or turn therefore reset it after one
// frame. Tolerances cover the steps of whole frames. The last group sets the game's hooks, which
// stop input and simulation separately.
class WalkerTest : public FirstPersonTest {
 protected:
  void SetUp() override {
    FirstPersonTest::SetUp();
    Floor();
    player = SpawnPlayer();
    walker = player->walker.get();
  }
  Vector3 Feet() const { return player->transform().position(); }

  FPSPlayer* player = nullptr;
  FPSWalker* walker = nullptr;
};

struct WalkCase {
  const char* name;
  const char* axisX;
  float x;
  const char* axisY;
  float y;
  float yaw;
  Vector3 direction;  // unit direction expected in the world
};

void PrintTo(const WalkCase& c, std::ostream* os) {
  *os << c.name;
}

class WalkDirection : public WalkerTest, public ::testing::WithParamInterface<WalkCase> {};

TEST_P(WalkDirection, MovesAlongTheInputAtWalkSpeedForOneSecond) {
  const WalkCase& c = GetParam();
  walker->LookTo(c.yaw, 0);
  Input::SetAxis(c.axisX, c.x);
  Input::SetAxis(c.axisY, c.y);
  Vector3 start = Feet();
  RunFor(1.0);
  Vector3 moved = Feet() - start;
  moved.y = 0;
  // One second at walkSpeed, scaled below by the direction. Its length carries the stick's
  // deflection, so "stick half left" with -0.5 must cover half the distance.
  float distance = walker->walkSpeed * 1.0f;
  EXPECT_NEAR(moved.x, c.direction.x * distance, 0.08f) << c.name;
  EXPECT_NEAR(moved.z, c.direction.z * distance, 0.08f) << c.name;
  EXPECT_TRUE(walker->grounded());
}

// Input of (1, 1) has length 1.414; shortened to 1, each part is the root of 0.5, about 0.707.
const float kDiagonal = std::sqrt(0.5f);
INSTANTIATE_TEST_SUITE_P(
    Inputs, WalkDirection,
    ::testing::Values(
        WalkCase{"keys forward", "Horizontal", 0, "Vertical", 1, 0, {0, 0, 1}},
        WalkCase{"keys back", "Horizontal", 0, "Vertical", -1, 0, {0, 0, -1}},
        WalkCase{"keys right", "Horizontal", 1, "Vertical", 0, 0, {1, 0, 0}},
        WalkCase{"stick forward", "Stick X", 0, "Stick Y", 1, 0, {0, 0, 1}},
        WalkCase{"stick half left", "Stick X", -0.5f, "Stick Y", 0, 0, {-0.5f, 0, 0}},
        // A full diagonal is no faster than straight ahead.
        WalkCase{"stick diagonal", "Stick X", 1, "Stick Y", 1, 0, {kDiagonal, 0, kDiagonal}},
        WalkCase{"forward while facing east", "Horizontal", 0, "Vertical", 1, 90, {1, 0, 0}},
        WalkCase{"forward while facing south", "Horizontal", 0, "Vertical", 1, 180, {0, 0, -1}}),
    [](const auto& info) {
      std::string name = info.param.name;
      // Anything GoogleTest would refuse in a name becomes an underscore. The cast is needed
      // because std::isalnum is undefined for negative values, which a plain char may hold.
      for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return name;
    });

TEST_F(WalkerTest, RunButtonUsesRunSpeed) {
  Input::SetAxis("Vertical", 1);
  Input::SetKey(KeyCode::LeftShift, true);
  Vector3 start = Feet();
  RunFor(1.0);
  // Over one second the distance in metres equals the speed, so the field is compared directly.
  EXPECT_NEAR((Feet() - start).z, walker->runSpeed, 0.1f);
}

TEST_F(WalkerTest, StopsAtAWallAndSlidesAlongIt) {
  // Wall face at z = 3; the capsule's radius keeps the feet short of it.
  Box("Wall", {0, 1, 3.5f}, {20, 2, 1});
  Input::SetAxis("Vertical", 1);
  RunFor(2.0);
  float radius = player->GetComponent<CharacterController>()->radius;
  EXPECT_NEAR(Feet().z, 3 - radius, 0.05f);

  // Vertical is still 1, so the player now pushes into the wall at 45 degrees. The part along the
  // wall must survive while z stays at the point of contact.
  Input::SetAxis("Horizontal", 1);
  float xBefore = Feet().x;
  RunFor(0.5);
  EXPECT_GT(Feet().x - xBefore, 1.0f) << "pushing into the wall at an angle slides along it";
  EXPECT_NEAR(Feet().z, 3 - radius, 0.05f);
}

TEST_F(WalkerTest, NoInputStandsStill) {
  Vector3 start = Feet();
  RunFor(1.0);
  EXPECT_NEAR(Vector3::Distance(Feet(), start), 0, 1e-3f);
}

TEST_F(WalkerTest, FallsUnderGravityAndLandsOnTheFloor) {
  player->transform().SetPosition({0, 10, 0});
  RunFor(0.5);
  // Half a second of free fall at 20 m/s² drops 2.5 m, give or take a frame.
  EXPECT_NEAR(Feet().y, 10 - 0.5f * walker->gravity * 0.25f, 0.2f);
  EXPECT_FALSE(walker->grounded());
  EXPECT_LT(walker->verticalSpeed(), 0);

  // Free fall over 10 m at 20 m/s² takes 1 s, so 2 s in total leave time to land and settle.
  RunFor(1.5);
  EXPECT_NEAR(Feet().y, 0, 0.03f);
  EXPECT_TRUE(walker->grounded());
  // Landing ends the fall: the speed does not keep growing while standing.
  EXPECT_GT(walker->verticalSpeed(), -2);
}

TEST_F(WalkerTest, LandsOnTopOfABoxInsteadOfThroughIt) {
  Box("Crate", {0, 1, 0}, {2, 2, 2});
  // The crate was put where the player stands, so the move comes before any frame runs. Its top is
  // at y = 2; falling through it would end at 0.
  player->transform().SetPosition({0, 6, 0});
  RunFor(2.0);
  EXPECT_NEAR(Feet().y, 2, 0.03f);
  EXPECT_TRUE(walker->grounded());
}

TEST_F(WalkerTest, JumpRisesToTheHeightItsSpeedGivesAndComesBack) {
  Input::SetKey(KeyCode::Space, true);
  Frames(1);
  // Letting go after one frame must not cut the jump short, since the peak is compared with the
  // full height.
  Input::SetKey(KeyCode::Space, false);
  float peak = 0;
  for (int i = 0; i < 90; ++i) {
    Frames(1);
    peak = std::max(peak, Feet().y);
  }
  // Upward speed v is used up by gravity g at the height v² / (2g). Moving in frame steps misses
  // this slightly, hence the tolerance.
  float expected = walker->jumpSpeed * walker->jumpSpeed / (2 * walker->gravity);
  EXPECT_NEAR(peak, expected, 0.1f);
  EXPECT_NEAR(Feet().y, 0, 0.03f);
  EXPECT_TRUE(walker->grounded());
}

TEST_F(WalkerTest, JumpInTheAirDoesNothing) {
  player->transform().SetPosition({0, 5, 0});
  // Ten frames build up a falling speed to compare with. Falling speed is negative, so a lower
  // value after the press means that gravity went on and no jump was added.
  Frames(10);
  float speedBefore = walker->verticalSpeed();
  Input::SetKey(KeyCode::Space, true);
  Frames(1);
  Input::SetKey(KeyCode::Space, false);
  EXPECT_LT(walker->verticalSpeed(), speedBefore) << "still falling, no boost";
}

TEST_F(WalkerTest, HoldingJumpJumpsOnceNotAgainOnLanding) {
  Input::SetKey(KeyCode::Space, true);
  float peak = 0;
  int takeOffs = 0;
  bool wasGrounded = true;
  for (int i = 0; i < 120; ++i) {
    Frames(1);
    // Counts each change from standing to airborne. The key stays down throughout, so a second
    // jump on landing would make it 2.
    if (wasGrounded && !walker->grounded()) ++takeOffs;
    wasGrounded = walker->grounded();
    peak = std::max(peak, Feet().y);
  }
  EXPECT_EQ(takeOffs, 1);
  // Makes sure the one take-off was a real jump and not a brief loss of contact with the floor.
  EXPECT_GT(peak, 0.3f);
}

struct LookCase {
  float mouseY;
  float expectedPitch;
};

void PrintTo(const LookCase& c, std::ostream* os) {
  *os << "mouseY=" << testsupport::Printed(c.mouseY)
      << ", expectedPitch=" << testsupport::Printed(c.expectedPitch);
}

class LookPitch : public WalkerTest, public ::testing::WithParamInterface<LookCase> {};

// A mouse value of 5 turns by 10 degrees, while 100 asks for 200 and is held at 80. Both the
// walker's own pitch and the angle of the head object are checked, since either could be right
// without the other.
TEST_P(LookPitch, PitchFollowsTheMouseWithinTheLimits) {
  Input::SetAxis("Mouse Y", GetParam().mouseY);
  Frames(1);
  EXPECT_NEAR(walker->pitch(), GetParam().expectedPitch, 1e-3f);
  Vector3 headAngles = walker->head->transform.localEulerAngles();
  // Euler angles read from 0 to 360, so 10 degrees up appears as 350; taking off 360 gives the -10
  // that pitch() reports.
  float shown = headAngles.x > 180 ? headAngles.x - 360 : headAngles.x;
  EXPECT_NEAR(shown, GetParam().expectedPitch, 0.05f);
}

// lookSpeed is 2 degrees per unit; mouse up (positive) looks up (negative pitch).
INSTANTIATE_TEST_SUITE_P(Mouse, LookPitch,
                         ::testing::Values(LookCase{5, -10}, LookCase{-5, 10}, LookCase{100, -80},
                                           LookCase{-100, 80}));

TEST_F(WalkerTest, PitchStaysAtTheLimitWhileTheMouseKeepsPushing) {
  // Each frame asks for 60 degrees more, 1200 in all, so the limit is met early and then pushed
  // against.
  Input::SetAxis("Mouse Y", -30);
  Frames(20);
  EXPECT_FLOAT_EQ(walker->pitch(), walker->maxPitch);
  // Asks for 10 degrees back. If the excess had been stored, the pitch would still stand at the
  // limit after this frame.
  Input::SetAxis("Mouse Y", 5);
  Frames(1);
  EXPECT_NEAR(walker->pitch(), walker->maxPitch - 10, 1e-3f) << "comes back at once, no wind-up";
}

TEST_F(WalkerTest, MouseXTurnsTheBodyAndWalkingFollowsTheNewFacing) {
  Input::SetAxis("Mouse X", 45);  // 90 degrees in one frame
  Frames(1);
  // Without this the player would turn another 90 degrees on every frame of the walk.
  Input::SetAxis("Mouse X", 0);
  EXPECT_NEAR(walker->yaw(), 90, 1e-3f);
  Input::SetAxis("Vertical", 1);
  Vector3 start = Feet();
  RunFor(0.5);
  Vector3 moved = Feet() - start;
  EXPECT_NEAR(moved.x, walker->walkSpeed * 0.5f, 0.08f);
  EXPECT_NEAR(moved.z, 0, 0.02f);
}

TEST_F(WalkerTest, TurnSetFromOutsideIsKept) {
  // Written to the transform and not through LookTo, so the walker must take this heading up
  // instead of restoring one of its own. At -90 degrees forward is -x.
  player->transform().SetEulerAngles({0, -90, 0});
  Input::SetAxis("Vertical", 1);
  Vector3 start = Feet();
  RunFor(0.5);
  EXPECT_NEAR((Feet() - start).x, -walker->walkSpeed * 0.5f, 0.08f);
}

TEST_F(WalkerTest, DeadPlayerIgnoresInputButStillFalls) {
  player->transform().SetPosition({0, 3, 0});
  player->Kill();
  Input::SetAxis("Vertical", 1);
  Input::SetAxis("Mouse Y", 10);
  // Long enough to land: 3 m of free fall at 20 m/s² takes about 0.55 s. The position and pitch
  // checks then show that the axes set above had no effect.
  RunFor(1.5);
  EXPECT_NEAR(Feet().x, 0, 1e-3f);
  EXPECT_NEAR(Feet().z, 0, 1e-3f);
  EXPECT_FLOAT_EQ(walker->pitch(), 0);
  EXPECT_NEAR(Feet().y, 0, 0.03f);
}

}  // namespace
}  // namespace fpstest

namespace fpstest {
namespace {

TEST_F(WalkerTest, FallingNeverGetsFasterThanTheFallSpeedLimit) {
  // The floor is 200 m wide and ends at x = 100.
  player->transform().SetPosition({500, 0, 0});  // off the floor, nothing below
  RunFor(10);
  EXPECT_FLOAT_EQ(walker->verticalSpeed(), -walker->maxFallSpeed);
  const float before = Feet().y;
  RunFor(1);
  // The check above reads the reported speed; this one measures the real drop, which at a constant
  // limit equals that speed over one second.
  EXPECT_NEAR(before - Feet().y, walker->maxFallSpeed, 0.1f);
}

// The game's hooks: without input only the input stops; without simulation the body stands.
struct GateCase {
  bool takesInput;
  bool simulated;
  // Stands for turning as well as moving: the test compares both the distance covered and the yaw
  // with it.
  bool walks;
  bool falls;
};

void PrintTo(const GateCase& c, std::ostream* os) {
  *os << "takesInput=" << testsupport::Printed(c.takesInput)
      << ", simulated=" << testsupport::Printed(c.simulated)
      << ", walks=" << testsupport::Printed(c.walks) << ", falls=" << testsupport::Printed(c.falls);
}

class WalkerGate : public WalkerTest, public ::testing::WithParamInterface<GateCase> {};

TEST_P(WalkerGate, FollowsTheGamesHooks) {
  const GateCase& c = GetParam();
  // The case is captured by value, so the hooks do not depend on this function's locals and stay
  // valid until TearDown clears them.
  FirstPersonHooks::takesInput = [c] { return c.takesInput; };
  FirstPersonHooks::simulated = [c] { return c.simulated; };
  // Starting 2 m up separates the outcomes: a simulated player ends on the floor, below 1, and one
  // that is not simulated stays at 2.
  player->transform().SetPosition({0, 2, 0});
  Input::SetAxis("Vertical", 1);
  Input::SetAxis("Mouse X", 5);
  Input::SetKey(KeyCode::Alpha2, true);
  RunFor(1);
  EXPECT_EQ(std::hypot(Feet().x, Feet().z) > 0.5f, c.walks);
  EXPECT_EQ(walker->yaw() != 0, c.walks);
  EXPECT_EQ(Feet().y < 1, c.falls);
  // Weapon choice depends on takesInput alone. In the third case the body stands still, yet the
  // key must still select weapon 1.
  EXPECT_EQ(player->weapons->currentWeapon() == 1, c.takesInput);
}

INSTANTIATE_TEST_SUITE_P(Hooks, WalkerGate,
                         ::testing::Values(GateCase{true, true, true, true},
                                           GateCase{false, true, false, true},
                                           GateCase{true, false, false, false},
                                           GateCase{false, false, false, false}));

}  // namespace
}  // namespace fpstest
