/*
 * Finds the player's equipment by walking from the menu handler's static reference to an object
 * and then to the component wanted on it. Each link is tested before the next is followed, so a
 * gap in the chain gives null to the caller.
 */
#include "gameplay/equipment.h"

#include "frontend/menu_handler.h"
#include "gameplay/gameplay_handler.h"
#include "platform/input/input.h"
#include "platform/packages/first_person/fps_player.h"
#include "platform/packages/first_person/weapon_behavior.h"
#include "platform/packages/night_vision.h"

namespace {
FPSPlayer* Player() {
  MenuHandler* menu = MenuHandler::menuHandler.get();
  GameObject* player = menu ? menu->Player.get() : nullptr;
  return player ? player->GetComponent<FPSPlayer>() : nullptr;
}
}  // namespace

namespace Equipment {
WeaponBehavior* WeaponInHand() {
  FPSPlayer* player = Player();
  return player ? player->CurrentWeapon() : nullptr;
}

WeaponBehavior* FlashLightWeapon() {
  MenuHandler* menu = MenuHandler::menuHandler.get();
  GameObject* flashLight = menu ? menu->FlashLight.get() : nullptr;
  return flashLight ? flashLight->GetComponent<WeaponBehavior>() : nullptr;
}

NightVisionEffect* NightVisionFilter() {
  FPSPlayer* player = Player();
  return player ? player->NightVision() : nullptr;
}

GameplayHandler* Gameplay() {
  MenuHandler* menu = MenuHandler::menuHandler.get();
  return menu ? menu->gameplayHandler.get() : nullptr;
}

// The two axes are added, so equal and opposite input cancels: 1 from the stick and -1 from the
// keys give 0, which FuelBarHandler takes as standing still.
float MoveStickY() {
  return Input::GetAxis("Stick Y") + Input::GetAxis("Vertical");
}
}  // namespace Equipment
