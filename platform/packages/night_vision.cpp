/*
 * Computes the night-vision colour for a single source colour, and finds the active effect on a
 * camera object.
 */
#include "platform/packages/night_vision.h"

#include <algorithm>

#include "platform/reflect/class_info.h"

REGISTER_CLASS(NightVisionEffect);

Color NightVisionEffect::Apply(Color source) const {
  if (!isActiveAndEnabled()) return source;
  float strength = std::clamp(greenness, 0.0f, 1.0f);
  // The picture turns to its brightness, lifted and tinted green, in proportion to strength.
  float luminance = 0.3f * source.r + 0.59f * source.g + 0.11f * source.b;
  // Capped at 1 before tinting: luminance 0.5 at brightness 2.5 gives 1.25, which becomes 1.
  float lifted = std::min(1.0f, luminance * brightness);
  // Strength 0 returns the source channel, 1 the fully tinted one; alpha is not mixed.
  auto mix = [strength](float from, float to) { return from + (to - from) * strength; };
  return {mix(source.r, lifted * tint.r), mix(source.g, lifted * tint.g),
          mix(source.b, lifted * tint.b), source.a};
}

NightVisionEffect* NightVisionEffect::On(const GameObject* cameraObject) {
  if (!cameraObject) return nullptr;
  auto* effect = cameraObject->GetComponent<NightVisionEffect>();
  return effect && effect->isActiveAndEnabled() ? effect : nullptr;
}
