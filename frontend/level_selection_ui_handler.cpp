/*
 * Turns a choice on the panel into GameConstants::CurrentLevel and a next screen. PlayLevel stores
 * the level and opens the game selection panel, where play is started later, while PlayDarkNight
 * stores its fixed level and starts gameplay directly. The unlocked count lives both in
 * GameConstants and in the preferences: UnlockNextLevel raises and saves it, and a coroutine
 * watches the saved value to retire the rewarded button.
 */
#include "frontend/level_selection_ui_handler.h"

#include "core/game_constants.h"
#include "core/game_manager.h"
#include "core/sound_manager.h"
#include "frontend/main_menu_ui_handler.h"
#include "frontend/menu_handler.h"
#include "platform/reflect/class_info.h"
#include "platform/ui/button.h"

namespace {
constexpr int kDarkNightLevel = 2;

int StoredUnlockedLevels() {
  return GameConstants::ReturnIntPrefsData(GameConstants::LevelsUnlockedPrefs,
                                           GameConstants::TotalLevelsUnlocked);
}
}  // namespace

void LevelSelectionUIHandler::Awake() {
  if (GameObject* parent = gameObject()->parent()) MainMenu = parent->FindChild("Main Menu");
}

void LevelSelectionUIHandler::Start() {
  if (Button* back = BackBtn.get()) back->onClick.AddListener([this] { OnBack(); });
  StartCoroutine(CheckLevelsUnlockedState());
  InitLevelSelection();
}

void LevelSelectionUIHandler::InitLevelSelection() {
  MenuHandler::menuHandler->InitLevelSelection();
}

void LevelSelectionUIHandler::OnBack() {
  SoundManager::soundManager->PlayButtonSound();
  MainMenu->SetActive(true);
  GameManager::gameManager->ChangeGameState(GameState::MainMenu);
  gameObject()->SetActive(false);
}

Routine LevelSelectionUIHandler::CheckLevelsUnlockedState() {
  // The saved count is read again at each check, so an unlock made while the panel is open ends
  // the wait. The test is for equality with the total, not for reaching it.
  co_await Until{[] { return StoredUnlockedLevels() == GameConstants::TotalLevelsInGame; }};
  if (Button* rewarded = RewardedBtn.get()) rewarded->gameObject()->SetActive(false);
}

void LevelSelectionUIHandler::PlayLevel(int Level) {
  GameConstants::CurrentLevel = Level;
  GameManager::gameManager->ChangeGameState(GameState::GameSelection);
  // By now OnPlay has hidden the main menu's own object, but its component still holds the
  // references needed to swap the two panels.
  MainMenuUIHandler* mainMenu = MainMenuUIHandler::mainMenuUIHandler.get();
  mainMenu->ModeSelection->SetActive(false);
  mainMenu->LevelSelect();
}

void LevelSelectionUIHandler::PlayDarkNight() {
  GameConstants::CurrentLevel = kDarkNightLevel;
  MenuHandler::menuHandler->StartGameplay();
}

void LevelSelectionUIHandler::UnlockNextLevel() {
  // Raise, save, then refresh: InitLevelSelection reads the saved count back into this same
  // variable, so refreshing before the save would bring the old number back.
  GameConstants::TotalLevelsUnlocked += 1;
  GameConstants::SavePrefsData(GameConstants::LevelsUnlockedPrefs,
                               GameConstants::TotalLevelsUnlocked);
  MenuHandler::menuHandler->InitLevelSelection();
}

void LevelSelectionUIHandler::Describe(ClassBuilder<LevelSelectionUIHandler>& c) {
  c.Field("BackBtn", &LevelSelectionUIHandler::BackBtn)
      .Field("RewardedBtn", &LevelSelectionUIHandler::RewardedBtn)
      .Field("Levels", &LevelSelectionUIHandler::Levels)
      .Field("MainMenu", &LevelSelectionUIHandler::MainMenu);
  // Levels count from 0, so the largest accepted argument is one below the total, and the
  // dark-night level 2 is the third.
  c.Method("PlayLevel", &LevelSelectionUIHandler::PlayLevel)
      .ArgumentBetween(0, 0, GameConstants::TotalLevelsInGame - 1)
      .Method("PlayDarkNight", &LevelSelectionUIHandler::PlayDarkNight)
      .Method("UnlockNextLevel", &LevelSelectionUIHandler::UnlockNextLevel);
}

REGISTER_CLASS(LevelSelectionUIHandler);
