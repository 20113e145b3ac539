// The root of a level: places the player at the stored stage's spawn point, plays the opening
// cut-scene or waits for the loading overlay, then starts play with the stage's objects.
#pragma once

#include <string>
#include <vector>

#include "platform/object/game_object.h"
#include "platform/ui/ui_event.h"

class LevelManager : public Component {
  COMPONENT(LevelManager)
 public:
  static inline const std::string MissionPrefs = "Mission";

  std::string PrimaryObjectives;
  std::vector<std::string> SecondaryObjectives;
  bool ContainsCutScene = true;
  float CutSceneDelay = 2;
  UIEvent<> OnCutSceneEndEvent;
  Ref<GameObject> MyPlayer;
  Ref<GameObject> PlayerSpawnPoint;
  Ref<GameObject> PlayerSpawnPointMission1;
  Ref<GameObject> PlayerSpawnPointMission2;
  Ref<GameObject> PlayerSpawnPointMission3;
  std::vector<Ref<GameObject>> CutSceneTexts;
  Ref<GameObject> BG;
  Ref<GameObject> CutSceneCamera;
  Ref<GameObject> CampTrigger;
  Ref<GameObject> Mission1;
  Ref<GameObject> Mission2;
  Ref<GameObject> Mission3;
  Ref<GameObject> Mission4;
  Ref<GameObject> Mission5;
  Ref<GameObject> GameCompleteTrigger;
  std::vector<Ref<GameObject>> MissionsObjective;
  std::vector<Ref<GameObject>> MissionsCompletedObjective;
  Ref<GameObject> SaveMissionPanel;
  Ref<GameObject> TowerLightCutScene;
  Ref<GameObject> RedLight;
  Ref<GameObject> GreenLight;
  std::vector<Ref<GameObject>> Mission1Things;
  std::vector<Ref<GameObject>> Mission2Things;
  std::vector<Ref<GameObject>> Mission3Things;
  std::vector<Ref<GameObject>> Mission4Things;
  std::vector<Ref<GameObject>> Mission5Things;
  Ref<GameObject> Drumlock;

  void Start() override;

  Routine OpeningSequence();
  void GameStarter();
  void skipButton();
  void ShowSecondaryObjectives(int index);

  // The spawn point of a stored stage, or null for a value no stage has.
  GameObject* SpawnPointOf(int mission) const;
  // Play has begun: the opening is over (or was skipped) and the HUD is up.
  bool playing() const { return playing_; }

  static void Describe(ClassBuilder<LevelManager>& c);

 private:
  void PlacePlayer(int mission);
  void SwitchMissionThings(int mission);
  void StartPlay();

  RoutineHandle opening_;
  bool playing_ = false;
};
