// The night-vision image effect on a camera: while enabled the picture is tinted green by
// `greenness` (0 leaves it as it is; the effect does not clamp it, the window draws 0 to 1).
#pragma once

#include "platform/object/game_object.h"
#include "platform/reflect/describe.h"

class NightVisionEffect : public Component {
  COMPONENT(NightVisionEffect)
 public:
  float greenness = 1;
  // Night vision also lifts the dark: brightness multiplies the picture at full greenness.
  float brightness = 2.5f;
  Color tint{0.3f, 1, 0.35f, 1};

  // The colour `source` as this effect shows it; unchanged while disabled.
  Color Apply(Color source) const;
  // The enabled, active effect on the given camera object, or null.
  static NightVisionEffect* On(const GameObject* cameraObject);

  static void Describe(auto& c) {
    c.EnabledProperty();
    c.Field("greenness", &NightVisionEffect::greenness)
        .Field("brightness", &NightVisionEffect::brightness)
        .Field("tint", &NightVisionEffect::tint);
  }
};
