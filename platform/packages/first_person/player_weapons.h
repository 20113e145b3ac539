// The player's weapon set: one object per weapon, exactly the selected one active. Selection
// comes from the number keys, the swap button (CycleWeapon) and the scenario runner.
#pragma once

#include <vector>

#include "platform/object/game_object.h"
#include "platform/reflect/describe.h"

class WeaponBehavior;

class PlayerWeapons : public Component {
  COMPONENT(PlayerWeapons)
 public:
  // The set in order; weapon N of the number keys (1 is the first) and of SelectWeapon(N - 1).
  std::vector<Ref<GameObject>> weaponOrder;
  int firstWeapon = 0;
  // The weapon object whose being active hides the battery gauge (it draws no battery).
  int batteryGaugeHiddenWeapon = 1;

  // Makes weapon `index` the only active one, then reports the battery gauge. Returns false
  // (and changes nothing) for an index outside the set or a weapon the player does not own.
  bool SelectWeapon(int index);
  // The next owned weapon after the current one, wrapping round.
  void CycleWeapon();
  // The behaviour of the weapon in hand, or null before any selection.
  WeaponBehavior* CurrentWeaponBehavior() const;
  WeaponBehavior* WeaponAt(int index) const;
  int currentWeapon() const { return current_; }  // -1 before the first selection

  void Start() override;
  void Update() override;

  static void Describe(auto& c) {
    c.Field("weaponOrder", &PlayerWeapons::weaponOrder)
        .Field("firstWeapon", &PlayerWeapons::firstWeapon)
        .Field("batteryGaugeHiddenWeapon", &PlayerWeapons::batteryGaugeHiddenWeapon)
        .Method("SelectWeapon", &PlayerWeapons::SelectWeapon)
        .Method("CycleWeapon", &PlayerWeapons::CycleWeapon);
    c.Property("currentWeapon", &PlayerWeapons::currentWeapon);
  }

 private:
  int current_ = -1;
};
