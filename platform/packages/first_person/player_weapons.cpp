/*
 * Keeps one weapon of the set in hand, with current_ as its index. The number keys, CycleWeapon
 * and Start all go through SelectWeapon, which rejects an index that WeaponAt cannot resolve or a
 * weapon not owned, so current_ changes only after both checks pass.
 */
#include "platform/packages/first_person/player_weapons.h"

#include <array>

#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/packages/first_person/first_person_hooks.h"
#include "platform/packages/first_person/fps_player.h"
#include "platform/packages/first_person/weapon_behavior.h"
#include "platform/reflect/class_info.h"

REGISTER_CLASS(PlayerWeapons);

namespace {
constexpr std::array<KeyCode, 9> kNumberKeys = {KeyCode::Alpha1, KeyCode::Alpha2, KeyCode::Alpha3,
                                                KeyCode::Alpha4, KeyCode::Alpha5, KeyCode::Alpha6,
                                                KeyCode::Alpha7, KeyCode::Alpha8, KeyCode::Alpha9};
}

WeaponBehavior* PlayerWeapons::WeaponAt(int index) const {
  if (index < 0 || index >= static_cast<int>(weaponOrder.size())) return nullptr;
  GameObject* weapon = weaponOrder[index].get();
  // Null covers an empty slot as well as an object without a WeaponBehavior, so callers need a
  // single check.
  return weapon ? weapon->GetComponent<WeaponBehavior>() : nullptr;
}

WeaponBehavior* PlayerWeapons::CurrentWeaponBehavior() const {
  return WeaponAt(current_);
}

bool PlayerWeapons::SelectWeapon(int index) {
  WeaponBehavior* chosen = WeaponAt(index);
  if (!chosen) {
    Debug::LogWarning("no weapon " + std::to_string(index) + " in the player's set of " +
                      std::to_string(weaponOrder.size()));
    return false;
  }
  if (!chosen->haveWeapon) {
    Debug::LogWarning("the player does not have weapon " + std::to_string(index) + " yet");
    return false;
  }
  // The others are switched off before the chosen one is switched on, so two weapons of the set
  // are not left active together.
  for (int i = 0; i < static_cast<int>(weaponOrder.size()); ++i)
    if (GameObject* weapon = weaponOrder[i].get(); weapon && i != index) weapon->SetActive(false);
  weaponOrder[index]->SetActive(true);
  current_ = index;
  if (FirstPersonHooks::setBatteryGaugeVisible) {
    // This must follow the activation above, since it reads activeSelf. An index outside the set,
    // such as -1, means no weapon hides the gauge.
    GameObject* hider = batteryGaugeHiddenWeapon >= 0 &&
                                batteryGaugeHiddenWeapon < static_cast<int>(weaponOrder.size())
                            ? weaponOrder[batteryGaugeHiddenWeapon].get()
                            : nullptr;
    FirstPersonHooks::setBatteryGaugeVisible(!(hider && hider->activeSelf()));
  }
  return true;
}

void PlayerWeapons::CycleWeapon() {
  int count = static_cast<int>(weaponOrder.size());
  for (int step = 1; step <= count; ++step) {
    // With 3 weapons and current_ 2, step 1 gives 0; before any selection -1 also leads to 0. An
    // empty set never enters the loop, so there is no modulo by zero.
    int index = ((current_ < 0 ? -1 : current_) + step) % count;
    if (WeaponBehavior* weapon = WeaponAt(index); weapon && weapon->haveWeapon) {
      // The last step comes back to the current weapon, which then simply stays in hand.
      if (index != current_) SelectWeapon(index);
      return;
    }
  }
}

void PlayerWeapons::Start() {
  // A selection made before Start is kept.
  if (current_ < 0) SelectWeapon(firstWeapon);
}

void PlayerWeapons::Update() {
  FPSPlayer* owner = FPSPlayer::Owning(gameObject());
  // A set without an owning player still reacts to the keys.
  if (owner && !owner->TakesInput()) return;
  for (size_t i = 0; i < kNumberKeys.size() && i < weaponOrder.size(); ++i)
    if (Input::GetKeyDown(kNumberKeys[i]) && static_cast<int>(i) != current_)
      SelectWeapon(static_cast<int>(i));
  if (Input::GetKeyDown(KeyCode::Q)) CycleWeapon();
}
