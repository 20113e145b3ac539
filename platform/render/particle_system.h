// A particle emitter as the game tunes it: while it plays it gives off emissionRate particles a
// second, each living startLifetime seconds. The shape says how they move and look: flames rise
// and fade, sparks fly up and scatter, rain falls around the camera. The window draws them from
// the time they have played, with the scene's light and fog.
#pragma once

#include <vector>

#include "platform/object/game_object.h"
#include "platform/reflect/describe.h"

enum class ParticleShape { Flame, Sparks, Rain };
DECLARE_ENUM_NAMES(ParticleShape, {{ParticleShape::Flame, "Flame"},
                                   {ParticleShape::Sparks, "Sparks"},
                                   {ParticleShape::Rain, "Rain"}});

class ParticleSystem : public Component {
  COMPONENT(ParticleSystem)
 public:
  float startLifetime = 5;
  float emissionRate = 10;
  Color startColor;
  ParticleShape shape = ParticleShape::Flame;
  float startSpeed = 1;    // metres a second
  float startSize = 0.3f;  // metres across
  float radius = 0.2f;     // of the area they start in (rain: around the camera)
  // Starts emitting each time the object becomes active.
  bool playOnAwake = true;

  void Play();
  void Stop() { playing_ = false; }
  bool isPlaying() const { return playing_; }
  // Game time since it last began to play.
  double PlayedFor() const;

  void OnEnable() override {
    if (playOnAwake) Play();
  }
  void OnDisable() override { Stop(); }

  static void Describe(auto& c) {
    c.EnabledProperty();
    c.Field("startLifetime", &ParticleSystem::startLifetime)
        .Field("emissionRate", &ParticleSystem::emissionRate)
        .Field("startColor", &ParticleSystem::startColor)
        .Field("shape", &ParticleSystem::shape)
        .Field("startSpeed", &ParticleSystem::startSpeed)
        .Field("startSize", &ParticleSystem::startSize)
        .Field("radius", &ParticleSystem::radius)
        .Field("playOnAwake", &ParticleSystem::playOnAwake);
    c.Property("isPlaying", &ParticleSystem::isPlaying);
  }

 private:
  bool playing_ = false;
  double playStart_ = 0;
};

// One particle as drawn now: a billboard of `width` by `height` metres at `position` (rain's
// streaks stand upright, the rest face the camera).
struct Particle {
  Vector3 position;
  float width = 0;
  float height = 0;
  Color color;
};

// The particles alive now, from the time the system has played alone (the same for the same
// time, whatever frames were drawn before). Rain falls in a column around `camera`.
std::vector<Particle> LiveParticles(const ParticleSystem& system, Vector3 camera);
