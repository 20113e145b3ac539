// An endless storm: after a random dark pause a bolt flashes for a random while, turned to a
// random bearing, and each flash's thunder follows after a delay that shrinks as it gets louder.
#pragma once

#include "platform/object/game_object.h"
#include "platform/reflect/describe.h"

class AudioSource;

class Lightning : public Component {
  COMPONENT(Lightning)
 public:
  float offMin = 10;  // seconds of dark between bolts
  float offMax = 60;
  Ref<AudioSource> ThunderAudioA;
  Ref<AudioSource> ThunderAudioB;
  Ref<AudioSource> ThunderAudioC;
  Ref<AudioSource> ThunderAudioD;
  Ref<GameObject> LightningBolt;
  float onMin = 0.25f;  // seconds a flash lasts
  float onMax = 2;
  int ThunderRND = 1;  // the pending thunder, 1 to 4; 0 once it has rolled
  float ThunderVol = 0;
  float ThunderWait = 0;

  void Start() override;
  Routine Storm();
  Routine Soundfx();

  static void Describe(auto& c) {
    c.Field("offMin", &Lightning::offMin)
        .AtLeast(0)
        .Field("offMax", &Lightning::offMax)
        .Field("ThunderAudioA", &Lightning::ThunderAudioA)
        .Field("ThunderAudioB", &Lightning::ThunderAudioB)
        .Field("ThunderAudioC", &Lightning::ThunderAudioC)
        .Field("ThunderAudioD", &Lightning::ThunderAudioD)
        .Field("LightningBolt", &Lightning::LightningBolt)
        .Field("onMin", &Lightning::onMin)
        .AtLeast(0)
        .Field("onMax", &Lightning::onMax)
        .InOrder("offMin", "offMax")
        .InOrder("onMin", "onMax")
        .Field("ThunderRND", &Lightning::ThunderRND)
        .Field("ThunderVol", &Lightning::ThunderVol)
        .Field("ThunderWait", &Lightning::ThunderWait);
  }

 private:
  AudioSource* Thunder(int which) const;
};
