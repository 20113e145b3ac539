// A weapon lying in the level: using it (the message "PickUpItem") gives the player that
// weapon of the set and puts it in hand.
#pragma once

#include "platform/object/game_object.h"
#include "platform/reflect/describe.h"

class WeaponPickup : public Component {
  COMPONENT(WeaponPickup)
 public:
  int weaponNumber = 0;  // index in the player's weaponOrder
  // A rifle pickup also shows its ammunition object.
  bool kar98 = false;
  Ref<GameObject> Bullets;
  bool removeOnUse = true;

  void PickUpItem();

  static void Describe(auto& c) {
    c.Field("weaponNumber", &WeaponPickup::weaponNumber)
        .Field("kar98", &WeaponPickup::kar98)
        .Field("Bullets", &WeaponPickup::Bullets)
        .Field("removeOnUse", &WeaponPickup::removeOnUse)
        .Method("PickUpItem", &WeaponPickup::PickUpItem);
  }
};
