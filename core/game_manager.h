// The one persistent manager: the game's current phase, the interstitial that belongs to each
// phase, whether a loading overlay runs, and the in-game modal text dialog.
#pragma once

#include <cstdint>
#include <string>

#include "platform/object/game_object.h"

// The numbers are written out, so moving a line does not change a phase's value.
enum class GameState : int32_t {
  Initialization_VideoSplash = 0,
  Loading = 1,
  MainMenu = 2,
  GameSettings = 3,
  LevelSelection = 4,
  CharacterSelection = 5,
  Shop = 6,
  Gameplay = 7,
  LevelPaused = 8,
  LevelComplete = 9,
  LevelFailed = 10,
  GameSelection = 11,
};

// Pairs each phase with its text; a phase added to the enum needs an entry here as well.
DECLARE_ENUM_NAMES(GameState,
                   {{GameState::Initialization_VideoSplash, "Initialization_VideoSplash"},
                    {GameState::Loading, "Loading"},
                    {GameState::MainMenu, "MainMenu"},
                    {GameState::GameSettings, "GameSettings"},
                    {GameState::LevelSelection, "LevelSelection"},
                    {GameState::CharacterSelection, "CharacterSelection"},
                    {GameState::Shop, "Shop"},
                    {GameState::Gameplay, "Gameplay"},
                    {GameState::LevelPaused, "LevelPaused"},
                    {GameState::LevelComplete, "LevelComplete"},
                    {GameState::LevelFailed, "LevelFailed"},
                    {GameState::GameSelection, "GameSelection"}});

// Other code reaches the manager through the static slot, which Awake fills, so the slot is empty
// until a manager has awoken.
class GameManager : public Component {
  COMPONENT(GameManager)
 public:
  // Reachable both as GameManager::GameState and as GameState.
  using GameState = ::GameState;

  GameState CurrentState = GameState::Initialization_VideoSplash;
  // One step of history only: setting the same phase twice makes both fields equal.
  GameState PreviousState = GameState::Initialization_VideoSplash;
  // While true, ChangeGameState still records the phase but asks for no advert.
  bool ShowNoAds = false;
  bool isLoading = false;

  // Describe publishes this slot, which lets a scene binding with an empty target path find the
  // manager although it lives outside the canvas.
  static inline Ref<GameManager> gameManager;

  void Awake() override;

  void ChangeGameState(GameState state);
  void BackFromGameplay();
  void CreateDialoug(const std::string& Heading, const std::string& Message);

  static void Describe(ClassBuilder<GameManager>& c);
};
