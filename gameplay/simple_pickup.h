// An item the player uses ("PickUpItem"): a battery cell, torch fuel or both. It refills the
// equipment, plays its sound where it lies, fires its event and by default is gone.
#pragma once

#include "platform/audio/audio_clip.h"
#include "platform/object/game_object.h"
#include "platform/ui/ui_event.h"

class SimplePickup : public Component {
  COMPONENT(SimplePickup)
 public:
  // Cached when the pickup starts.
  Transform* myTransform = nullptr;
  bool FlashLightCell = false;
  bool Fuel = false;
  bool removeOnUse = true;
  AudioClipPtr pickupSound;
  UIEvent<> Pickup;

  void Start() override;
  void PickUpItem();

  static void Describe(auto& c) {
    c.Field("FlashLightCell", &SimplePickup::FlashLightCell)
        .Field("Fuel", &SimplePickup::Fuel)
        .Field("removeOnUse", &SimplePickup::removeOnUse)
        .Field("pickupSound", &SimplePickup::pickupSound)
        .Method("PickUpItem", &SimplePickup::PickUpItem);
  }
};
