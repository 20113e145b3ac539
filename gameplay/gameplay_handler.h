// The gameplay canvas's handler: spawns the chosen level, owns the pause button and the end
// screens, fits the HUD to the weapon in hand every frame and turns the two end flags into the
// level-complete or level-fail screen.
#pragma once

#include <string>
#include <vector>

#include "platform/object/game_object.h"

class Button;
class Image;
class LevelManager;

class GameplayHandler : public Component {
  COMPONENT(GameplayHandler)
 public:
  Ref<Button> PauseBtn;
  Ref<GameObject> PauseMenu;
  Ref<GameObject> LevelFailMenu;
  Ref<GameObject> LevelCompleteMenu;
  // Template names; entry i is level index i.
  std::vector<std::string> Levels = {"Level 1", "Level 2", "Level 3", "Level 4", "Level 5",
                                     "Level 6", "Level 7", "Level 8", "Level 9", "Level 10"};
  bool isLevelComplete = false;
  bool isLevelFailed = false;
  Ref<GameObject> FuelBar;
  Ref<Image> FuelBarFillImage;
  Ref<Image> FadeImage;
  // How long the fade that opens play after a cut-scene takes, in seconds of game time.
  float OpeningFadeSeconds = 3;

  void OnEnable() override;
  void Update() override;

  void SpawnLevel();
  LevelManager* CurrentSpawnedLevel() const;
  void PauseGame();
  void ShowLevelComplete();
  void ShowLevelFailed();

  void SetPauseButtonActive(bool active);
  // The spawned level's complete or fail screen has opened: it cannot end a second time.
  bool LevelEnded() const;
  // Shows the fade image opaque and fades it out over `seconds` of game time.
  void StartFade(float seconds);
  // Hides the fade image: at once, or when a running fade has finished.
  void EndFade();

  static void Describe(ClassBuilder<GameplayHandler>& c);

 private:
  void FitHudToWeapon();
  Routine HideFadeWhenDone();

  Ref<GameObject> SpawnedLevel;
  // The spawned level whose end screen has opened; it cannot end a second time.
  Ref<GameObject> endedLevel_;
};
