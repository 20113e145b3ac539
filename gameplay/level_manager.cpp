/*
 * Opens a level and hands it over to play. Start launches OpeningSequence, which places the player
 * for the mission stored in PlayerPrefs and then either waits for loading to end or runs the
 * cut-scene. Both ways, like skipButton, fire OnCutSceneEndEvent and then call GameStarter, which
 * brings up the HUD and has SwitchMissionThings set out the objects of the stored mission. From
 * then on playing_ is true and the opening can no longer be skipped.
 */
#include "gameplay/level_manager.h"

#include "core/game_constants.h"
#include "core/game_manager.h"
#include "frontend/menu_handler.h"
#include "gameplay/battery_cell_handler.h"
#include "gameplay/gameplay_handler.h"
#include "gameplay/mission_steps.h"
#include "platform/log/log.h"
#include "platform/packages/first_person/fps_player.h"
#include "platform/packages/minimap.h"
#include "platform/prefs/prefs.h"
#include "platform/reflect/class_info.h"
#include "platform/reflect/describe.h"

namespace {
// Seconds of game time each card stays before the next change; the first card stays for the
// level's own CutSceneDelay.
constexpr double kCardSeconds[] = {7, 8, 13, 13};
// The third level has no cut-scene of its own.
constexpr int kLevelWithoutCutScene = 2;

using MissionSteps::SetActive;

void SetAllActive(const std::vector<Ref<GameObject>>& objects, bool active) {
  for (const auto& object : objects) SetActive(object, active);
}
}  // namespace

void LevelManager::Start() {
  // The handle is kept so that skipButton can stop the sequence partway.
  opening_ = StartCoroutine(OpeningSequence());
}

// Missions 2 and 4 share one spawn point. A number outside 0 to 4 gives null, and PlacePlayer then
// leaves the position alone.
GameObject* LevelManager::SpawnPointOf(int mission) const {
  switch (mission) {
    case 0:
      return PlayerSpawnPoint.get();
    case 1:
      return PlayerSpawnPointMission1.get();
    case 2:
    case 4:
      return PlayerSpawnPointMission2.get();
    case 3:
      return PlayerSpawnPointMission3.get();
    default:
      return nullptr;
  }
}

// Mission 0 is a start from the beginning: it puts the camp's marker on the minimap and keeps the
// cut-scene setting. Missions 1 to 4 resume partway. Any other number changes nothing, not even
// the player's health. A missing spawn point leaves the player in place but still restores health.
void LevelManager::PlacePlayer(int mission) {
  if (mission < 0 || mission > 4) return;
  MenuHandler* menu = MenuHandler::menuHandler.get();
  GameObject* player = menu ? menu->Player.get() : nullptr;
  if (GameObject* spawn = SpawnPointOf(mission); spawn && player)
    player->transform.SetPosition(spawn->transform.position());
  MyPlayer = player;
  // Every level starts the player at full health, whatever the last one left.
  if (FPSPlayer* body = player ? player->GetComponent<FPSPlayer>() : nullptr)
    if (!body->isDead()) body->health = body->maxHealth;
  if (mission == 0) {
    if (GameObject* camp = CampTrigger.get())
      if (auto* marker = camp->GetComponent<MiniMapItem>()) marker->SetEnabled(true);
  } else {
    // OpeningSequence tests this flag right after PlacePlayer returns, so a resumed mission goes
    // without the cut-scene.
    ContainsCutScene = false;
  }
}

Routine LevelManager::OpeningSequence() {
  const int mission = PlayerPrefs::GetInt(MissionPrefs, 0);
  Debug::Log(std::to_string(mission));
  PlacePlayer(mission);
  if (!ContainsCutScene) {
    // The level can be spawned while loading is still going on, so play is held back until the
    // game is in gameplay and the loading is over.
    co_await Until{
        [] { return GameConstants::isInGameplay && !GameManager::gameManager->isLoading; }};
    OnCutSceneEndEvent.Invoke(this, "OnCutSceneEndEvent");
    GameStarter();
    co_return;
  }
  // This level runs no cards and no timers: it goes straight on to the fade and the start of play.
  if (GameConstants::CurrentLevel == kLevelWithoutCutScene) {
    Debug::Log(std::to_string(GameConstants::CurrentLevel) + "level 3");
    MissionSteps::ShowHud(false);
    SetActive(BG, false);
  } else {
    MissionSteps::ShowHud(false);
    // Each step hides one card and shows the next. Counted from the end of CutSceneDelay, card 1
    // shows at 0 seconds, card 2 at 7, card 3 at 15 and card 4 at 28, and play starts at 41. The
    // cut-scene camera goes off as card 4 appears.
    co_await Seconds{CutSceneDelay};
    SetActive(CutSceneTexts, 0, false);
    SetActive(CutSceneTexts, 1, true);
    co_await Seconds{kCardSeconds[0]};
    SetActive(CutSceneTexts, 1, false);
    SetActive(CutSceneTexts, 2, true);
    co_await Seconds{kCardSeconds[1]};
    SetActive(CutSceneTexts, 2, false);
    SetActive(CutSceneTexts, 3, true);
    co_await Seconds{kCardSeconds[2]};
    SetActive(BG, false);
    SetActive(CutSceneTexts, 3, false);
    SetActive(CutSceneTexts, 4, true);
    SetActive(CutSceneCamera, false);
    co_await Seconds{kCardSeconds[3]};
  }
  // Must start before StartPlay: GameStarter calls EndFade, which hides the image at once unless a
  // fade is already running.
  if (GameplayHandler* gameplay = MissionSteps::Gameplay())
    gameplay->StartFade(gameplay->OpeningFadeSeconds);
  StartPlay();
}

// Shared by the finished cut-scene and the skip. The event goes out first, so its listeners are
// called before GameStarter shows the HUD and switches the mission's objects.
void LevelManager::StartPlay() {
  OnCutSceneEndEvent.Invoke(this, "OnCutSceneEndEvent");
  GameStarter();
}

// Skipping ends the opening for good: its schedule stops here, so nothing of it (cards, the
// fade, a second start of play) comes back later in the middle of play.
void LevelManager::skipButton() {
  // Once play has begun, a late press would otherwise fire the event and run GameStarter a second
  // time.
  if (playing_) return;
  StopCoroutine(opening_);
  StartPlay();
}

void LevelManager::GameStarter() {
  playing_ = true;
  if (GameplayHandler* gameplay = MissionSteps::Gameplay()) gameplay->EndFade();
  MissionSteps::ShowHud(true);
  SetActive(MissionsObjective, 0, true);
  if (MenuHandler* menu = MenuHandler::menuHandler.get())
    if (GameObject* flashLight = menu->FlashLight.get())
      if (auto* battery = flashLight->GetComponent<BatteryCellHandler>()) battery->SetEnabled(true);
  // Read again from the preferences, since a skip or a call by name arrives here without the value
  // OpeningSequence holds.
  SwitchMissionThings(PlayerPrefs::GetInt(MissionPrefs, 0));
}

// Mission n turns off the lists at indices below n and turns on the one at index n: mission 2
// hides Mission1Things and Mission2Things and shows Mission3Things. Lists of later stages are not
// touched. Mission 0 returns early, so the objects stay as the level set them; the same test keeps
// the index within the five entries of stages.
void LevelManager::SwitchMissionThings(int mission) {
  const std::vector<Ref<GameObject>>* stages[] = {&Mission1Things, &Mission2Things, &Mission3Things,
                                                  &Mission4Things, &Mission5Things};
  if (mission < 1 || mission > 4) return;
  // Earlier stages go off before the present one comes on, so an object listed in both ends up
  // active.
  for (int stage = 0; stage < mission; ++stage) SetAllActive(*stages[stage], false);
  SetAllActive(*stages[mission], true);
  MissionSteps::MakeNightVisionAvailable();
}

// The index must name an existing entry, as at() checks its range.
void LevelManager::ShowSecondaryObjectives(int index) {
  GameManager::gameManager->CreateDialoug("Level Objective", SecondaryObjectives.at(index));
}

void LevelManager::Describe(ClassBuilder<LevelManager>& c) {
  c.Field("PrimaryObjectives", &LevelManager::PrimaryObjectives)
      .Field("SecondaryObjectives", &LevelManager::SecondaryObjectives)
      .Field("ContainsCutScene", &LevelManager::ContainsCutScene)
      .Field("CutSceneDelay", &LevelManager::CutSceneDelay)
      .AtLeast(0)
      .Field("MyPlayer", &LevelManager::MyPlayer)
      .Field("PlayerSpawnPoint", &LevelManager::PlayerSpawnPoint)
      .Field("PlayerSpawnPointMission1", &LevelManager::PlayerSpawnPointMission1)
      .Field("PlayerSpawnPointMission2", &LevelManager::PlayerSpawnPointMission2)
      .Field("PlayerSpawnPointMission3", &LevelManager::PlayerSpawnPointMission3)
      .Field("CutSceneTexts", &LevelManager::CutSceneTexts)
      .Field("BG", &LevelManager::BG)
      .Field("CutSceneCamera", &LevelManager::CutSceneCamera)
      .Field("CampTrigger", &LevelManager::CampTrigger)
      .Field("Mission1", &LevelManager::Mission1)
      .Field("Mission2", &LevelManager::Mission2)
      .Field("Mission3", &LevelManager::Mission3)
      .Field("Mission4", &LevelManager::Mission4)
      .Field("Mission5", &LevelManager::Mission5)
      .Field("GameCompleteTrigger", &LevelManager::GameCompleteTrigger)
      .Field("MissionsObjective", &LevelManager::MissionsObjective)
      .Field("MissionsCompletedObjective", &LevelManager::MissionsCompletedObjective)
      .Field("SaveMissionPanel", &LevelManager::SaveMissionPanel)
      .Field("TowerLightCutScene", &LevelManager::TowerLightCutScene)
      .Field("RedLight", &LevelManager::RedLight)
      .Field("GreenLight", &LevelManager::GreenLight)
      .Field("Mission1Things", &LevelManager::Mission1Things)
      .Field("Mission2Things", &LevelManager::Mission2Things)
      .Field("Mission3Things", &LevelManager::Mission3Things)
      .Field("Mission4Things", &LevelManager::Mission4Things)
      .Field("Mission5Things", &LevelManager::Mission5Things)
      .Field("Drumlock", &LevelManager::Drumlock);
  // ArgumentIndexOf marks argument 0 of ShowSecondaryObjectives as an index into that list.
  c.Method("GameStarter", &LevelManager::GameStarter)
      .Method("skipButton", &LevelManager::skipButton)
      .Method("ShowSecondaryObjectives", &LevelManager::ShowSecondaryObjectives)
      .ArgumentIndexOf(0, "SecondaryObjectives");
  c.Property("playing", &LevelManager::playing);
}

REGISTER_CLASS(LevelManager);
