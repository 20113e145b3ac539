// The first-person view and the cursor: locked while the player plays and nothing covers the
// view, freed by a cover, by Esc and by death; a click on the view locks it again and never
// reaches the game as a shot.
#include "platform/packages/first_person/first_person_view.h"

#include "platform/app/application.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "tests/platform/packages/first_person/first_person_fixture.h"
#include "tests/support/ui_canvas.h"

namespace fpstest {
namespace {

class FirstPersonViewTest : public FirstPersonTest {
 protected:
  void SetUp() override {
    FirstPersonTest::SetUp();
    Floor();
    player = SpawnPlayer();
    view = Layer("View", 8)->AddComponent<FirstPersonView>();
    Frames(1);
  }
  void TearDown() override {
    Cursor::lockState = CursorLockMode::None;
    FirstPersonTest::TearDown();
  }

  static GameObject* Layer(const char* name, int order) {
    return testsupport::FullScreenCanvas(name, order);
  }
  static bool Locked() { return Cursor::lockState == CursorLockMode::Locked; }

  FPSPlayer* player = nullptr;
  FirstPersonView* view = nullptr;
};

TEST_F(FirstPersonViewTest, LocksInPlayAndFreesUnderACoverAndAgainWhenItGoes) {
  EXPECT_TRUE(Locked());
  EXPECT_FALSE(Cursor::visible);
  GameObject* pause = Layer("Pause", 10);
  pause->AddComponent<Image>()->color = {0, 0, 0, 0.6f};
  Frames(1);
  EXPECT_FALSE(Locked());
  EXPECT_TRUE(Cursor::visible);
  pause->SetActive(false);
  Frames(1);
  EXPECT_TRUE(Locked());
}

TEST_F(FirstPersonViewTest, EscFreesTheCursorAndAClickOnTheViewLocksItWithoutFiring) {
  Input::SetKey(KeyCode::Escape, true);
  Frames(1);
  Input::SetKey(KeyCode::Escape, false);
  Frames(1);
  EXPECT_FALSE(Locked());
  EXPECT_TRUE(view->InPlay());
  PointerDispatch::Down({640, 360});
  Frames(1);
  EXPECT_FALSE(Input::GetButton("Fire1")) << "the click that locks is no shot";
  EXPECT_TRUE(Locked());
  PointerDispatch::Up();
}

TEST_F(FirstPersonViewTest, DeathAndADisabledWalkerFreeTheCursor) {
  player->walker->inputEnabled = false;
  Frames(1);
  EXPECT_FALSE(Locked());
  player->walker->inputEnabled = true;
  Frames(1);
  EXPECT_TRUE(Locked());
  player->Kill();
  Frames(1);
  EXPECT_FALSE(Locked());
}

TEST_F(FirstPersonViewTest, LeavingPlayFreesTheCursorItLocked) {
  view->gameObject()->SetActive(false);
  EXPECT_FALSE(Locked());
  // What the view did not lock it leaves alone (the character turntable locks it itself).
  Cursor::lockState = CursorLockMode::Locked;
  Frames(1);
  EXPECT_TRUE(Locked());
}

}  // namespace
}  // namespace fpstest
