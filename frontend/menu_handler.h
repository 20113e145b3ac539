// The main scene's switchboard: shows the main-menu or the gameplay canvas behind the loading
// overlay, and is the registry through which gameplay reaches the player, HUD and lights.
#pragma once

#include <string>
#include <vector>

#include "platform/object/game_object.h"

class Button;
class Image;
class Light;
class ParticleSystem;
class LevelSelectionUIHandler;
class GameplayHandler;

class MenuHandler : public Component {
  COMPONENT(MenuHandler)
 public:
  static inline Ref<MenuHandler> menuHandler;

  Ref<GameObject> CharacterSelection;
  // Registered by the gameplay handler when its canvas is enabled.
  Ref<GameplayHandler> gameplayHandler;
  Ref<GameObject> Player;
  Ref<GameObject> FireButton;
  Ref<GameObject> ZoomButton;
  std::vector<Ref<GameObject>> gpButtons;
  Ref<GameObject> GunSwaperButton;
  Ref<GameObject> MiniMapBG;
  Ref<GameObject> MiniMapButton;
  Ref<GameObject> MiniMapRewardedButton;
  Ref<Light> FireWoodPointLight;
  Ref<ParticleSystem> FireParticle;
  Ref<GameObject> NightVisionButtons;
  Ref<GameObject> ON;
  Ref<GameObject> OFF;
  bool NightVisionOnbool = false;
  Ref<GameObject> FlashLight;
  Ref<Light> SpotLight;
  Ref<GameObject> CellBar;
  Ref<GameObject> RewardPanel;
  Ref<Image> CellFillImage;
  Ref<GameObject> Environment;

  void Awake() override;
  void Update() override;

  void DisplayMainMenu();
  void StartGameplay();
  void PlayDarkNight();
  void OnWatchAdddarkMode();
  void SetLevelSelectionUI(LevelSelectionUIHandler* levelSelectionUIHandler);
  void SetLevels(const std::vector<Ref<Button>>& AllLevels);
  void InitLevelSelection();
  void showButtons();
  void hideButtons();
  void MiniMapBtn();
  void RewardedMiniMap();
  void MapCrossBtn();
  void NightVisionON();
  void NightVisionOFF();
  Routine wait();

  GameObject* SpawnedMainMenuObject() const { return SpawnedMainMenu.get(); }
  GameObject* SpawnedGameplayObject() const { return SpawnedGameplay.get(); }

  static void Describe(ClassBuilder<MenuHandler>& c);

 private:
  // Template names of the two canvases.
  std::string MainMenuCanvas = "Main Menu Canvas";
  Ref<GameObject> SpawnedMainMenu;
  std::string GameplayCanvas = "Gameplay Canvas";
  Ref<GameObject> SpawnedGameplay;
  Ref<LevelSelectionUIHandler> LevelSelectionUI;
  std::vector<Ref<Button>> Levels;

  GameObject* SpawnCanvas(const std::string& templateName);
  void SetMiniMapPopUp(bool open);
};
