// Where the HUD, the pickups and the drains find the player's equipment: the weapon in hand,
// the flashlight's weapon behaviour, the night-vision filter and the stick the player walks with.
// Everything is looked up afresh through the menu handler, so a canvas or player that has gone
// reads as absent.
#pragma once

class GameplayHandler;
class NightVisionEffect;
class WeaponBehavior;

namespace Equipment {
// The weapon behaviour the menu handler's player holds, or null.
WeaponBehavior* WeaponInHand();
// The weapon behaviour on the menu handler's FlashLight object, or null.
WeaponBehavior* FlashLightWeapon();
// The night-vision filter on the player's weapon camera, enabled or not; null without one.
NightVisionEffect* NightVisionFilter();
GameplayHandler* Gameplay();
// The vertical axis of the movement stick: the on-screen stick and the walk keys together, as
// the player's walker reads them; exactly 0 while the player does not walk forward or back.
float MoveStickY();
}  // namespace Equipment
