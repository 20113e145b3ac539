// The first-person player: health, damage and death (with the game's death hooks), the use
// action, and the parts the game reaches: the walker, the weapon set and the weapon camera.
// The live player also answers the scenario runner's `kill` and `weapon N` (N indexes
// weaponOrder from 0).
#pragma once

#include "platform/object/game_object.h"
#include "platform/packages/first_person/fps_walker.h"
#include "platform/packages/first_person/player_weapons.h"
#include "platform/reflect/describe.h"

class WeaponBehavior;
class NightVisionEffect;

class FPSPlayer : public Component {
  COMPONENT(FPSPlayer)
 public:
  // The live player (the last one woken); empty when none.
  static inline Ref<FPSPlayer> player;

  float maxHealth = 100;
  float health = 100;
  // Game time from death to the level failing.
  float deathDelay = 3;
  // How far in front of the weapon camera the use action reaches.
  float useDistance = 2.5f;

  Ref<FPSWalker> walker;
  Ref<PlayerWeapons> weapons;
  Ref<GameObject> weaponCamera;  // carries the night-vision effect

  // Takes `amount` off health (never below 0); the first time it reaches 0 the player dies.
  // Ignored once dead and for amounts that are not positive.
  void ApplyDamage(float amount);
  void Kill();
  bool isDead() const { return dead_; }
  // Whether the player acts on the player's input now: alive and walking under its own control.
  // Looking, walking, the use action and the cursor lock follow this one condition.
  bool TakesInput() const;

  // Sends "PickUpItem" to the object the weapon camera looks at within useDistance, passing
  // through trigger volumes that do not take it. Returns how many components received it.
  int UseAction();

  WeaponBehavior* CurrentWeapon() const;
  // The player that `object` belongs to (on it or an ancestor), or null.
  static FPSPlayer* Owning(const GameObject* object);
  NightVisionEffect* NightVision() const;

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  static void Describe(auto& c) {
    c.InstanceSlot("player", &FPSPlayer::player);
    c.Field("maxHealth", &FPSPlayer::maxHealth)
        .Field("health", &FPSPlayer::health)
        .Field("deathDelay", &FPSPlayer::deathDelay)
        .Field("useDistance", &FPSPlayer::useDistance)
        .Field("walker", &FPSPlayer::walker)
        .Field("weapons", &FPSPlayer::weapons)
        .Field("weaponCamera", &FPSPlayer::weaponCamera)
        .Method("ApplyDamage", &FPSPlayer::ApplyDamage)
        .Method("Kill", &FPSPlayer::Kill)
        .Method("UseAction", &FPSPlayer::UseAction);
    c.Property("isDead", &FPSPlayer::isDead);
  }

 private:
  Routine Die();
  bool dead_ = false;
};
