// Repeats the sound of its object's audio source once a minute of game time, for ambient
// calls in the levels.
#pragma once

#include "platform/object/game_object.h"

class AudioSource;

class AudioScript : public Component {
  COMPONENT(AudioScript)
 public:
  void Start() override;

  void playAudio();

 private:
  void Schedule();
  Ref<AudioSource> myAudio;
};
