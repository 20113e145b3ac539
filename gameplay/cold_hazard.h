// Cold away from the camp fires: after graceSeconds of game time outside every warmth source
// the player loses drainPerSecond of health each second until back within a fire's radius.
// It bites only while the level is in play (see play_gate.h).
#pragma once

#include <vector>

#include "platform/object/game_object.h"
#include "platform/reflect/describe.h"

class WarmthSource : public Component {
  COMPONENT(WarmthSource)
 public:
  float radius = 10;

  void OnEnable() override;
  void OnDisable() override;
  static const std::vector<WarmthSource*>& All();

  static void Describe(auto& c) {
    c.EnabledProperty();
    c.Field("radius", &WarmthSource::radius);
  }
};

class ColdHazard : public Component {
  COMPONENT(ColdHazard)
 public:
  float graceSeconds = 20;
  float drainPerSecond = 4;

  // Seconds the player has spent away from warmth since last near a fire.
  float exposure() const { return exposure_; }
  bool IsWarm(Vector3 position) const;

  void Update() override;

  static void Describe(auto& c) {
    c.EnabledProperty();
    c.Field("graceSeconds", &ColdHazard::graceSeconds)
        .Field("drainPerSecond", &ColdHazard::drainPerSecond);
    c.Property("exposure", &ColdHazard::exposure);
  }

 private:
  float exposure_ = 0;
};
