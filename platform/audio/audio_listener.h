// The ear of the scene; its static volume is the master volume of all sound (0 to 1).
#pragma once

#include "platform/object/game_object.h"

class AudioListener : public Component {
  COMPONENT(AudioListener)
 public:
  static inline float volume = 1;

  static void Describe(auto& c) { c.Static("volume", &AudioListener::volume); }
};
