// A stretch of a level too dark to pass without the right equipment. In a cave or a forest maze
// something lurks that only the flashlight's lit beam keeps off: standing there without it, the
// player is bitten every biteInterval seconds. In a fen the safe way and the bog holes beside it
// show only through night vision: the `revealed` objects (trail markers, the holes' surfaces)
// are shown exactly while the player's equipment meets the stretch's need. While the player
// stands in the stretch without it, the `warning` line says what it takes.
// It bites only while the level is in play (see play_gate.h).
#pragma once

#include <vector>

#include "platform/object/game_object.h"
#include "platform/reflect/describe.h"

enum class DarkNeed { Flashlight, NightVision };
DECLARE_ENUM_NAMES(DarkNeed,
                   {{DarkNeed::Flashlight, "Flashlight"}, {DarkNeed::NightVision, "NightVision"}});

// What the player has switched on now, as far as the dark cares.
struct DarkGear {
  bool flashlightInHand = false;
  bool beamOn = false;
  float battery = 0;  // the cell's fill, 0 to 1
  bool nightVisionOn = false;
};

namespace DarkRule {
// A beam lights the way only while it is on, in hand and has charge left. Night vision lifts
// what little light there is, and in pitch dark there is none: it does not stand in for the
// beam, nor the beam for the marks only night vision shows.
bool Meets(DarkNeed need, const DarkGear& gear);
// The player's gear now, read through the menu handler; all off without a player.
DarkGear PlayersGear();
}  // namespace DarkRule

class DarkStretch : public Component {
  COMPONENT(DarkStretch)
 public:
  DarkNeed need = DarkNeed::Flashlight;
  Vector3 size = {10, 4, 10};  // round the object's position, which lies on the ground
  float lurkerDamage = 0;      // per bite; 0: nothing lurks
  float biteInterval = 2;      // seconds of game time in the dark before each bite
  std::vector<Ref<GameObject>> revealed;
  Ref<GameObject> warning;

  bool Contains(Vector3 point) const;
  bool playerInside() const { return inside_; }
  bool equipped() const { return equipped_; }
  int bites() const { return bites_; }

  void Start() override;
  void Update() override;

  static void Describe(auto& c) {
    c.EnabledProperty();
    c.Field("need", &DarkStretch::need)
        .Field("size", &DarkStretch::size)
        .Field("lurkerDamage", &DarkStretch::lurkerDamage)
        .Field("biteInterval", &DarkStretch::biteInterval)
        .Field("revealed", &DarkStretch::revealed)
        .Field("warning", &DarkStretch::warning);
    c.Property("playerInside", &DarkStretch::playerInside);
    c.Property("equipped", &DarkStretch::equipped);
    c.Property("bites", &DarkStretch::bites);
  }

 private:
  void Show(bool revealedShown, bool warningShown);

  bool inside_ = false;
  bool equipped_ = false;
  float dark_ = 0;  // seconds in the stretch without the need met, since the last bite
  int bites_ = 0;
};
