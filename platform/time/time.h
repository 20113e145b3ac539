// Game time as the components read it. The engine advances it once per frame.
#pragma once

#include <cstdint>

struct Time {
  static inline float deltaTime = 0;          // scaled frame duration
  static inline float unscaledDeltaTime = 0;  // real frame duration (virtual when headless)
  static inline double time = 0;              // scaled time since launch
  static inline double unscaledTime = 0;      // unscaled time since launch
  static inline float timeScale = 1;
  static inline uint64_t frameCount = 0;
  static inline float fixedDeltaTime = 0.02f;
  static inline double fixedTime = 0;

  static double realtimeSinceStartup() { return unscaledTime; }
  static void Reset() {
    deltaTime = unscaledDeltaTime = 0;
    time = unscaledTime = fixedTime = 0;
    timeScale = 1;
    frameCount = 0;
    fixedDeltaTime = 0.02f;
  }
};
