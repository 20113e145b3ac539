/*
 * Compares the player's gear with what this stretch needs on each frame in play, shows the
 * revealed objects or the warning to match, and counts the time spent inside without it. DarkRule
 * gathers the gear from the menu handler and the weapons and judges it; DarkStretch adds the
 * place, the display and the bites.
 */
#include "gameplay/dark_stretch.h"

#include <cmath>

#include "frontend/menu_handler.h"
#include "gameplay/equipment.h"
#include "gameplay/play_gate.h"
#include "platform/packages/first_person/fps_player.h"
#include "platform/packages/first_person/weapon_behavior.h"
#include "platform/packages/night_vision.h"
#include "platform/reflect/class_info.h"
#include "platform/time/time.h"
#include "platform/ui/image.h"

REGISTER_CLASS(DarkStretch);

namespace DarkRule {
bool Meets(DarkNeed need, const DarkGear& gear) {
  switch (need) {
    case DarkNeed::Flashlight:
      return gear.flashlightInHand && gear.beamOn && gear.battery > 0;
    case DarkNeed::NightVision:
      return gear.nightVisionOn;
  }
  return false;
}

// Without a menu handler the gear stays at its defaults. A missing gauge reads as an empty
// battery, which fails the flashlight need even with the beam on.
DarkGear PlayersGear() {
  DarkGear gear;
  MenuHandler* menu = MenuHandler::menuHandler.get();
  if (!menu) return gear;
  WeaponBehavior* inHand = Equipment::WeaponInHand();
  WeaponBehavior* flashLight = Equipment::FlashLightWeapon();
  gear.flashlightInHand = inHand && inHand->FlashLightbool;
  gear.beamOn = flashLight && flashLight->lightOn;
  gear.battery = menu->CellFillImage ? static_cast<float>(menu->CellFillImage->fillAmount) : 0;
  NightVisionEffect* filter = Equipment::NightVisionFilter();
  gear.nightVisionOn = menu->NightVisionOnbool && filter && filter->enabled();
  return gear;
}
}  // namespace DarkRule

// The position is the middle of the floor, and the box ignores rotation: a size of (4, 3, 10)
// reaches 2 either way in x, 5 in z, and from 0.5 below to 3 above.
bool DarkStretch::Contains(Vector3 point) const {
  const Vector3 d = point - transform().position();
  return std::abs(d.x) <= size.x / 2 && std::abs(d.z) <= size.z / 2 && d.y >= -0.5f &&
         d.y <= size.y;
}

// SetActive is called only on a change, as this runs every frame in play; empty references are
// skipped.
void DarkStretch::Show(bool revealedShown, bool warningShown) {
  for (const Ref<GameObject>& object : revealed)
    if (object && object->activeSelf() != revealedShown) object->SetActive(revealedShown);
  if (warning && warning->activeSelf() != warningShown) warning->SetActive(warningShown);
}

void DarkStretch::Start() {
  Show(false, false);
}

void DarkStretch::Update() {
  if (!PlayGate::InPlay()) return;
  FPSPlayer* player = FPSPlayer::player.get();
  inside_ = player && !player->isDead() && Contains(player->transform().position());
  equipped_ = DarkRule::Meets(need, DarkRule::PlayersGear());
  // The revealed objects follow the gear alone, wherever the player stands; the warning also needs
  // the player inside.
  Show(equipped_, inside_ && !equipped_);
  // Leaving, equipping or dying restarts the count, so time in the dark does not add up over
  // visits. Without lurker damage the stretch does not bite.
  if (!inside_ || equipped_ || lurkerDamage <= 0) {
    dark_ = 0;
    return;
  }
  dark_ += Time::deltaTime;
  if (dark_ < biteInterval) return;
  // Subtracting keeps the overshoot for the next bite: with an interval of 2, a count of 2.03
  // leaves 0.03.
  dark_ -= biteInterval;
  ++bites_;
  player->ApplyDamage(lurkerDamage);
}
