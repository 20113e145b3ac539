// The "Mode Selection" panel: level buttons, the one-tap dark-night start, the rewarded unlock
// of the next level (hidden once every level is unlocked) and the way back to the main menu.
#pragma once

#include <vector>

#include "platform/object/game_object.h"

class Button;

class LevelSelectionUIHandler : public Component {
  COMPONENT(LevelSelectionUIHandler)
 public:
  Ref<Button> BackBtn;
  Ref<Button> RewardedBtn;
  std::vector<Ref<Button>> Levels;
  Ref<GameObject> MainMenu;

  void Awake() override;
  void Start() override;

  void PlayLevel(int Level);
  void PlayDarkNight();
  void UnlockNextLevel();

  static void Describe(ClassBuilder<LevelSelectionUIHandler>& c);

 private:
  void InitLevelSelection();
  void OnBack();
  Routine CheckLevelsUnlockedState();
};
