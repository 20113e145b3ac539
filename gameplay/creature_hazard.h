// A creature that wanders round its home and, when the player comes within huntRange, runs at
// the player and bites (damage per bite, one bite per cooldown). Its wander points and bite
// damage come from a generator derived from the run seed, so a run repeats for a --seed.
// It moves and bites only while the level is in play (see play_gate.h).
#pragma once

#include <cstdint>
#include <random>

#include "platform/object/game_object.h"
#include "platform/reflect/describe.h"

class CreatureHazard : public Component {
  COMPONENT(CreatureHazard)
 public:
  float huntRange = 20;
  float biteRange = 1.5f;
  float huntSpeed = 3.5f;  // metres per second
  float biteDamage = 20;
  float biteDamageSpread = 5;  // each bite does biteDamage plus up to this much more
  float biteCooldown = 1.5f;   // seconds of game time between bites
  float wanderRadius = 6;
  float wanderSpeed = 1.2f;
  // It only hunts while the ambient light is at most this bright (night); 1 or more: always.
  float huntBelowAmbient = 1;
  // Tells creatures of one run apart: each derives its generator from it.
  int seedSalt = 0;

  bool hunting() const { return hunting_; }
  int bites() const { return bites_; }

  void Awake() override;
  void Update() override;

  static void Describe(auto& c) {
    c.EnabledProperty();
    c.Field("huntRange", &CreatureHazard::huntRange)
        .Field("biteRange", &CreatureHazard::biteRange)
        .Field("huntSpeed", &CreatureHazard::huntSpeed)
        .Field("biteDamage", &CreatureHazard::biteDamage)
        .Field("biteDamageSpread", &CreatureHazard::biteDamageSpread)
        .Field("biteCooldown", &CreatureHazard::biteCooldown)
        .Field("wanderRadius", &CreatureHazard::wanderRadius)
        .Field("wanderSpeed", &CreatureHazard::wanderSpeed)
        .Field("huntBelowAmbient", &CreatureHazard::huntBelowAmbient)
        .Field("seedSalt", &CreatureHazard::seedSalt);
    c.Property("hunting", &CreatureHazard::hunting);
    c.Property("bites", &CreatureHazard::bites);
  }

 private:
  float NextUnit();  // uniform in [0, 1)
  void PickWanderPoint();
  bool NightNow() const;

  std::mt19937_64 rng_;
  Vector3 home_;
  Vector3 wanderPoint_;
  bool hunting_ = false;
  int bites_ = 0;
  double nextBiteAt_ = 0;
};
