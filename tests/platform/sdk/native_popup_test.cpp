/*
 * Exercises a static stack of popups: Show pushes one, while Press and Dismiss act on the topmost
 * and close it. Callbacks append a word to a list, so a test can tell which ran and in what order.
 * Misuse comes back as a Status whose text is compared in full.
 */
#include "platform/packages/native_popup.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using ::testing::ElementsAre;

namespace {

// The stack is static and outlives a test, so it is cleared on both sides. Clearing afterwards
// also drops callbacks that hold a pointer to this fixture.
class NativePopupTest : public ::testing::Test {
 protected:
  void SetUp() override { NativePopup::Clear(); }
  void TearDown() override { NativePopup::Clear(); }
  // Copies the word into the callback, which may run long after the argument is gone.
  std::function<void()> Note(std::string what) {
    return [this, what] { calls.push_back(what); };
  }
  void ShowExit() {
    NativePopup::Show("Exit Game", "Do you really want to exit this game?",
                      {{"Yes", Note("yes")}, {"No", Note("no")}});
  }
  std::vector<std::string> calls;
};

TEST_F(NativePopupTest, PopupsStackAndTheTopmostIsTheNewest) {
  EXPECT_EQ(NativePopup::Top(), nullptr);
  ShowExit();
  NativePopup::Show("Rate Us", "Did you like our game? Then rate our game.",
                    {{"Sure", Note("sure")}}, Note("dismissed"));
  EXPECT_EQ(NativePopup::Count(), 2u);
  ASSERT_NE(NativePopup::Top(), nullptr);
  EXPECT_EQ(NativePopup::Top()->title, "Rate Us");
  EXPECT_EQ(NativePopup::Top()->message, "Did you like our game? Then rate our game.");
}

TEST_F(NativePopupTest, PressingRunsThatActionOnlyAndClosesTheTopmost) {
  ShowExit();
  NativePopup::Show("Terms and Conditions", "text", {{"Ok", Note("ok")}});
  ASSERT_EQ(NativePopup::Press("Ok"), Status());
  EXPECT_THAT(calls, ElementsAre("ok"));
  // Closing the newer popup uncovers the older one, whose actions then become the ones that can be
  // pressed.
  ASSERT_EQ(NativePopup::Count(), 1u);
  EXPECT_EQ(NativePopup::Top()->title, "Exit Game");
  ASSERT_EQ(NativePopup::Press("No"), Status());
  EXPECT_THAT(calls, ElementsAre("ok", "no"));
  EXPECT_EQ(NativePopup::Count(), 0u);
}

TEST_F(NativePopupTest, DismissRunsTheDismissCallbackIfAnyAndCloses) {
  ShowExit();  // no dismiss callback
  NativePopup::Show("Rate Us", "m", {{"Sure", Note("sure")}}, Note("dismissed"));
  ASSERT_EQ(NativePopup::Dismiss(), Status());
  // The second call reaches the exit popup, which has no dismiss callback; it closes all the same
  // and adds no entry.
  ASSERT_EQ(NativePopup::Dismiss(), Status());
  EXPECT_THAT(calls, ElementsAre("dismissed"));
  EXPECT_EQ(NativePopup::Count(), 0u);
}

TEST_F(NativePopupTest, AnActionMayOpenTheNextPopup) {
  NativePopup::Show("First", "m", {{"Next", [] { NativePopup::Show("Second", "m", {}); }}});
  ASSERT_EQ(NativePopup::Press("Next"), Status());
  // One popup remains and it is the new one, so pressing closed the popup that owned the action
  // and not whichever was on top afterwards.
  ASSERT_EQ(NativePopup::Count(), 1u);
  EXPECT_EQ(NativePopup::Top()->title, "Second");
}

TEST_F(NativePopupTest, AnActionWithoutCallbackStillCloses) {
  NativePopup::Show("Request Timed Out", "m", {{"Ok", nullptr}});
  ASSERT_EQ(NativePopup::Press("Ok"), Status());
  EXPECT_EQ(NativePopup::Count(), 0u);
}

TEST_F(NativePopupTest, MistakesAreErrorsThatLeaveThePopupOpen) {
  EXPECT_EQ(NativePopup::Press("Ok").Message(), "no native popup is open to press \"Ok\"");
  EXPECT_EQ(NativePopup::Dismiss().Message(), "no native popup is open to dismiss");
  ShowExit();
  EXPECT_EQ(NativePopup::Press("Maybe").Message(),
            "popup \"Exit Game\" has no action \"Maybe\" (actions: \"Yes\", \"No\")");
  // Action labels are matched with case, so "yes" does not find "Yes".
  EXPECT_EQ(NativePopup::Press("yes").Message(),
            "popup \"Exit Game\" has no action \"yes\" (actions: \"Yes\", \"No\")");
  EXPECT_EQ(NativePopup::Count(), 1u);
  EXPECT_TRUE(calls.empty());
}

TEST_F(NativePopupTest, AFailingCallbackPassesToTheCallerWithThePopupClosed) {
  NativePopup::Show("Boom", "m", {{"Go", [] { throw std::runtime_error("broken"); }}});
  // The exception travels through Press to the caller, yet the popup is gone, so a broken action
  // cannot be pressed again.
  EXPECT_THROW((void)NativePopup::Press("Go"), std::runtime_error);
  EXPECT_EQ(NativePopup::Count(), 0u);
}

}  // namespace
