/*
 * Wears the torch down a little on each frame it is in hand. Update picks one of two sets of steps
 * by the movement stick, then takes them off the fuel bar's fill, found through the gameplay
 * handler, and off the light and flame, found through the menu handler.
 */
#include "gameplay/fuel_bar_handler.h"

#include <algorithm>

#include "frontend/menu_handler.h"
#include "gameplay/equipment.h"
#include "gameplay/gameplay_handler.h"
#include "platform/log/log.h"
#include "platform/packages/first_person/weapon_behavior.h"
#include "platform/reflect/class_info.h"
#include "platform/render/light.h"
#include "platform/render/particle_system.h"
#include "platform/ui/image.h"

namespace {
// What one frame with the torch in hand burns.
struct Burn {
  float fill;
  float intensity;
  float range;
  float lifetime;
  const char* logLine;
};
// The steps are per frame. A fill of 1 lasts about 10,000 frames at rest and about 8,333 walking.
// Walking takes 1.2 times the fill, intensity and lifetime, but 1.5 times the range.
constexpr Burn kResting{0.0001f, 0.0005f, 0.005f, 0.0002f, "JoyStick Not Move"};
constexpr Burn kWalking{0.00012f, 0.0006f, 0.0075f, 0.00024f, "JoyStick Move"};

// A light or flame below nothing means nothing, so a burnt-out torch stays at 0.
void Lower(float& value, float amount) {
  value = std::max(0.0f, value - amount);
}
}  // namespace

void FuelBarHandler::Update() {
  const float stick = Equipment::MoveStickY();
  WeaponBehavior* weapon = Equipment::WeaponInHand();
  // With another weapon in hand nothing burns; hiding the bar is left to
  // GameplayHandler::FitHudToWeapon.
  if (!weapon || !weapon->FireWoodTorch) return;
  // Walking back gives a negative axis value, so the test is for anything but 0.
  const Burn& burn = stick != 0 ? kWalking : kResting;
  if (GameplayHandler* gameplay = Equipment::Gameplay()) {
    if (GameObject* bar = gameplay->FuelBar.get()) bar->SetActive(true);
    if (Image* fill = gameplay->FuelBarFillImage.get()) fill->fillAmount -= burn.fill;
  }
  if (MenuHandler* menu = MenuHandler::menuHandler.get()) {
    if (Light* light = menu->FireWoodPointLight.get()) {
      Lower(light->intensity, burn.intensity);
      Lower(light->range, burn.range);
    }
    if (ParticleSystem* flame = menu->FireParticle.get())
      Lower(flame->startLifetime, burn.lifetime);
  }
  Debug::Log(burn.logLine);
}

REGISTER_CLASS(FuelBarHandler);
