/*
 * Lowers two values reached through the menu handler, after checking the light on the flashlight
 * weapon and the flashlight mark on whatever weapon is in hand.
 */
#include "gameplay/battery_cell_handler.h"

#include "frontend/menu_handler.h"
#include "gameplay/equipment.h"
#include "platform/packages/first_person/weapon_behavior.h"
#include "platform/reflect/class_info.h"
#include "platform/render/light.h"
#include "platform/ui/image.h"

namespace {
// Taken per frame, not per second: a full cell of 1 lasts about 10000 frames, some 167 s at 60
// frames a second, while the beam loses about 3.
constexpr float kCellPerFrame = 0.0001f;
constexpr float kBeamPerFrame = 0.0003f;
}  // namespace

void BatteryCellHandler::Update() {
  WeaponBehavior* flashLight = Equipment::FlashLightWeapon();
  WeaponBehavior* inHand = Equipment::WeaponInHand();
  if (!flashLight || !flashLight->lightOn || !inHand || !inHand->FlashLightbool) return;
  MenuHandler* menu = MenuHandler::menuHandler.get();
  Image* cell = menu->CellFillImage.get();
  Light* beam = menu->SpotLight.get();
  if (cell) cell->fillAmount -= kCellPerFrame;
  if (beam) beam->intensity -= kBeamPerFrame;
  // An exact compare, so it relies on the gauge coming to rest at 0; the beam's own steps need not
  // reach dark at the same moment.
  if (cell && beam && cell->fillAmount == 0) beam->intensity = 0;
}

REGISTER_CLASS(BatteryCellHandler);
