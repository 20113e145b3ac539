// The main menu: navigation to every screen and back with the right game state, the thank-you
// popup, the indicator cycle, the rate/more-apps fold-out and the back key's exit dialog.
#include <gtest/gtest.h>

#include "main_scene_fixture.h"
#include "platform/input/input.h"
#include "platform/packages/native_popup.h"
#include "platform/reflect/class_info.h"
#include "platform/tween/ease.h"
#include "platform/ui/animator.h"
#include "tests/support/print.h"

namespace {

// Drives the main menu through a real launch: tests press buttons by object path, run frames, and
// compare the active panels with the game state and the static flags. LaunchToMenu waits for the
// loading overlay to go, while plain Launch is enough for what already works behind it. Starting
// gameplay destroys the menu canvas and DisplayMainMenu brings a new one, so MainMenu() reads the
// static handler anew on each call instead of keeping a reference.
class MainMenuTest : public MainSceneFixture {
 protected:
  static MainMenuUIHandler& MainMenu() { return *MainMenuUIHandler::mainMenuUIHandler; }
  // The key is held for one frame and released for another, so a later press counts as a new one
  // and not as a key still held.
  void PressBack() {
    Input::SetKey(KeyCode::Escape, true);
    Frames(1);
    Input::SetKey(KeyCode::Escape, false);
    Frames(1);
  }
};

// One menu entry: the button's name under Main Menu, the root panel it opens, and the state that
// goes with that panel.
struct Screen {
  const char* button;
  const char* panel;
  GameState state;
};

void PrintTo(const Screen& c, std::ostream* os) {
  *os << "button=" << testsupport::Printed(c.button) << ", panel=" << testsupport::Printed(c.panel)
      << ", state=" << testsupport::Printed(c.state);
}

class MainMenuNavigationTest : public MainMenuTest, public ::testing::WithParamInterface<Screen> {};

TEST_P(MainMenuNavigationTest, ButtonOpensItsScreenAndTheScreensBackButtonReturns) {
  LaunchToMenu();
  const Screen& screen = GetParam();
  Click(std::string("Main Menu/") + screen.button);
  EXPECT_TRUE(Active(screen.panel));
  EXPECT_FALSE(Active("Main Menu"));
  EXPECT_EQ(State(), screen.state);
  EXPECT_EQ(GameManager::gameManager->PreviousState, GameState::MainMenu);

  Frames(1);
  Click(std::string(screen.panel) + "/BackBtn");
  EXPECT_TRUE(Active("Main Menu"));
  EXPECT_FALSE(Active(screen.panel));
  EXPECT_EQ(State(), GameState::MainMenu);
  EXPECT_EQ(GameManager::gameManager->PreviousState, screen.state);
}

// The button name becomes the test's suffix, so it must be unique in the table and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Screens, MainMenuNavigationTest,
    ::testing::Values(Screen{"PlayBtn", "Mode Selection", GameState::LevelSelection},
                      Screen{"SettingsBtn", "Settings", GameState::GameSettings},
                      Screen{"ShopBtn", "Shop", GameState::Shop},
                      Screen{"CharacterSelectionBtn", "Character Selection",
                             GameState::CharacterSelection}),
    [](const auto& info) { return std::string(info.param.button); });

TEST_F(MainMenuTest, PlayButtonShowsTheEnvironmentWhichStaysAfterGoingBack) {
  LaunchToMenu();
  // Active fails the test when the path is not found, so this also shows that the object exists
  // while hidden.
  EXPECT_FALSE(Active("Environment"));
  Click("Main Menu/PlayBtn");
  EXPECT_TRUE(Active("Environment"));
  Frames(1);
  Click("Mode Selection/BackBtn");
  EXPECT_TRUE(Active("Environment"));
}

TEST_F(MainMenuTest, CreationFindsTheSiblingPanelsAndHandsTheLevelButtonsToTheMenuHandler) {
  Launch();
  EXPECT_EQ(MainMenu().LevelSelection.get(), GameObject::Find("Mode Selection"));
  EXPECT_EQ(MainMenu().GameSelection.get(), GameObject::Find("GameSelection"));
  EXPECT_EQ(MainMenu().Shop.get(), GameObject::Find("Shop"));
  EXPECT_EQ(MainMenu().Settings.get(), GameObject::Find("Settings"));
  EXPECT_EQ(MainMenu().CharacterSelection.get(), GameObject::Find("Character Selection"));
  // Levels is read through reflection by its field name, so renaming the field fails here at run
  // time, not at compile time. Index 9 is the last of the ten buttons, Level10.
  const FieldInfo* levels = ClassOf<MenuHandler>().FindField("Levels");
  ASSERT_NE(levels, nullptr);
  ASSERT_EQ(levels->referenceCount(MenuHandler::menuHandler.get()), 10);
  EXPECT_EQ(levels->reference(MenuHandler::menuHandler.get(), 9)->slot(),
            GameObject::Find("Mode Selection/Levels/Level10")->GetComponent<Button>()->slot());
}

TEST_F(MainMenuTest, ThankYouPopupShowsAtEveryMenuDisplayUntilConfirmedInThisRun) {
  LaunchToMenu();
  EXPECT_TRUE(MainMenu().ThankuPopUp->activeInHierarchy());
  // Going into gameplay and back replaces the menu, which gives the popup a fresh chance to
  // appear.
  MenuHandler::menuHandler->StartGameplay();
  Frames(1);
  MenuHandler::menuHandler->DisplayMainMenu();
  Frames(1);
  EXPECT_TRUE(MainMenu().ThankuPopUp->activeInHierarchy());

  Click("Main Menu/ThankuPopUp/Panel/OKBtn");
  EXPECT_FALSE(MainMenu().ThankuPopUp->activeInHierarchy());
  EXPECT_EQ(GameConstants::ThanksPopUp, 1);
  MenuHandler::menuHandler->StartGameplay();
  Frames(1);
  MenuHandler::menuHandler->DisplayMainMenu();
  Frames(1);
  EXPECT_FALSE(MainMenu().ThankuPopUp->activeInHierarchy());
}

TEST_F(MainMenuTest, IndicatorLightsOneCircleAtATimeEverySecond) {
  Launch();
  auto lit = [this] {
    std::vector<int> on;
    for (int i = 0; i < 4; ++i)
      if (MainMenu().FilledCircles[i]->activeSelf()) on.push_back(i);
    return on;
  };
  // The later reads fall about 0.05 s after a change: circle 1 at 1.05 s, circle 2 at 2.05 s, then
  // two steps on, past circle 3, circle 0 at 4.05 s and circle 1 at 5.05 s.
  EXPECT_EQ(lit(), std::vector<int>{0});
  RunFor(1.05);
  EXPECT_EQ(lit(), std::vector<int>{1});
  RunFor(1);
  EXPECT_EQ(lit(), std::vector<int>{2});
  RunFor(2);
  EXPECT_EQ(lit(), std::vector<int>{0});
  RunFor(1);
  EXPECT_EQ(lit(), std::vector<int>{1});
}

TEST_F(MainMenuTest, FoldOutOpensWithABounceAndClosesWithABackEase) {
  LaunchToMenu();
  GameObject* rate = MainMenu().RateUsBtn->gameObject();
  GameObject* moreApps = MainMenu().MoreAppsBtn->gameObject();
  auto* rotate = MainMenu().MenuBtn->GetComponent<Animator>();
  ASSERT_EQ(rate->transform.localScale().x, 0.0f);

  Click("Main Menu/MenuBtn");
  EXPECT_TRUE(rotate->GetBool("Rotate90"));
  EXPECT_TRUE(MainMenu().toggle);
  RunFor(1.1);
  EXPECT_FLOAT_EQ(rate->transform.localScale().x, 1.0f);
  EXPECT_FLOAT_EQ(moreApps->transform.localScale().y, 1.0f);

  Click("Main Menu/MenuBtn");
  EXPECT_FALSE(rotate->GetBool("Rotate90"));
  EXPECT_FALSE(MainMenu().toggle);
  // The back ease first pulls the buttons past full size before they shrink away.
  RunFor(0.2);
  EXPECT_GT(rate->transform.localScale().x, 1.0f);
  RunFor(0.9);
  EXPECT_FLOAT_EQ(rate->transform.localScale().x, 0.0f);
  EXPECT_FLOAT_EQ(moreApps->transform.localScale().z, 0.0f);
}

TEST_F(MainMenuTest, BackKeyOpensTheExitDialogOnlyFromTheMainMenuPanel) {
  LaunchToMenu();
  Click("Main Menu/ShopBtn");
  // The open panel decides, not the key alone: inside the shop the same press must bring no
  // dialog.
  PressBack();
  EXPECT_EQ(NativePopup::Count(), 0u);
  Click("Shop/BackBtn");
  PressBack();
  ASSERT_EQ(NativePopup::Count(), 1u);
  EXPECT_EQ(NativePopup::Top()->title, "Exit Game");
}

TEST_F(MainMenuTest, ComingBackFromGameplayClearsTheGameplayFlagOnlyOnceTheOverlayIsGone) {
  LaunchToMenu();
  EXPECT_FALSE(GameConstants::isInGameplay);
  MenuHandler::menuHandler->StartGameplay();
  Frames(1);
  WaitForOverlay();
  EXPECT_TRUE(GameConstants::isInGameplay);
  // The flag lags the state: two frames after the switch the overlay is up and the flag still says
  // gameplay. The extra frame after the overlay has gone leaves time for the flag to be cleared.
  MenuHandler::menuHandler->DisplayMainMenu();
  Frames(2);
  EXPECT_NE(GameObject::Find("Loading-Screen"), nullptr);
  EXPECT_TRUE(GameConstants::isInGameplay);
  WaitForOverlay();
  Frames(1);
  EXPECT_FALSE(GameConstants::isInGameplay);
}

}  // namespace
