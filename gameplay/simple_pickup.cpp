#include "gameplay/simple_pickup.h"

#include "frontend/menu_handler.h"
#include "gameplay/equipment.h"
#include "gameplay/gameplay_handler.h"
#include "platform/packages/first_person/play_audio_at_pos.h"
#include "platform/packages/night_vision.h"
#include "platform/reflect/class_info.h"
#include "platform/render/light.h"
#include "platform/render/particle_system.h"
#include "platform/ui/image.h"

namespace {
// A refill keeps the drains' ratios: per unit of cell 3 units of beam and 1.8 of green tint,
// per unit of fuel 5 units of torch light, 50 of range and 2 s of flame.
constexpr float kCellFill = 0.25f;
constexpr float kBeamIntensity = 0.75f;
constexpr float kGreenness = 0.45f;
constexpr float kFuelFill = 0.5f;
constexpr float kTorchIntensity = 2.5f;
constexpr float kTorchRange = 25;
constexpr float kFlameLifetime = 1;

constexpr float kSoundVolume = 0.75f;
constexpr float kSoundBlend = 1;
constexpr float kSoundPitch = 1;
constexpr float kSoundMinDistance = 1;
constexpr float kSoundMaxDistance = 500;

void RechargeCell(MenuHandler& menu) {
  if (Image* cell = menu.CellFillImage.get()) cell->fillAmount += kCellFill;
  if (Light* beam = menu.SpotLight.get()) beam->intensity += kBeamIntensity;
  if (NightVisionEffect* filter = Equipment::NightVisionFilter()) filter->greenness += kGreenness;
}

void Refuel(MenuHandler& menu) {
  if (GameplayHandler* gameplay = Equipment::Gameplay())
    if (Image* fill = gameplay->FuelBarFillImage.get()) fill->fillAmount += kFuelFill;
  if (Light* torch = menu.FireWoodPointLight.get()) {
    torch->intensity += kTorchIntensity;
    torch->range += kTorchRange;
  }
  if (ParticleSystem* flame = menu.FireParticle.get()) flame->startLifetime += kFlameLifetime;
}
}  // namespace

void SimplePickup::Start() {
  myTransform = &transform();
}

void SimplePickup::PickUpItem() {
  MenuHandler* menu = MenuHandler::menuHandler.get();
  if (FlashLightCell && menu) RechargeCell(*menu);
  if (Fuel && menu) Refuel(*menu);
  if (pickupSound) {
    // Used before its first frame it has not cached its transform yet.
    const Transform& where = myTransform ? *myTransform : transform();
    PlayAudioAtPos::PlayClipAt(pickupSound, where.position(), kSoundVolume, kSoundBlend,
                               kSoundPitch, kSoundMinDistance, kSoundMaxDistance);
  }
  Pickup.Invoke(this, "Pickup");
  if (removeOnUse) Destroy(gameObject());
}

REGISTER_CLASS(SimplePickup);
