/*
 * Start remembers the light's colour and Update scales that copy, not the current colour, by
 * EvalWave, so factors do not compound from frame to frame.
 */
#include "atmosphere/flickering_lights.h"

#include <cmath>
#include <numbers>

#include "platform/random/random.h"
#include "platform/reflect/class_info.h"
#include "platform/render/light.h"
#include "platform/time/time.h"

void FlickeringLights::Start() {
  light = GetComponent<Light>();
  if (Light* own = light.get()) originalColor = own->color;
}

void FlickeringLights::Update() {
  Light* own = light.get();
  if (!own) return;
  const float factor = EvalWave();
  own->color = {originalColor.r * factor, originalColor.g * factor, originalColor.b * factor,
                originalColor.a * factor};
}

float FlickeringLights::EvalWave() const {
  float x = (static_cast<float>(Time::time) + phase) * frequency;
  // Keeps only the position within the cycle, from 0 up to 1; floor makes this hold for negative
  // times too: -0.25 becomes 0.75.
  x = x - std::floor(x);
  float y = 1;
  switch (waveform) {
    case WaveForm::sin:
      y = std::sin((x + x) * std::numbers::pi_v<float>);
      break;
    case WaveForm::tri:
      // Climbs from -1 at 0 to 1 at 0.5, then falls back.
      y = x < 0.5f ? 4 * x - 1 : 3 - 4 * x;
      break;
    case WaveForm::sqr:
      y = x < 0.5f ? 1.0f : -1.0f;
      break;
    case WaveForm::saw:
      // Spans 0 to 1, so unlike the sine it never dips below baseStart when amplitude is positive.
      y = x;
      break;
    case WaveForm::inv:
      y = 1 - x;
      break;
    case WaveForm::noise:
      y = 1 - 2 * Random::value();
      break;
  }
  return baseStart + y * amplitude;
}

REGISTER_CLASS(FlickeringLights);
