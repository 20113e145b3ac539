/*
 * Takes a level from its spawning to its end screen. OnEnable makes the handler known to the menu
 * handler, installs the hooks for the player's death and spawns the level that
 * GameConstants::CurrentLevel names. The finish zone and the death hook merely raise a flag;
 * Update polls both flags, lowers a raised one and opens its screen. SpawnedLevel and endedLevel_
 * together decide whether a screen may still open.
 */
#include "gameplay/gameplay_handler.h"

#include "ads/ads_manager.h"
#include "core/game_constants.h"
#include "core/game_manager.h"
#include "core/sound_manager.h"
#include "frontend/menu_handler.h"
#include "gameplay/level_manager.h"
#include "gameplay/level_rules.h"
#include "gameplay/mission_steps.h"
#include "gameplay/play_gate.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/packages/first_person/first_person_hooks.h"
#include "platform/packages/first_person/fps_player.h"
#include "platform/packages/first_person/weapon_behavior.h"
#include "platform/packages/night_vision.h"
#include "platform/prefs/prefs.h"
#include "platform/reflect/class_info.h"
#include "platform/scene/world.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"

namespace {
// The player's death reaches the HUD through these; they look the handler up when called, so a
// canvas that has gone since leaves nothing dangling.
void InstallDeathHooks() {
  FirstPersonHooks::hideButtons = [] {
    if (MenuHandler* menu = MenuHandler::menuHandler.get()) menu->hideButtons();
  };
  FirstPersonHooks::showButtons = [] {
    if (MenuHandler* menu = MenuHandler::menuHandler.get()) menu->showButtons();
  };
  FirstPersonHooks::setPauseButtonActive = [](bool active) {
    if (GameplayHandler* handler = MissionSteps::Gameplay()) handler->SetPauseButtonActive(active);
  };
  FirstPersonHooks::raiseLevelFailed = [] {
    if (GameplayHandler* handler = MissionSteps::Gameplay()) handler->isLevelFailed = true;
  };
  PlayGate::Install();
}
}  // namespace

void GameplayHandler::OnEnable() {
  if (Button* pause = PauseBtn.get()) pause->onClick.AddListener([this] { PauseGame(); });
  // Set before the level spawns, so that level code looking for the handler through the menu
  // handler finds this one.
  if (MenuHandler* menu = MenuHandler::menuHandler.get()) menu->gameplayHandler = this;
  InstallDeathHooks();
  SpawnLevel();
}

// CurrentLevel counts from 0: with the default list, 0 spawns "Level 1" and 9 spawns "Level 10".
// An index outside the list is logged and leaves SpawnedLevel as it was. The complete screen calls
// this too, after moving CurrentLevel on.
void GameplayHandler::SpawnLevel() {
  const int level = GameConstants::CurrentLevel;
  if (level < 0 || level >= static_cast<int>(Levels.size())) {
    Debug::LogError("GameplayHandler.SpawnLevel: level index " + std::to_string(level) +
                    " is outside the " + std::to_string(Levels.size()) + " levels of Levels");
    return;
  }
  GameObject* spawned = Templates::Instantiate(Levels[level]);
  if (spawned) {
    spawned->transform.SetPosition(Vector3::zero());
    spawned->transform.SetRotation(Quaternion::Identity());
  }
  // Assigned even when nothing could be instantiated, so the handler does not go on naming the
  // previous level.
  SpawnedLevel = spawned;
  // The level has not begun its opening yet: one restarted through the loader opens without
  // its cut-scene.
  if (GameConstants::Restart == 1)
    if (LevelManager* spawnedLevel = CurrentSpawnedLevel()) spawnedLevel->ContainsCutScene = false;
}

// Null when no level is spawned or the spawned object carries no LevelManager.
LevelManager* GameplayHandler::CurrentSpawnedLevel() const {
  GameObject* level = SpawnedLevel.get();
  return level ? level->GetComponent<LevelManager>() : nullptr;
}

// Reached from the pause button and from Escape; needs the sound and game managers to exist.
void GameplayHandler::PauseGame() {
  SoundManager::soundManager->PlayButtonSound();
  GameManager::gameManager->ChangeGameState(GameState::LevelPaused);
  SetActive(PauseMenu, true);
}

void GameplayHandler::SetPauseButtonActive(bool active) {
  if (Button* pause = PauseBtn.get()) pause->gameObject()->SetActive(active);
}

void GameplayHandler::Update() {
  FitHudToWeapon();
  if (Input::GetKeyDown(KeyCode::Escape)) PauseGame();
  // Completion is handled first. If both flags are up in one frame, ShowLevelComplete marks the
  // level as ended and ShowLevelFailed then returns without opening its screen.
  if (isLevelComplete) {
    // Has to be lowered before the call: ShowLevelComplete returns at once while the flag is up.
    // The fail flag below follows the same rule.
    isLevelComplete = false;
    ShowLevelComplete();
  }
  if (isLevelFailed) {
    isLevelFailed = false;
    ShowLevelFailed();
  }
}

// Runs every frame, so a change of weapon needs no event of its own. Without a menu, a player or a
// weapon in hand, the HUD keeps its last state.
void GameplayHandler::FitHudToWeapon() {
  MenuHandler* menu = MenuHandler::menuHandler.get();
  if (!menu || !menu->Player) return;
  FPSPlayer* player = menu->Player->GetComponent<FPSPlayer>();
  WeaponBehavior* weapon = player ? player->CurrentWeapon() : nullptr;
  if (!weapon) return;
  if (weapon->NightVision) {
    SetActive(menu->NightVisionButtons, true);
  } else {
    // The filter goes off along with its buttons; otherwise a change to a weapon without night
    // vision would leave the effect on with no button to end it. NightVisionOnbool is lowered to
    // agree with that.
    if (GameObject* camera = player->weaponCamera.get())
      if (auto* effect = camera->GetComponent<NightVisionEffect>()) effect->SetEnabled(false);
    SetActive(menu->NightVisionButtons, false);
    menu->NightVisionOnbool = false;
  }
  // The bar is only hidden here; FuelBarHandler shows it while the torch is in hand.
  if (!weapon->FireWoodTorch) SetActive(FuelBar, false);
  SetActive(menu->ZoomButton, !weapon->FlashandFireWoodTorch);
}

// Compares objects instead of keeping a flag, so the answer turns false by itself once SpawnLevel
// puts a new level in SpawnedLevel. The first test keeps two empty references, as before the first
// spawn, from counting as an ended level.
bool GameplayHandler::LevelEnded() const {
  return SpawnedLevel && endedLevel_.get() == SpawnedLevel.get();
}

// A level ends once: after its complete screen a late death (or a second finish) opens
// nothing, pays nothing and logs nothing, and the same after its fail screen.
void GameplayHandler::ShowLevelComplete() {
  if (isLevelComplete || LevelEnded()) return;
  // Recorded ahead of the rest, so that any later call for this level stops at the guard above.
  endedLevel_ = SpawnedLevel;
  SoundManager::soundManager->StopMusic();
  SoundManager::soundManager->PlayLevelCompleteMusic();
  SetActive(LevelCompleteMenu, true);
  GameManager::gameManager->ChangeGameState(GameState::LevelComplete);
  const int unlocked = GameConstants::ReturnIntPrefsData(GameConstants::LevelsUnlockedPrefs,
                                                         GameConstants::TotalLevelsUnlocked);
  const int raised = LevelRules::UnlockedAfterCompletion(unlocked, GameConstants::CurrentLevel,
                                                         GameConstants::TotalLevelsInGame);
  if (raised != unlocked) PlayerPrefs::SetInt(GameConstants::LevelsUnlockedPrefs, raised);
  // A finished level's stage must not carry over: the next level and any replay of this one
  // start from the camp.
  PlayerPrefs::SetInt(LevelManager::MissionPrefs, 0);
  // Comes after both writes, so one save covers the unlock count and the cleared stage.
  PlayerPrefs::Save();
  AdsManager::Instance->LumenLogs("User Completed Level: " +
                                  std::to_string(GameConstants::CurrentLevel));
}

// Leaves the stored mission as it is, where ShowLevelComplete sets it to 0; LevelManager reads
// that number to choose where the player starts.
void GameplayHandler::ShowLevelFailed() {
  if (isLevelFailed || LevelEnded()) return;
  endedLevel_ = SpawnedLevel;
  SetActive(LevelFailMenu, true);
  SoundManager::soundManager->PlayLevelFailMusic();
  GameManager::gameManager->ChangeGameState(GameState::LevelFailed);
  AdsManager::Instance->LumenLogs("User Failed Level: " +
                                  std::to_string(GameConstants::CurrentLevel));
}

void GameplayHandler::StartFade(float seconds) {
  Image* fade = FadeImage.get();
  if (!fade) return;
  fade->gameObject()->SetActive(true);
  // An earlier fade leaves the image at alpha 0, so it is made opaque again before fading.
  fade->SetAlpha(1);
  fade->CrossFadeAlpha(0, seconds);
}

// LevelManager::GameStarter calls this whenever play begins. After a full cut-scene the opening
// fade has only just started, so a coroutine hides the image later; after a skip or an opening
// without a cut-scene there is normally no fade to wait for and it is hidden at once.
void GameplayHandler::EndFade() {
  Image* fade = FadeImage.get();
  if (!fade) return;
  if (fade->IsFading() && fade->gameObject()->activeInHierarchy()) {
    StartCoroutine(HideFadeWhenDone());
    return;
  }
  fade->gameObject()->SetActive(false);
}

Routine GameplayHandler::HideFadeWhenDone() {
  // An image that has gone also ends the wait, which is why the reference is read again
  // afterwards.
  co_await Until{[this] { return !FadeImage || !FadeImage->IsFading(); }};
  if (Image* fade = FadeImage.get()) fade->gameObject()->SetActive(false);
}

void GameplayHandler::Describe(ClassBuilder<GameplayHandler>& c) {
  // Entries and AtLeast qualify the field named just before them, so a new field must not be put
  // between such a pair.
  c.Field("PauseBtn", &GameplayHandler::PauseBtn)
      .Field("PauseMenu", &GameplayHandler::PauseMenu)
      .Field("LevelFailMenu", &GameplayHandler::LevelFailMenu)
      .Field("LevelCompleteMenu", &GameplayHandler::LevelCompleteMenu)
      .Field("Levels", &GameplayHandler::Levels)
      .Entries(GameConstants::TotalLevelsInGame)
      .Field("SpawnedLevel", &GameplayHandler::SpawnedLevel)
      .Field("isLevelComplete", &GameplayHandler::isLevelComplete)
      .Field("isLevelFailed", &GameplayHandler::isLevelFailed)
      .Field("FuelBar", &GameplayHandler::FuelBar)
      .Field("FuelBarFillImage", &GameplayHandler::FuelBarFillImage)
      .Field("FadeImage", &GameplayHandler::FadeImage)
      .Field("OpeningFadeSeconds", &GameplayHandler::OpeningFadeSeconds)
      .AtLeast(0);
  c.Method("SpawnLevel", &GameplayHandler::SpawnLevel)
      .Method("PauseGame", &GameplayHandler::PauseGame)
      .Method("ShowLevelComplete", &GameplayHandler::ShowLevelComplete)
      .Method("ShowLevelFailed", &GameplayHandler::ShowLevelFailed);
}

REGISTER_CLASS(GameplayHandler);
