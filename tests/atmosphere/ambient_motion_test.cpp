// Ambient motion: the scrolling clouds, drag-to-rotate with its snap back and cursor, the
// object facing its target and the per-frame wind turn.
#include <cmath>

#include "atmosphere/look_at.h"
#include "atmosphere/rotate_object.h"
#include "atmosphere/scroll_uv_clouds.h"
#include "atmosphere/wind_rot.h"
#include "platform/app/application.h"
#include "platform/input/input.h"
#include "platform/render/renderer.h"
#include "tests/platform/package_fixture.h"

namespace {

// Input and Cursor are static and outlive a single test, so this fixture puts them back; the tests
// may leave a button held down or the cursor locked.
class AmbientMotionTest : public packagetest::PackageTest {
 protected:
  // A mouse button still held after a drag test would make the next test's model start turning by
  // itself. The base fixture is torn down last, after the shared state is back to its defaults.
  void TearDown() override {
    Input::Reset();
    Cursor::lockState = CursorLockMode::None;
    Cursor::visible = true;
    PackageTest::TearDown();
  }
  // Frames of exactly one physics step, so each frame scrolls at its own time.
  static void Steps(int count) { Frames(count, 0.02); }
};

class CloudsTest : public AmbientMotionTest {
 protected:
  // The renderer is added before the clouds component, which looks for it on its own object. The
  // order matters: a renderer that comes after the first frames is not picked up.
  void SetUp() override {
    AmbientMotionTest::SetUp();
    GameObject* sky = GameObject::Create("Clouds");
    renderer = sky->AddComponent<MeshRenderer>();
    clouds = sky->AddComponent<ScrollUV_Clouds>();
  }
  // Reads the material that is really drawn. The shared material would be the wrong place to look,
  // since its offset stays at zero.
  Vector2 Offset() const { return renderer->drawnMaterial().mainTextureOffset; }

  MeshRenderer* renderer = nullptr;
  ScrollUV_Clouds* clouds = nullptr;
};

TEST_F(CloudsTest, TheOffsetIsGameTimeTimesTheSpeedsAndFreezesWhileSwitchedOff) {
  // 100 steps of 0.02 s make 2 s, and an offset of 0.5 then means a default speed of 0.25 a second
  // on both axes.
  Steps(100);  // 2 s
  EXPECT_NEAR(Offset().x, 0.5f, 1e-4);
  EXPECT_NEAR(Offset().y, 0.5f, 1e-4);
  // The trigger works as a switch: this call turns the scrolling off, and the same call further
  // down turns it on again.
  clouds->DoActivateTrigger();
  Steps(100);  // 4 s
  EXPECT_NEAR(Offset().x, 0.5f, 1e-4);
  EXPECT_NEAR(Offset().y, 0.5f, 1e-4);
  clouds->DoActivateTrigger();
  // 201 steps make 4.02 s, and 4.02 * 0.25 = 1.005. Going on from the frozen offset would give
  // only 0.505.
  Steps(1);
  // Back on, it jumps to where it would have been, not on from where it stopped.
  EXPECT_NEAR(Offset().x, 1.005f, 1e-4);
  EXPECT_NEAR(Offset().y, 1.005f, 1e-4);
}

TEST_F(CloudsTest, EachSpeedDrivesItsOwnAxis) {
  // The speeds differ in size and sign, so swapped axes or one speed used for both would fail.
  clouds->horizontalScrollSpeed = 0.1f;
  clouds->verticalScrollSpeed = -0.3f;
  Steps(50);  // 1 s
  EXPECT_NEAR(Offset().x, 0.1f, 1e-4);
  EXPECT_NEAR(Offset().y, -0.3f, 1e-4);
}

TEST_F(CloudsTest, ItScrollsItsOwnMaterialCopyAndLeavesTheSharedOneAlone) {
  auto shared = std::make_shared<Material>();
  renderer->sharedMaterial = shared;
  GameObject* neighbour = GameObject::Create("Other Clouds");
  auto* other = neighbour->AddComponent<MeshRenderer>();
  other->sharedMaterial = shared;
  Steps(10);
  EXPECT_GT(Offset().x, 0);
  EXPECT_EQ(shared->mainTextureOffset.x, 0);
  EXPECT_EQ(other->drawnMaterial().mainTextureOffset.x, 0);
}

TEST_F(AmbientMotionTest, CloudsWithoutARendererSwitchThemselvesOffForGood) {
  auto* clouds = GameObject::Create("Bare Sky")->AddComponent<ScrollUV_Clouds>();
  Steps(1);
  EXPECT_FALSE(clouds->enabled());
  EXPECT_FALSE(clouds->_myRenderer);
  // The renderer comes too late: the component has already disabled itself and does not search
  // again.
  clouds->gameObject()->AddComponent<MeshRenderer>();
  Steps(5);
  EXPECT_FALSE(clouds->enabled());
}

class RotateObjectTest : public AmbientMotionTest {
 protected:
  void SetUp() override {
    AmbientMotionTest::SetUp();
    model = GameObject::Create("Model");
    rotate = model->AddComponent<RotateObject>();
    // A round value for the sums below: a mouse axis of 1 over 0.01 s gives 1 * 6 * 0.01 = 0.06.
    rotate->Sensitivity = 6;
    Frames(1);
  }
  GameObject* model = nullptr;
  RotateObject* rotate = nullptr;
};

TEST_F(RotateObjectTest, DraggingTurnsAboutTheWorldAxesAndLocksAndHidesTheCursor) {
  Input::SetKey(KeyCode::Mouse0, true);
  Input::SetAxis("Mouse X", 1);
  Frames(1, 0.01);
  // x = 0, y = 1 * 6 * 0.01: a turn of about 2y radians about the world's vertical axis.
  const Quaternion turned = model->transform.rotation();
  EXPECT_TRUE(rotate->isRotating);
  EXPECT_NEAR(turned.x, 0, 1e-5);
  // The quaternion (0, y, 0, 1) has a half angle of atan(y), close to y when y is small, hence the
  // factor 2: 0.12 radians is about 6.9 degrees.
  EXPECT_NEAR(Quaternion::Angle(Quaternion::Identity(), turned), 2 * 0.06 * 180 / 3.14159265, 0.05);
  EXPECT_GT((turned * Vector3::forward()).x, 0);
  EXPECT_EQ(Cursor::lockState, CursorLockMode::Locked);
  EXPECT_FALSE(Cursor::visible);

  // Vertical movement tilts about the world x axis even after the turn.
  Input::SetAxis("Mouse X", 0);
  Input::SetAxis("Mouse Y", 1);
  Frames(1, 0.01);
  // Multiplying on the left applies the tilt about the world's axis; on the right it would tilt
  // about the axis of the turned model. The value is not of unit length, so the product is
  // normalised before it is compared.
  const Quaternion tilt{0.06f, 0, 0, 1};
  Quaternion expected = tilt * turned;
  const float length = std::sqrt(expected.x * expected.x + expected.y * expected.y +
                                 expected.z * expected.z + expected.w * expected.w);
  expected = {expected.x / length, expected.y / length, expected.z / length, expected.w / length};
  const Quaternion got = model->transform.rotation();
  EXPECT_NEAR(got.x, expected.x, 1e-5);
  EXPECT_NEAR(got.y, expected.y, 1e-5);
  EXPECT_NEAR(got.z, expected.z, 1e-5);
  EXPECT_NEAR(got.w, expected.w, 1e-5);
}

TEST_F(RotateObjectTest, HoldingStillKeepsTheRotationAndTheCursorLocked) {
  Input::SetKey(KeyCode::Mouse0, true);
  Input::SetAxis("Mouse X", 0.5f);
  Frames(3);
  const Quaternion held = model->transform.rotation();
  Input::SetAxis("Mouse X", 0);
  Frames(5);
  EXPECT_LT(Quaternion::Angle(model->transform.rotation(), held), 1e-3f);
  EXPECT_EQ(Cursor::lockState, CursorLockMode::Locked);
  EXPECT_FALSE(Cursor::visible);
}

TEST_F(RotateObjectTest, ReleasingSnapsBackAtOnceAndFreesAndShowsTheCursor) {
  Input::SetKey(KeyCode::Mouse0, true);
  Input::SetAxis("Mouse X", 1);
  Input::SetAxis("Mouse Y", -1);
  Frames(10);
  // Makes sure that the model really has turned, or the return to identity below would prove
  // nothing.
  ASSERT_GT(Quaternion::Angle(Quaternion::Identity(), model->transform.rotation()), 1);
  Input::SetKey(KeyCode::Mouse0, false);
  Frames(1);
  EXPECT_FALSE(rotate->isRotating);
  EXPECT_EQ(model->transform.rotation(), Quaternion::Identity());
  EXPECT_EQ(Cursor::lockState, CursorLockMode::None);
  EXPECT_TRUE(Cursor::visible);
}

TEST_F(RotateObjectTest, WhileNotDraggingItKeepsTheCursorFreeOverAnyOtherSetting) {
  model->transform.SetRotation(Quaternion::Euler(0, 45, 0));
  for (int frame = 0; frame < 3; ++frame) {
    // Locked and hidden again before every frame, so the test passes only if the component frees
    // the cursor each frame and not just once on release.
    Cursor::lockState = CursorLockMode::Locked;
    Cursor::visible = false;
    Frames(1);
    EXPECT_EQ(Cursor::lockState, CursorLockMode::None);
    EXPECT_TRUE(Cursor::visible);
  }
  // The 45 degrees set from outside are gone too: without a drag the rotation is put back to
  // identity, whoever changed it.
  EXPECT_EQ(model->transform.rotation(), Quaternion::Identity());
}

TEST_F(AmbientMotionTest, LookAtKeepsFacingTheTargetWithTheWorldUp) {
  GameObject* target = GameObject::Create("Player");
  GameObject* watcher = GameObject::Create("Watcher");
  watcher->transform.SetLocalPosition({0, 0, 0});
  watcher->AddComponent<lookAt>()->player = target;
  // The watcher sits at the origin, so the direction it must face is the place divided by its
  // length: (0, 5, -5) gives about (0, 0.707, -0.707).
  const Vector3 places[] = {{10, 0, 0}, {0, 5, -5}, {-3, 1, 4}};
  for (Vector3 place : places) {
    target->transform.SetLocalPosition(place);
    Frames(1);
    const Vector3 forward = watcher->transform.forward();
    const float length = std::sqrt(place.x * place.x + place.y * place.y + place.z * place.z);
    EXPECT_NEAR(forward.x, place.x / length, 1e-4);
    EXPECT_NEAR(forward.y, place.y / length, 1e-4);
    EXPECT_NEAR(forward.z, place.z / length, 1e-4);
    EXPECT_NEAR(watcher->transform.right().y, 0, 1e-4) << "no roll";
  }
}

TEST_F(AmbientMotionTest, LookAtWithoutATargetLeavesTheObjectAsItIs) {
  GameObject* watcher = GameObject::Create("Watcher");
  watcher->transform.SetLocalRotation(Quaternion::Euler(0, 30, 0));
  watcher->AddComponent<lookAt>();
  Frames(2);
  EXPECT_EQ(watcher->transform.localRotation(), Quaternion::Euler(0, 30, 0));
}

struct WindCase {
  double frameSeconds;
  int frames;
};

TEST_F(AmbientMotionTest, TheWindTurnsAFixedStepPerFrameSoThirtyFramesASecondTurnsHalfAsFast) {
  // Both cases last one second, but 60 frames turn 60 * 0.05 = 3 degrees and 30 frames only 1.5.
  for (WindCase c : {WindCase{1.0 / 60, 60}, WindCase{1.0 / 30, 30}}) {
    SCOPED_TRACE(c.frameSeconds);
    GameObject* vane = GameObject::Create("Vane");
    vane->AddComponent<wind_rot>();
    // One frame goes by before the start is read, so that just the counted frames lie between the
    // two readings.
    Frames(1, c.frameSeconds);
    const Quaternion start = vane->transform.localRotation();
    // One second of real time.
    Frames(c.frames, c.frameSeconds);
    const float degrees = Quaternion::Angle(start, vane->transform.localRotation());
    EXPECT_NEAR(degrees, 0.05f * c.frames, 1e-2);
    Destroy(vane);
    Frames(1);
  }
}

}  // namespace
