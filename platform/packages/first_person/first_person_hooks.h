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

  static void Clear() {
    hideButtons = nullptr;
    showButtons = nullptr;
    setPauseButtonActive = nullptr;
    raiseLevelFailed = nullptr;
    setBatteryGaugeVisible = nullptr;
    showWeaponSwapButton = nullptr;
  }
};
