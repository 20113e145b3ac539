// Makes a light flicker: every frame its colour is the colour it started with times a wave of
// time (sine, triangle, square, saw, inverted saw or noise).
#pragma once

#include <cstdint>

#include "platform/object/game_object.h"
#include "platform/reflect/describe.h"

class Light;

enum class WaveForm : int32_t { sin = 0, tri = 1, sqr = 2, saw = 3, inv = 4, noise = 5 };
DECLARE_ENUM_NAMES(WaveForm, {{WaveForm::sin, "sin"},
                              {WaveForm::tri, "tri"},
                              {WaveForm::sqr, "sqr"},
                              {WaveForm::saw, "saw"},
                              {WaveForm::inv, "inv"},
                              {WaveForm::noise, "noise"}});

class FlickeringLights : public Component {
  COMPONENT(FlickeringLights)
 public:
  WaveForm waveform = WaveForm::sin;
  float baseStart = 0;
  float amplitude = 1;
  float phase = 0;         // seconds
  float frequency = 0.5f;  // cycles per second
  Color originalColor;
  Ref<Light> light;

  void Start() override;
  void Update() override;
  // baseStart + amplitude times the wave at the current game time.
  float EvalWave() const;

  static void Describe(auto& c) {
    c.Field("waveform", &FlickeringLights::waveform)
        .Field("baseStart", &FlickeringLights::baseStart)
        .Field("amplitude", &FlickeringLights::amplitude)
        .Field("phase", &FlickeringLights::phase)
        .Field("frequency", &FlickeringLights::frequency)
        .Field("originalColor", &FlickeringLights::originalColor)
        .Field("light", &FlickeringLights::light);
  }
};
