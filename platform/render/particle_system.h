// A particle emitter as the game tunes it: the backend spawns emissionRate particles a second,
// each living startLifetime seconds, while it plays.
#pragma once

#include "platform/object/game_object.h"
#include "platform/ui/property.h"

class ParticleSystem : public Component {
  COMPONENT(ParticleSystem)
 public:
  float startLifetime = 5;
  float emissionRate = 10;
  Color startColor;
  // Starts emitting each time the object becomes active.
  bool playOnAwake = true;

  void Play() { playing_ = true; }
  void Stop() { playing_ = false; }
  bool isPlaying() const { return playing_; }

  void OnEnable() override {
    if (playOnAwake) Play();
  }
  void OnDisable() override { Stop(); }

  static void Describe(ClassBuilder<ParticleSystem>& c) {
    EnabledProperty(c);
    c.Field("startLifetime", &ParticleSystem::startLifetime)
        .Field("emissionRate", &ParticleSystem::emissionRate)
        .Field("startColor", &ParticleSystem::startColor)
        .Field("playOnAwake", &ParticleSystem::playOnAwake);
    Property<ParticleSystem, bool>(c, "isPlaying", &ParticleSystem::isPlaying);
  }

 private:
  bool playing_ = false;
};
