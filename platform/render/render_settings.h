// Scene-wide look: fog, ambient light and the sky's tint.
#pragma once

#include "platform/object/math.h"
#include "platform/reflect/describe.h"

// Every field is static, so the program shares one set of values and needs no instance; Describe
// therefore lists them with Static, not Field. Nothing here puts the defaults back once a value
// has been changed.
struct RenderSettings {
  RECORD(RenderSettings);
  static inline bool fog = false;
  static inline Color fogColor{0.5f, 0.5f, 0.5f, 1};
  static inline float fogDensity = 0.01f;
  static inline Color ambientLight{0.2f, 0.2f, 0.2f, 1};
  static inline Color skyboxTint{0.5f, 0.5f, 0.5f, 1};

  static void Describe(auto& c) {
    c.Static("fog", &RenderSettings::fog)
        .Static("fogColor", &RenderSettings::fogColor)
        .Static("fogDensity", &RenderSettings::fogDensity)
        .Static("ambientLight", &RenderSettings::ambientLight)
        .Static("skyboxTint", &RenderSettings::skyboxTint);
  }
};
