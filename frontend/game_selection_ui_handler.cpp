/*
 * Wires the panel's buttons to handlers that play the click sound, hand over to gameplay or to the
 * main menu, and end by hiding this panel. New and loaded games both go through
 * MenuHandler::StartGameplay and differ only in whether the preferences are erased first.
 */
#include "frontend/game_selection_ui_handler.h"

#include "core/game_manager.h"
#include "core/sound_manager.h"
#include "frontend/menu_handler.h"
#include "platform/prefs/prefs.h"
#include "platform/reflect/class_info.h"
#include "platform/ui/button.h"

void GameSelectionUIHandler::Awake() {
  // The menu must share this panel's parent. If there is a parent, the lookup result replaces
  // whatever the field held.
  if (GameObject* parent = gameObject()->parent()) MainMenu = parent->FindChild("Main Menu");
}

void GameSelectionUIHandler::Start() {
  if (Button* button = NewGameBtn.get()) button->onClick.AddListener([this] { OnNewGame(); });
  if (Button* button = LoadGameBtn.get()) button->onClick.AddListener([this] { OnLoadGame(); });
  if (Button* button = BackBtn.get()) button->onClick.AddListener([this] { OnBack(); });
}

void GameSelectionUIHandler::OnNewGame() {
  SoundManager::soundManager->PlayButtonSound();
  // A new game forgets everything stored, consent and settings included.
  PlayerPrefs::DeleteAll();
  // The erase has to come first, because StartGameplay spawns the gameplay canvas at once.
  MenuHandler::menuHandler->StartGameplay();
  gameObject()->SetActive(false);
}

void GameSelectionUIHandler::OnLoadGame() {
  SoundManager::soundManager->PlayButtonSound();
  MenuHandler::menuHandler->StartGameplay();
  gameObject()->SetActive(false);
}

void GameSelectionUIHandler::OnBack() {
  SoundManager::soundManager->PlayButtonSound();
  BackToMainMenu();
}

// Records the state change by hand, as ChangeGameState would, without asking for an advert.
void GameSelectionUIHandler::BackToMainMenu() {
  MainMenu->SetActive(true);
  GameManager* manager = GameManager::gameManager.get();
  // CurrentState must be copied before it is overwritten: coming from GameSelection, PreviousState
  // ends as GameSelection and CurrentState as MainMenu.
  manager->PreviousState = manager->CurrentState;
  manager->CurrentState = GameState::MainMenu;
  gameObject()->SetActive(false);
}

void GameSelectionUIHandler::Describe(ClassBuilder<GameSelectionUIHandler>& c) {
  c.Field("NewGameBtn", &GameSelectionUIHandler::NewGameBtn)
      .Field("LoadGameBtn", &GameSelectionUIHandler::LoadGameBtn)
      .Field("BackBtn", &GameSelectionUIHandler::BackBtn)
      .Field("MainMenu", &GameSelectionUIHandler::MainMenu);
}

REGISTER_CLASS(GameSelectionUIHandler);
