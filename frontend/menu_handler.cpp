/*
 * Swaps the menu and gameplay canvases: each switch spawns an overlay, destroys the other canvas,
 * reports the new state, spawns its own canvas and changes the music. Awake makes the first choice
 * from GameConstants::Restart. The remaining methods work on HUD objects held in the public
 * references: the control buttons, the mini-map with its timed return of the free button, and
 * night vision. NightVisionOnbool carries the night vision state from the two switch methods to
 * Update, which drains the gauge and keeps the buttons in line.
 */
#include "frontend/menu_handler.h"

#include "core/game_constants.h"
#include "core/game_manager.h"
#include "core/sound_manager.h"
#include "frontend/level_selection_ui_handler.h"
#include "platform/packages/first_person/first_person_hooks.h"
#include "platform/packages/first_person/fps_player.h"
#include "platform/packages/first_person/weapon_behavior.h"
#include "platform/packages/night_vision.h"
#include "platform/reflect/class_info.h"
#include "platform/render/light.h"
#include "platform/render/particle_system.h"
#include "platform/scene/world.h"
#include "platform/ui/animator.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"

namespace {
// Both drains apply once per Update, not per second, so their duration follows the frame rate. A
// fillAmount of 1 lasts about 1 / 0.0002 = 5000 frames, roughly 83 s at 60 frames a second, and
// greenness falls by about 5000 * 0.00036 = 1.8 in that time.
constexpr float kNightVisionDrainPerFrame = 0.0002f;
constexpr float kGreennessDrainPerFrame = 0.00036f;
constexpr float kGreennessDropWhenEmpty = 0.2f;
constexpr double kRewardedMiniMapSeconds = 90.0;

}  // namespace

void MenuHandler::Awake() {
  if (!menuHandler) menuHandler = this;
  // The player's weapon set reaches the HUD through these hooks.
  FirstPersonHooks::setBatteryGaugeVisible = [](bool visible) {
    // Goes through the static slot instead of capturing this, so the hook does nothing while no
    // handler is registered.
    if (menuHandler) SetActive(menuHandler->CellBar, visible);
  };
  FirstPersonHooks::showWeaponSwapButton = [] {
    if (menuHandler) SetActive(menuHandler->GunSwaperButton, true);
  };
  // LoaderScene::Start sets Restart to 1 before loading the main scene, which then skips the menu.
  if (GameConstants::Restart != 1) {
    DisplayMainMenu();
    return;
  }
  StartGameplay();
}

GameObject* MenuHandler::SpawnCanvas(const std::string& templateName) {
  GameObject* canvas = Templates::Instantiate(templateName);
  // A template that yields no object is passed on as null, and the caller then stores an empty
  // reference.
  if (canvas) {
    canvas->transform.SetPosition(transform().position());
    canvas->transform.SetRotation(Quaternion::Identity());
  }
  return canvas;
}

void MenuHandler::DisplayMainMenu() {
  Resources::Instantiate("Loading-Screen");
  // Empty on the first start, when no gameplay canvas has been spawned yet.
  if (GameObject* gameplay = SpawnedGameplay.get()) Destroy(gameplay);
  // Reported before the canvas is spawned, so the menu's components find the new state already in
  // place when they are created.
  GameManager::gameManager->ChangeGameState(GameState::MainMenu);
  SpawnedMainMenu = SpawnCanvas(MainMenuCanvas);
  SoundManager::soundManager->PlayMainMenuMusic(1.0f);
}

void MenuHandler::StartGameplay() {
  Resources::Instantiate("Loading-Screen");
  if (GameObject* menu = SpawnedMainMenu.get()) Destroy(menu);
  GameManager::gameManager->ChangeGameState(GameState::Gameplay);
  // The gameplay canvas spawns the level and reads the restart flag as it does.
  SpawnedGameplay = SpawnCanvas(GameplayCanvas);
  // Clearing the flag before the spawn would hide the restart from the canvas, and leaving it at 1
  // would make the next Awake skip the menu.
  GameConstants::Restart = 0;
  SoundManager::soundManager->PlayGameplayMusic(0.25f);
}

void MenuHandler::PlayDarkNight() {
  // Plays whatever CurrentLevel holds; it is LevelSelectionUIHandler::PlayDarkNight that sets the
  // level before starting.
  StartGameplay();
}

void MenuHandler::OnWatchAdddarkMode() {
  SetActive(RewardPanel, true);
}

void MenuHandler::SetLevelSelectionUI(LevelSelectionUIHandler* levelSelectionUIHandler) {
  LevelSelectionUI = levelSelectionUIHandler;
}

void MenuHandler::SetLevels(const std::vector<Ref<Button>>& AllLevels) {
  // Keeps a copy of the list, so later changes to the level panel's own vector do not reach it.
  Levels = AllLevels;
}

void MenuHandler::InitLevelSelection() {
  GameConstants::TotalLevelsUnlocked = GameConstants::ReturnIntPrefsData(
      GameConstants::LevelsUnlockedPrefs, GameConstants::TotalLevelsUnlocked);
  // The first three buttons are enabled whatever the unlocked count is. With fewer than three
  // entries in Levels, at() throws, so SetLevels has to come first.
  for (size_t i = 0; i < 3; ++i) Levels.at(i)->interactable = true;
}

void MenuHandler::showButtons() {
  for (const auto& button : gpButtons) SetActive(button, true);
}

void MenuHandler::hideButtons() {
  for (const auto& button : gpButtons) SetActive(button, false);
}

void MenuHandler::SetMiniMapPopUp(bool open) {
  if (!MiniMapBG) return;
  if (auto* animator = MiniMapBG->GetComponent<Animator>()) animator->SetBool("PopUp", open);
}

void MenuHandler::MiniMapBtn() {
  // First step of the mini-map cycle: the free button disappears with use. MapCrossBtn then offers
  // the rewarded button, and wait swaps the free one back after 90 s. A map opened at 0 s and
  // closed at 10 s has its free button again at 100 s.
  SetMiniMapPopUp(true);
  SetActive(MiniMapButton, false);
}

void MenuHandler::RewardedMiniMap() {
  SetMiniMapPopUp(true);
}

void MenuHandler::MapCrossBtn() {
  SetMiniMapPopUp(false);
  SetActive(MiniMapRewardedButton, true);
  StartCoroutine(wait());
}

Routine MenuHandler::wait() {
  co_await Seconds{kRewardedMiniMapSeconds};
  SetActive(MiniMapRewardedButton, false);
  SetActive(MiniMapButton, true);
}

namespace {
// Looked up on each call because Player can be empty; callers treat null as no player and skip the
// effect.
FPSPlayer* PlayerOf(const Ref<GameObject>& player) {
  return player ? player->GetComponent<FPSPlayer>() : nullptr;
}

// The flashlight's weapon behaviour: its beam and lights switch against night vision.
WeaponBehavior* FlashLightOf(const Ref<GameObject>& flashLight) {
  return flashLight ? flashLight->GetComponent<WeaponBehavior>() : nullptr;
}
}  // namespace

// Switches night vision off and the flashlight's light on. The ON object is the one displayed
// while the effect runs, so here it gives way to OFF, and clearing the flag stops the drain in
// Update.
void MenuHandler::NightVisionON() {
  SetActive(ON, false);
  SetActive(OFF, true);
  if (FPSPlayer* player = PlayerOf(Player))
    if (NightVisionEffect* effect = player->NightVision()) effect->SetEnabled(false);
  if (WeaponBehavior* flash = FlashLightOf(FlashLight)) flash->SetLight(true);
  NightVisionOnbool = false;
}

// The reverse of NightVisionON: starts the effect, puts the flashlight's light out and sets the
// flag that makes Update drain the gauge.
void MenuHandler::NightVisionOFF() {
  SetActive(OFF, false);
  SetActive(ON, true);
  if (FPSPlayer* player = PlayerOf(Player))
    if (NightVisionEffect* effect = player->NightVision()) effect->SetEnabled(true);
  if (WeaponBehavior* flash = FlashLightOf(FlashLight)) flash->SetLight(false);
  NightVisionOnbool = true;
}

void MenuHandler::Update() {
  // The buttons are set from the flag on every frame, so a change made directly to the public
  // NightVisionOnbool also shows at the next Update.
  if (NightVisionOnbool) {
    SetActive(ON, true);
    SetActive(OFF, false);
    Image* fill = CellFillImage.get();
    if (fill) fill->fillAmount -= kNightVisionDrainPerFrame;
    FPSPlayer* player = PlayerOf(Player);
    // Gauge and effect are independent here: without a gauge image the greenness still fades, and
    // without a player or effect the gauge still drains.
    if (NightVisionEffect* effect = player ? player->NightVision() : nullptr) {
      effect->greenness -= kGreennessDrainPerFrame;
      // Comes on top of the normal drain for each frame in which the gauge reads exactly 0, making
      // 0.00036 + 0.2 = 0.20036 per frame, so the green fades out quickly once the battery is
      // empty.
      if (fill && fill->fillAmount == 0) effect->greenness -= kGreennessDropWhenEmpty;
    }
  } else {
    SetActive(OFF, true);
    SetActive(ON, false);
  }
}

void MenuHandler::Describe(ClassBuilder<MenuHandler>& c) {
  c.InstanceSlot("menuHandler", &menuHandler);
  c.Field("MainMenuCanvas", &MenuHandler::MainMenuCanvas)
      .Field("SpawnedMainMenu", &MenuHandler::SpawnedMainMenu)
      .Field("CharacterSelection", &MenuHandler::CharacterSelection)
      .Field("GameplayCanvas", &MenuHandler::GameplayCanvas)
      .Field("SpawnedGameplay", &MenuHandler::SpawnedGameplay)
      .Field("gameplayHandler", &MenuHandler::gameplayHandler)
      .Field("LevelSelectionUI", &MenuHandler::LevelSelectionUI)
      .Field("Levels", &MenuHandler::Levels)
      .Field("Player", &MenuHandler::Player)
      .Field("FireButton", &MenuHandler::FireButton)
      .Field("ZoomButton", &MenuHandler::ZoomButton)
      .Field("gpButtons", &MenuHandler::gpButtons)
      .Field("GunSwaperButton", &MenuHandler::GunSwaperButton)
      .Field("MiniMapBG", &MenuHandler::MiniMapBG)
      .Field("MiniMapButton", &MenuHandler::MiniMapButton)
      .Field("MiniMapRewardedButton", &MenuHandler::MiniMapRewardedButton)
      .Field("FireWoodPointLight", &MenuHandler::FireWoodPointLight)
      .Field("FireParticle", &MenuHandler::FireParticle)
      .Field("NightVisionButtons", &MenuHandler::NightVisionButtons)
      .Field("ON", &MenuHandler::ON)
      .Field("OFF", &MenuHandler::OFF)
      .Field("NightVisionOnbool", &MenuHandler::NightVisionOnbool)
      .Field("FlashLight", &MenuHandler::FlashLight)
      .Field("SpotLight", &MenuHandler::SpotLight)
      .Field("CellBar", &MenuHandler::CellBar)
      .Field("RewardPanel", &MenuHandler::RewardPanel)
      .Field("CellFillImage", &MenuHandler::CellFillImage)
      .Field("Environment", &MenuHandler::Environment);
  c.Method("DisplayMainMenu", &MenuHandler::DisplayMainMenu)
      .Method("StartGameplay", &MenuHandler::StartGameplay)
      .Method("PlayDarkNight", &MenuHandler::PlayDarkNight)
      .Method("OnWatchAdddarkMode", &MenuHandler::OnWatchAdddarkMode)
      .Method("InitLevelSelection", &MenuHandler::InitLevelSelection)
      .Method("showButtons", &MenuHandler::showButtons)
      .Method("hideButtons", &MenuHandler::hideButtons)
      .Method("MiniMapBtn", &MenuHandler::MiniMapBtn)
      .Method("RewardedMiniMap", &MenuHandler::RewardedMiniMap)
      .Method("MapCrossBtn", &MenuHandler::MapCrossBtn)
      .Method("NightVisionON", &MenuHandler::NightVisionON)
      .Method("NightVisionOFF", &MenuHandler::NightVisionOFF);
}

REGISTER_CLASS(MenuHandler);
