// One weapon of the player's set: the flags the game reads from the weapon in hand, and for
// the flashlight its light cone, spot and point lights switched together through lightOn.
#pragma once

#include "platform/object/game_object.h"
#include "platform/reflect/describe.h"
#include "platform/render/light.h"
#include "platform/render/renderer.h"

class WeaponBehavior : public Component {
  COMPONENT(WeaponBehavior)
 public:
  // The player owns it: only owned weapons can be selected. A weapon pickup sets it.
  bool haveWeapon = true;
  bool NightVision = false;            // night vision is allowed while it is in hand
  bool FireWoodTorch = false;          // it is the fire-wood torch
  bool FlashandFireWoodTorch = false;  // a light rather than a gun: no zoom
  bool FlashLightbool = false;         // it is the flashlight

  // The flashlight's beam; empty on weapons without one.
  Ref<Renderer> lightCone;
  Ref<Light> spotLight;
  Ref<Light> pointLight;
  bool lightOn = false;

  // Switches the cone and both lights on or off together and records it in lightOn.
  void SetLight(bool on);
  // Button "Light" flips the beam while this weapon is in hand and has one.
  void Update() override;

  static void Describe(auto& c) {
    c.Field("haveWeapon", &WeaponBehavior::haveWeapon)
        .Field("NightVision", &WeaponBehavior::NightVision)
        .Field("FireWoodTorch", &WeaponBehavior::FireWoodTorch)
        .Field("FlashandFireWoodTorch", &WeaponBehavior::FlashandFireWoodTorch)
        .Field("FlashLightbool", &WeaponBehavior::FlashLightbool)
        .Field("lightCone", &WeaponBehavior::lightCone)
        .Field("spotLight", &WeaponBehavior::spotLight)
        .Field("pointLight", &WeaponBehavior::pointLight)
        .Field("lightOn", &WeaponBehavior::lightOn)
        .Method("SetLight", &WeaponBehavior::SetLight);
  }
};
