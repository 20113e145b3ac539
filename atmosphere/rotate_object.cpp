#include "atmosphere/rotate_object.h"

#include <cmath>

#include "platform/app/application.h"
#include "platform/input/input.h"
#include "platform/reflect/class_info.h"
#include "platform/time/time.h"

namespace {
Quaternion Normalized(Quaternion q) {
  const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
  return {q.x / length, q.y / length, q.z / length, q.w / length};
}
}  // namespace

void RotateObject::Update() {
  if (Input::GetButton("Fire1")) {
    isRotating = true;
    RotateOBJ();
  } else {
    isRotating = false;
  }
  ReturnRotateOBJ();
  HideMouse();
}

void RotateObject::RotateOBJ() {
  const float step = Sensitivity * Time::deltaTime;
  // A small turn written straight into a quaternion, applied before the current rotation so it
  // acts about the world axes: the pointer's vertical movement tilts, its horizontal one turns.
  const Quaternion turn{Input::GetAxis("Mouse Y") * step, Input::GetAxis("Mouse X") * step, 0, 1};
  transform().SetRotation(Normalized(turn * transform().rotation()));
}

void RotateObject::ReturnRotateOBJ() {
  if (!isRotating) transform().SetRotation(Quaternion::Identity());
}

void RotateObject::HideMouse() {
  Cursor::lockState = isRotating ? CursorLockMode::Locked : CursorLockMode::None;
  Cursor::visible = !isRotating;
}

REGISTER_CLASS(RotateObject);
