/*
 * Applies onOff to the light object each frame, then polls the key that flips it.
 */
#include "gameplay/toggle_light.h"

#include "platform/input/input.h"
#include "platform/reflect/class_info.h"

void ToggleLight::Update() {
  if (GameObject* light = Spot1ight.get()) light->SetActive(onOff);
  toggle();
}

void ToggleLight::toggle() {
  if (Input::GetKeyDown(KeyCode::L)) onOff = !onOff;
}

REGISTER_CLASS(ToggleLight);
