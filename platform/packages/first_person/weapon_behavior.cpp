/*
 * Switches a weapon's beam parts as one and toggles them on a button press.
 */
#include "platform/packages/first_person/weapon_behavior.h"

#include "platform/input/input.h"
#include "platform/packages/first_person/fps_player.h"
#include "platform/reflect/class_info.h"
#include "platform/render/light.h"
#include "platform/render/renderer.h"

REGISTER_CLASS(WeaponBehavior);

void WeaponBehavior::SetLight(bool on) {
  // Parts that are not set are skipped, yet lightOn is still recorded.
  if (Renderer* cone = lightCone.get()) cone->SetEnabled(on);
  if (Light* spot = spotLight.get()) spot->SetEnabled(on);
  if (Light* point = pointLight.get()) point->SetEnabled(on);
  lightOn = on;
}

void WeaponBehavior::Update() {
  // The spot light decides whether a weapon has a beam to toggle; without it the button does
  // nothing.
  if (!spotLight || !Input::GetButtonDown("Light")) return;
  FPSPlayer* owner = FPSPlayer::Owning(gameObject());
  if (owner && !owner->TakesInput()) return;
  SetLight(!lightOn);
}
