// A trigger volume that kills the player on entry: the river under the bridge, a cliff foot.
// Needs a trigger collider on the same object.
// It kills only while the level is in play (see play_gate.h).
#pragma once

#include "platform/object/game_object.h"
#include "platform/reflect/describe.h"

class KillVolume : public Component {
  COMPONENT(KillVolume)
 public:
  int kills() const { return kills_; }

  void OnTriggerEnter(Collider& other) override;

  static void Describe(auto& c) {
    c.EnabledProperty();
    c.Property("kills", &KillVolume::kills);
  }

 private:
  int kills_ = 0;
};
