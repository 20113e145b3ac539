// The player's health on the level HUD: the bar shows while a level is being played and its
// fill follows the live player's health against the most it can have.
#pragma once

#include "platform/object/game_object.h"

class Image;

class HealthBar : public Component {
  COMPONENT(HealthBar)
 public:
  Ref<GameObject> Bar;
  Ref<Image> Fill;

  void LateUpdate() override;

  static void Describe(auto& c) { c.Field("Bar", &HealthBar::Bar).Field("Fill", &HealthBar::Fill); }
};
