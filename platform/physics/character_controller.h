// A standing capsule moved by game code: Move slides it along the level's solid boxes, climbs
// ledges up to stepOffset and tells whether it stands on ground. Gravity is the caller's.
#pragma once

#include "platform/physics/collider.h"

enum class CollisionFlags { None = 0, Sides = 1, Above = 2, Below = 4 };
constexpr CollisionFlags operator|(CollisionFlags a, CollisionFlags b) {
  return static_cast<CollisionFlags>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr bool HasFlag(CollisionFlags flags, CollisionFlags flag) {
  return (static_cast<int>(flags) & static_cast<int>(flag)) != 0;
}

class CharacterController : public Collider {
  COMPONENT(CharacterController)
 public:
  float radius = 0.5f;
  float height = 2;
  Vector3 center;
  float slopeLimit = 45;  // degrees: steeper surfaces are walls
  float stepOffset = 0.3f;
  float skinWidth = 0.02f;  // a surface this close counts as touched

  bool isGrounded = false;
  Vector3 velocity;  // of the last Move, per second of the frame's time
  CollisionFlags collisionFlags = CollisionFlags::None;

  CollisionFlags Move(Vector3 motion);

  Shape WorldShape() const override;
  bool Moves() const override { return true; }

  static void Describe(auto& c) {
    DescribeCollider(c);
    c.Field("radius", &CharacterController::radius)
        .Field("height", &CharacterController::height)
        .Field("center", &CharacterController::center)
        .Field("slopeLimit", &CharacterController::slopeLimit)
        .Field("stepOffset", &CharacterController::stepOffset)
        .Field("skinWidth", &CharacterController::skinWidth)
        .Field("isGrounded", &CharacterController::isGrounded)
        .Field("velocity", &CharacterController::velocity);
  }

 private:
  Shape ShapeAt(Vector3 position) const;
  // Pushes the capsule at `position` out of the boxes it sinks into; adds what it touched.
  Vector3 Resolve(Vector3 position, CollisionFlags& flags);
  // The solid boxes near a move, gathered once per Move; the list keeps its storage between
  // frames.
  std::vector<Collider*> nearBoxes_;
  Bounds nearRegion_;
};
