/*
 * Ties colliders to the physics registry through their component callbacks and works out world
 * shapes from the transform. The setters store a flag before calling Restate, which rereads it and
 * skips an unregistered collider; Register restates too, so flags set earlier still count.
 */
#include "platform/physics/collider.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/physics.h"
#include "platform/reflect/class_info.h"

REGISTER_CLASS(Collider);
REGISTER_CLASS(BoxCollider);
REGISTER_CLASS(SphereCollider);

void Collider::OnEnable() {
  Physics::Register(this);
}

void Collider::OnDisable() {
  Physics::Unregister(this);
}

void Collider::OnDestroy() {
  Physics::Destroying(this);
}

void Collider::SetIsTrigger(bool on) {
  isTrigger_ = on;
  Physics::Restate(this);
}

void Collider::SetDynamic(bool on) {
  dynamic_ = on;
  Physics::Restate(this);
}

Shape BoxCollider::WorldShape() const {
  const Transform& t = transform();
  return Shape::Box(t.TransformPoint(center), t.rotation(),
                    Vector3::Scale(size, t.lossyScale()) * 0.5f);
}

Shape SphereCollider::WorldShape() const {
  const Transform& t = transform();
  Vector3 scale = t.lossyScale();
  // Uneven scale keeps it a sphere: scales 1, -3 and 2 turn radius 0.5 into 1.5.
  float largest = std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)});
  return Shape::Sphere(t.TransformPoint(center), radius * largest);
}
