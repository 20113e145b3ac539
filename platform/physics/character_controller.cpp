#include "platform/physics/character_controller.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/physics/physics.h"
#include "platform/time/time.h"

REGISTER_CLASS(CharacterController);

namespace {
bool BoundsMeet(const Shape& a, const Shape& b, float margin) {
  Vector3 aMin = a.BoundsMin(), aMax = a.BoundsMax(), bMin = b.BoundsMin(), bMax = b.BoundsMax();
  return aMin.x - margin < bMax.x && bMin.x - margin < aMax.x && aMin.y - margin < bMax.y &&
         bMin.y - margin < aMax.y && aMin.z - margin < bMax.z && bMin.z - margin < aMax.z;
}
}  // namespace

Shape CharacterController::ShapeAt(Vector3 position) const {
  Vector3 scale = transform().lossyScale();
  float r = radius * std::max(std::abs(scale.x), std::abs(scale.z));
  float h = std::max(height * std::abs(scale.y), 2 * r);
  Vector3 offset = transform().rotation() * Vector3::Scale(center, scale);
  return Shape::Capsule(position + offset, r, h / 2 - r);
}

Shape CharacterController::WorldShape() const {
  return ShapeAt(transform().position());
}

Vector3 CharacterController::Resolve(Vector3 position, CollisionFlags& flags) {
  float groundCos = std::cos(slopeLimit * std::numbers::pi_v<float> / 180);
  std::vector<Collider*> boxes = Physics::SolidBoxes();
  for (int pass = 0; pass < 4; ++pass) {
    bool moved = false;
    for (Collider* box : boxes) {
      if (box->gameObject() == gameObject()) continue;
      Shape boxShape = box->WorldShape();
      Shape capsule = ShapeAt(position);
      if (!BoundsMeet(boxShape, capsule, skinWidth)) continue;
      auto contact = ContactWithBox(boxShape, capsule, skinWidth);
      if (!contact) continue;
      bool ground = contact->normal.y >= groundCos;
      if (ground) flags = flags | CollisionFlags::Below;
      if (contact->depth <= 0) continue;
      moved = true;
      if (ground) {
        // Straight up, so standing on a slope does not slide down it.
        position.y += contact->depth / contact->normal.y;
        continue;
      }
      float ledge = boxShape.BoundsMax().y - (capsule.Bottom().y - capsule.radius);
      if (contact->normal.y > -0.1f && ledge > 0 && ledge <= stepOffset) {
        position.y += ledge;
        flags = flags | CollisionFlags::Below;
        continue;
      }
      flags = flags | (contact->normal.y < -0.7f ? CollisionFlags::Above : CollisionFlags::Sides);
      position += contact->normal * contact->depth;
    }
    if (!moved) break;
  }
  return position;
}

CollisionFlags CharacterController::Move(Vector3 motion) {
  Vector3 start = transform().position();
  Vector3 position = start;
  CollisionFlags flags = CollisionFlags::None;
  // Steps shorter than half the radius, so a fast move cannot pass through a thin wall.
  float stepLength = std::max(0.01f, ShapeAt(start).radius * 0.5f);
  int steps = std::max(1, static_cast<int>(std::ceil(motion.Magnitude() / stepLength)));
  for (int i = 0; i < steps; ++i)
    position = Resolve(position + motion / static_cast<float>(steps), flags);
  transform().SetPosition(position);
  collisionFlags = flags;
  isGrounded = HasFlag(flags, CollisionFlags::Below);
  velocity = Time::deltaTime > 0 ? (position - start) / Time::deltaTime : Vector3{};
  return flags;
}
