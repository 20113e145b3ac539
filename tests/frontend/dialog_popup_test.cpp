// The dialog popup: it opens with its texts and a grow tween, closes on OK with the button
// sound and a shrink tween, and is gone ScaleSpeed seconds later.
#include <gtest/gtest.h>

#include "../core/game_fixture.h"
#include "core/game_clips.h"
#include "frontend/dialoug_popup_handler.h"
#include "platform/audio/audio_system.h"
#include "platform/tween/tween.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

namespace gametest {
namespace {

// Opens the popup from its template and follows the panel's scale as simulated time advances. Open
// creates and fills a dialog, which then waits until OkBtn is clicked, shrinks and destroys
// itself. The raw popup pointer dies with it, so tests that watch the end hold a Ref to the root
// beforehand. The fixture adds a sound manager because OK plays its button sound.
class DialogPopupTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    sound = MakeSoundManager();
  }
  static DialougPopupHandler* Open(const std::string& heading, const std::string& message) {
    GameObject* root = Resources::Instantiate("Dialoug Popup");
    auto* popup = root->GetComponent<DialougPopupHandler>();
    popup->DialougPopInit(heading, message);
    return popup;
  }
  // Reads x alone, on the understanding that the panel scales evenly.
  static float PanelScale(DialougPopupHandler* popup) {
    return popup->DialougRef->transform.localScale().x;
  }
  SoundManager* sound = nullptr;
};

TEST_F(DialogPopupTest, TheTemplateGrowsThePanelFromNothingToFullSizeOverScaleSpeed) {
  DialougPopupHandler* popup = Open("Level Objective", "Reach the camp");
  ASSERT_TRUE(popup->DialougRef);
  // No frame has run yet, so the panel is at zero from the start and never flashes at full size.
  EXPECT_EQ(PanelScale(popup), 0.0f);
  EXPECT_TRUE(Tween::IsRunning(popup->DialougRef.get(), TweenKind::Scale));
  EXPECT_EQ(popup->HeadingText->text, "Level Objective");
  EXPECT_EQ(popup->MessageText->text, "Reach the camp");

  // Quartic ease-out: most of the growth comes early.
  RunFor(popup->ScaleSpeed / 2);
  // Quartic ease-out stands at 1 - 0.5^4 = 0.9375 halfway through; linear growth would be at 0.5
  // and fail.
  EXPECT_GT(PanelScale(popup), 0.85f);
  EXPECT_LT(PanelScale(popup), 1.0f);
  // The extra 0.05 seconds carries the clock past the end of the tween, wherever the frame
  // boundaries fall.
  RunFor(popup->ScaleSpeed / 2 + 0.05);
  EXPECT_FLOAT_EQ(PanelScale(popup), 1.0f);
  EXPECT_TRUE(popup->gameObject()->activeSelf()) << "an open dialog waits for OK";
  RunFor(10.0);
  EXPECT_TRUE(popup->gameObject()->activeSelf());
}

TEST_F(DialogPopupTest, OkPlaysTheClickShrinksThePanelAndTheDialogIsGoneAfterScaleSpeed) {
  DialougPopupHandler* popup =
      Open("Not Enough Coins", "You do not have enough coins to buy this product.");
  Ref<GameObject> root = popup->gameObject();
  Ref<GameObject> panel = popup->DialougRef;
  // Copied now because the popup is gone by the time the last wait needs a margin after it.
  const double scaleSpeed = popup->ScaleSpeed;
  // Lets the growth finish, so that the shrink starts from full size.
  RunFor(scaleSpeed + 0.1);

  ASSERT_EQ(popup->OkBtn->Click(), Status());
  EXPECT_TRUE(sound->ButtonAudioSource->isPlaying());
  RunFor(scaleSpeed / 2);
  ASSERT_TRUE(root);
  // The same easing run downwards leaves 1 - 0.9375 = 0.0625 at the halfway point, well below 0.15
  // but not yet zero.
  EXPECT_LT(PanelScale(popup), 0.15f);
  EXPECT_GT(PanelScale(popup), 0.0f);
  EXPECT_TRUE(root->activeSelf());

  // The two additional frames leave room for the deactivation and for the destruction that follows
  // it.
  RunFor(scaleSpeed / 2 + 2 * kFrame);
  EXPECT_FALSE(root) << "deactivated, then destroyed";
  EXPECT_FALSE(panel);
}

TEST_F(DialogPopupTest, TwoOpenDialogsCloseEachOnItsOwnOk) {
  DialougPopupHandler* first = Open("One", "first");
  DialougPopupHandler* second = Open("Two", "second");
  Ref<GameObject> firstRoot = first->gameObject();
  Ref<GameObject> secondRoot = second->gameObject();
  RunFor(1.0);
  // Closes the later dialog first, so a close that acted on the first or on both would show.
  ASSERT_EQ(second->OkBtn->Click(), Status());
  RunFor(second->ScaleSpeed + 0.1);
  EXPECT_TRUE(firstRoot);
  EXPECT_FALSE(secondRoot);
  EXPECT_FLOAT_EQ(PanelScale(first), 1.0f);
  ASSERT_EQ(first->OkBtn->Click(), Status());
  RunFor(first->ScaleSpeed + 0.1);
  EXPECT_FALSE(firstRoot);
}

TEST_F(DialogPopupTest, OkBeforeTheGrowEndsTakesOverWithTheShrink) {
  DialougPopupHandler* popup = Open("Quick", "tap");
  Ref<GameObject> root = popup->gameObject();
  // Three frames leave the grow tween unfinished; the shrink must replace it, or the two would
  // compete for the panel's scale.
  Frames(3);
  ASSERT_EQ(popup->OkBtn->Click(), Status());
  RunFor(popup->ScaleSpeed + 0.1);
  EXPECT_FALSE(root);
}

TEST_F(DialogPopupTest, TheShrinkCountsScaledTime) {
  DialougPopupHandler* popup = Open("Paused", "frozen game");
  Ref<GameObject> root = popup->gameObject();
  RunFor(1.0);
  ASSERT_EQ(popup->OkBtn->Click(), Status());
  // With scaled time stopped, five seconds of running move neither the shrink nor the removal, and
  // the panel stays at 1.
  Time::timeScale = 0;
  RunFor(5.0);
  EXPECT_TRUE(root);
  EXPECT_FLOAT_EQ(PanelScale(popup), 1.0f);
  // The pending close resumes and still needs its full ScaleSpeed, as none of it was used up
  // during the pause.
  Time::timeScale = 1;
  RunFor(popup->ScaleSpeed + 0.1);
  EXPECT_FALSE(root);
}

}  // namespace
}  // namespace gametest
