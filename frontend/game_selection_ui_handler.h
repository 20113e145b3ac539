// The "GameSelection" panel: after a level was chosen, New Game (erase every stored value, then
// play), Load Game (play with the stored progress) or back to the main menu.
#pragma once

#include "platform/object/game_object.h"

class Button;

class GameSelectionUIHandler : public Component {
  COMPONENT(GameSelectionUIHandler)
 public:
  Ref<Button> NewGameBtn;
  Ref<Button> LoadGameBtn;
  Ref<Button> BackBtn;
  Ref<GameObject> MainMenu;

  void Awake() override;
  void Start() override;

  static void Describe(ClassBuilder<GameSelectionUIHandler>& c);

 private:
  void OnNewGame();
  void OnLoadGame();
  void OnBack();
  void BackToMainMenu();
};
