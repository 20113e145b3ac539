// The rewarded buttons of the menu and the HUD: each starts a video under its own action name,
// and the reward that follows reaches the operation the scene bound to it, and only that one.
#include <gtest/gtest.h>

#include <functional>

#include "ads/ads_manager.h"
#include "gameplay/gameplay_handler.h"
#include "gameplay/level_manager.h"
#include "main_scene_fixture.h"
#include "platform/ui/animator.h"

namespace {

struct RewardedButton {
  const char* name;
  const char* button;
  // Brings the button on screen from the first menu display.
  std::function<void()> reach;
  // Whether its reward has been granted exactly once.
  std::function<bool()> rewarded;
};

void PrintTo(const RewardedButton& c, std::ostream* os) {
  *os << c.name;
}

class RewardedButtonsTest : public MainSceneFixture,
                            public ::testing::WithParamInterface<RewardedButton> {
 protected:
  static void RaiseReward() { AdsManager::OnRewardedAdShown.Invoke(); }
};

bool MiniMapOpen() {
  return MenuHandler::menuHandler->MiniMapBG->GetComponent<Animator>()->GetBool("PopUp");
}

const RewardedButton kRewardedButtons[] = {
    {"UnlockNextLevel", "Mode Selection/RewardedBtn",
     [] { ASSERT_EQ(MainMenuUIHandler::mainMenuUIHandler->PlayBtn->Click(), Status()); },
     [] { return GameConstants::TotalLevelsUnlocked == 2; }},
    {"DarkNight", "Mode Selection/Reward Panel/Panel/WatchBtn",
     [] {
       ASSERT_EQ(MainMenuUIHandler::mainMenuUIHandler->PlayBtn->Click(), Status());
       ASSERT_EQ(GameObject::Find("Mode Selection/DarkNightAdBtn")->GetComponent<Button>()->Click(),
                 Status());
     },
     [] { return GameManager::gameManager->CurrentState == GameState::Gameplay; }},
    {"MiniMap", "HUD/MiniMapRewardedBtn",
     [] {
       MenuHandler::menuHandler->StartGameplay();
       // The HUD shows once play begins: skip the opening once it runs.
       testsupport::Frames(1);
       MenuHandler::menuHandler->gameplayHandler->CurrentSpawnedLevel()->skipButton();
       MenuHandler::menuHandler->MiniMapBtn();
       MenuHandler::menuHandler->MapCrossBtn();
     },
     MiniMapOpen},
};

TEST_P(RewardedButtonsTest, ARewardGrantsTheBoundOperationOnlyAfterItsButtonWasPressed) {
  LaunchToMenu();
  GetParam().reach();
  Frames(2);
  ASSERT_TRUE(Active(GetParam().button));
  RaiseReward();
  EXPECT_FALSE(GetParam().rewarded()) << "rewarded before its button was pressed";
  Click(GetParam().button);
  RaiseReward();
  EXPECT_TRUE(GetParam().rewarded());
  // A second notification for the same video grants nothing more.
  RaiseReward();
  EXPECT_TRUE(GetParam().rewarded());
}

INSTANTIATE_TEST_SUITE_P(Buttons, RewardedButtonsTest, ::testing::ValuesIn(kRewardedButtons),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RewardedButtonsTest, AnUnlockRewardDoesNotAlsoStartTheDarkNight) {
  LaunchToMenu();
  Click("Main Menu/PlayBtn");
  Click("Mode Selection/DarkNightAdBtn");
  Frames(2);
  ASSERT_TRUE(Active("Mode Selection/Reward Panel"));
  Click("Mode Selection/RewardedBtn");
  RaiseReward();
  EXPECT_EQ(GameConstants::TotalLevelsUnlocked, 2);
  EXPECT_EQ(State(), GameState::LevelSelection);
  Click("Mode Selection/Reward Panel/Panel/CloseBtn");
  EXPECT_FALSE(Active("Mode Selection/Reward Panel"));
}

}  // namespace
