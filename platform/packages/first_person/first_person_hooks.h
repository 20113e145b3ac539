// How the first-person package reaches the game above it without including it: the game fills
// these in (an empty hook is skipped). All are called on the main thread.
#pragma once

#include <functional>

struct FirstPersonHooks {
  // The player's death: at once the HUD buttons and the pause button are hidden; deathDelay
  // seconds of game time later the level is failed and both are shown again, in that order.
  static inline std::function<void()> hideButtons;
  static inline std::function<void()> showButtons;
  static inline std::function<void(bool active)> setPauseButtonActive;
  static inline std::function<void()> raiseLevelFailed;

  // After every completed weapon selection: whether the battery gauge should show.
  static inline std::function<void(bool visible)> setBatteryGaugeVisible;
  // Each use of a weapon pickup, before the pickup gives its weapon.
  static inline std::function<void()> showWeaponSwapButton;

  // Whether the player takes input now (walking, looking, jumping, using, switching weapons):
  // the game says no while a cut-scene or a screen is up. Empty: always.
  static inline std::function<bool()> takesInput;
  // Whether the player's body moves at all now (gravity included): the game says no while
  // there is no level to stand in. Empty: always.
  static inline std::function<bool()> simulated;

  static bool TakesInput() { return !takesInput || takesInput(); }
  static bool Simulated() { return !simulated || simulated(); }

  static void Clear() {
    hideButtons = nullptr;
    showButtons = nullptr;
    setPauseButtonActive = nullptr;
    raiseLevelFailed = nullptr;
    setBatteryGaugeVisible = nullptr;
    showWeaponSwapButton = nullptr;
    takesInput = nullptr;
    simulated = nullptr;
  }
};
