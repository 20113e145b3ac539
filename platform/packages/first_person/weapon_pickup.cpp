/*
 * Handles the use of a pickup: it resolves weaponNumber through the player's PlayerWeapons, marks
 * that weapon as owned and selects it.
 */
#include "platform/packages/first_person/weapon_pickup.h"

#include "platform/log/log.h"
#include "platform/packages/first_person/first_person_hooks.h"
#include "platform/packages/first_person/fps_player.h"
#include "platform/packages/first_person/player_weapons.h"
#include "platform/packages/first_person/weapon_behavior.h"
#include "platform/reflect/class_info.h"

REGISTER_CLASS(WeaponPickup);

void WeaponPickup::PickUpItem() {
  if (FirstPersonHooks::showWeaponSwapButton) FirstPersonHooks::showWeaponSwapButton();
  if (kar98 && Bullets) Bullets->SetActive(true);

  FPSPlayer* owner = FPSPlayer::player.get();
  PlayerWeapons* set = owner ? owner->weapons.get() : nullptr;
  WeaponBehavior* weapon = set ? set->WeaponAt(weaponNumber) : nullptr;
  if (!weapon) {
    Debug::LogWarning("weapon pickup \"" + gameObject()->Path() + "\" names weapon " +
                      std::to_string(weaponNumber) + ", which the player has not got");
    // Returning here leaves the pickup in the level, so it can be used again.
    return;
  }
  // Ownership must come first, because SelectWeapon refuses a weapon whose haveWeapon is false.
  weapon->haveWeapon = true;
  set->SelectWeapon(weaponNumber);
  if (removeOnUse) Destroy(gameObject());
}
