// Lets the player turn an object by dragging with "Fire1" held; released, it snaps back to no
// rotation. It owns the cursor: locked and hidden while dragging, free and shown otherwise.
#pragma once

#include "platform/object/game_object.h"

class RotateObject : public Component {
  COMPONENT(RotateObject)
 public:
  float Sensitivity = 5;  // rotation per unit of pointer movement per second
  bool isRotating = false;

  void Update() override;
  void RotateOBJ();
  void ReturnRotateOBJ();
  void HideMouse();

  static void Describe(auto& c) {
    c.Field("Sensitivity", &RotateObject::Sensitivity)
        .Field("isRotating", &RotateObject::isRotating)
        .Method("RotateOBJ", &RotateObject::RotateOBJ)
        .Method("ReturnRotateOBJ", &RotateObject::ReturnRotateOBJ)
        .Method("HideMouse", &RotateObject::HideMouse);
  }
};
