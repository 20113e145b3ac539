/*
 * Adds the Next button to the shared coin screen. A click sets isNext and starts the UnScrollNow
 * coroutine; TakeOtherExit, a hook of the base class, acts on that flag by leaving the level and
 * then opening the main menu or spawning the following level.
 */
#include "gameplay/level_complete_menu_ui_handler.h"

#include "core/game_constants.h"
#include "core/sound_manager.h"
#include "frontend/menu_handler.h"
#include "gameplay/gameplay_handler.h"
#include "gameplay/mission_steps.h"
#include "platform/reflect/class_info.h"

void LevelCompleteMenuUIHandler::BindOwnButtons() {
  if (Button* next = NextBtn.get()) next->onClick.AddListener([this] { NextBtnClick(); });
}

void LevelCompleteMenuUIHandler::NextBtnClick() {
  SoundManager::soundManager->PlayButtonSound();
  ClearEndFlags();
  isNext = true;
  StartCoroutine(UnScrollNow());
}

void LevelCompleteMenuUIHandler::TakeOtherExit() {
  // Without a Next click there is nothing to do here; lowering the flag makes one click count
  // once.
  if (!isNext) return;
  isNext = false;
  LeaveLevel();
  // ShowLevelComplete has stored its count by now, so a level unlocked by this very finish is
  // included.
  const int unlocked = GameConstants::ReturnIntPrefsData(GameConstants::LevelsUnlockedPrefs,
                                                         GameConstants::TotalLevelsUnlocked);
  if (LevelRules::AfterNext(unlocked, GameConstants::CurrentLevel,
                            GameConstants::TotalLevelsInGame) == NextStep::MainMenu) {
    MenuHandler::menuHandler->DisplayMainMenu();
    return;
  }
  // Must precede SpawnLevel, which reads it: after index 2 it becomes 3, and the default list then
  // gives "Level 4".
  ++GameConstants::CurrentLevel;
  if (GameplayHandler* gameplay = MissionSteps::Gameplay()) gameplay->SpawnLevel();
}

void LevelCompleteMenuUIHandler::Describe(ClassBuilder<LevelCompleteMenuUIHandler>& c) {
  DescribeDialog(c);
  c.Field("NextBtn", &LevelCompleteMenuUIHandler::NextBtn);
  DescribeExits(c);
  DescribeLabels(c);
  DescribeTiming(c);
  c.Field("isNext", &LevelCompleteMenuUIHandler::isNext)
      .Method("NextBtnClick", &LevelCompleteMenuUIHandler::NextBtnClick);
}

REGISTER_CLASS(LevelCompleteMenuUIHandler);
