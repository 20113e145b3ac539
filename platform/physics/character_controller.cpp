/*
 * Moves an upright capsule in short steps, pushing it out of the solid boxes it sinks into after
 * each one. Move gathers the boxes around the whole path once, then feeds each step's position
 * through Resolve, which gathers again if the capsule leaves that region. The transform is written
 * after the last step; until then the position is a plain value handed to ShapeAt. nearBoxes_
 * belongs to nearRegion_, so the two change together.
 */
#include "platform/physics/character_controller.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/physics/physics.h"
#include "platform/reflect/class_info.h"
#include "platform/time/time.h"

REGISTER_CLASS(CharacterController);

namespace {
Bounds Grown(Bounds b, float by) {
  Vector3 margin{by, by, by};
  return {b.min - margin, b.max + margin};
}
bool Contains(const Bounds& outer, const Bounds& inner) {
  return outer.min.x <= inner.min.x && outer.min.y <= inner.min.y && outer.min.z <= inner.min.z &&
         inner.max.x <= outer.max.x && inner.max.y <= outer.max.y && inner.max.z <= outer.max.z;
}
}  // namespace

Shape CharacterController::ShapeAt(Vector3 position) const {
  Vector3 scale = transform().lossyScale();
  float r = radius * std::max(std::abs(scale.x), std::abs(scale.z));
  // At least two radii tall, so the half segment below never turns negative: radius 0.5 and height
  // 0.6 unscaled give h = 1 and a segment of 0.
  float h = std::max(height * std::abs(scale.y), 2 * r);
  Vector3 offset = transform().rotation() * Vector3::Scale(center, scale);
  return Shape::Capsule(position + offset, r, h / 2 - r);
}

Shape CharacterController::WorldShape() const {
  return ShapeAt(transform().position());
}

Vector3 CharacterController::Resolve(Vector3 position, CollisionFlags& flags) {
  float groundCos = std::cos(slopeLimit * std::numbers::pi_v<float> / 180);
  // A push out of one box may sink the capsule into another, so passes repeat until one pushes
  // nothing, four at most.
  for (int pass = 0; pass < 4; ++pass) {
    bool moved = false;
    Shape capsule = ShapeAt(position);
    // A push may carry the capsule past the boxes gathered for this move: gather again.
    if (!Contains(nearRegion_, Grown(capsule.WorldBounds(), skinWidth))) {
      nearRegion_ = Grown(capsule.WorldBounds(), capsule.radius + stepOffset + skinWidth);
      Physics::SolidBoxesNear(nearRegion_, gameObject(), nearBoxes_);
    }
    for (Collider* box : nearBoxes_) {
      const Shape& boxShape = Physics::CachedShape(box);
      const Bounds& boxBounds = Physics::CachedBounds(box);
      // An earlier box in this pass may have moved the position.
      capsule = ShapeAt(position);
      if (!boxBounds.Meets(capsule.WorldBounds(), skinWidth)) continue;
      auto contact = ContactWithBox(boxShape, capsule, skinWidth);
      if (!contact) continue;
      bool ground = contact->normal.y >= groundCos;
      if (ground) flags = flags | CollisionFlags::Below;
      // Within the skin but not sunk in: ground is already flagged, and no push is due.
      if (contact->depth <= 0) continue;
      moved = true;
      if (ground) {
        // Straight up, so standing on a slope does not slide down it.
        position.y += contact->depth / contact->normal.y;
        continue;
      }
      // With the capsule's lowest point at 0 and stepOffset 0.3, a box top at 0.25 is climbed,
      // while one at 0.4 pushes back.
      float ledge = boxBounds.max.y - (capsule.Bottom().y - capsule.radius);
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
  // Radius 0.5 gives steps of at most 0.25, so a motion of 1.1 takes 5 of 0.22; no motion still
  // takes one, which refreshes the ground contact.
  int steps = std::max(1, static_cast<int>(std::ceil(motion.Magnitude() / stepLength)));
  // One look at the registry for the whole move: the boxes near its path, with room for the
  // pushes and step-ups on the way.
  Bounds from = ShapeAt(start).WorldBounds(), to = ShapeAt(start + motion).WorldBounds();
  Bounds path{{std::min(from.min.x, to.min.x), std::min(from.min.y, to.min.y),
               std::min(from.min.z, to.min.z)},
              {std::max(from.max.x, to.max.x), std::max(from.max.y, to.max.y),
               std::max(from.max.z, to.max.z)}};
  nearRegion_ = Grown(path, ShapeAt(start).radius + stepOffset + skinWidth);
  Physics::SolidBoxesNear(nearRegion_, gameObject(), nearBoxes_);
  for (int i = 0; i < steps; ++i)
    position = Resolve(position + motion / static_cast<float>(steps), flags);
  transform().SetPosition(position);
  collisionFlags = flags;
  isGrounded = HasFlag(flags, CollisionFlags::Below);
  // Taken from the distance really covered, pushes and step-ups included, not from the motion
  // asked for.
  velocity = Time::deltaTime > 0 ? (position - start) / Time::deltaTime : Vector3{};
  return flags;
}
