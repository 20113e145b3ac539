// Collision shapes in world space and the tests physics runs on them: overlap, closest
// contact and ray hits. Boxes are oriented; capsules stand along the world's up axis.
#pragma once

#include <optional>

#include "platform/object/math.h"

struct Shape {
  enum class Kind { Box, Sphere, Capsule };
  Kind kind = Kind::Box;
  Vector3 center;
  Quaternion rotation;    // boxes
  Vector3 halfExtents;    // boxes
  float radius = 0;       // spheres and capsules
  float halfSegment = 0;  // capsules: half the distance between the two sphere centres

  static Shape Box(Vector3 center, Quaternion rotation, Vector3 halfExtents);
  static Shape Sphere(Vector3 center, float radius);
  static Shape Capsule(Vector3 center, float radius, float halfSegment);

  Vector3 Bottom() const { return center - Vector3::up() * halfSegment; }
  Vector3 Top() const { return center + Vector3::up() * halfSegment; }
  // Lowest and highest corner of the world-axis box around the shape.
  Vector3 BoundsMin() const;
  Vector3 BoundsMax() const;
};

struct Contact {
  Vector3 normal;      // from the box towards the other shape
  float depth = 0;     // how far the other shape must move along normal to just touch
  float distance = 0;  // gap between the surfaces (negative when they overlap)
};

struct RayHitInfo {
  float distance = 0;
  Vector3 normal;
};

// True when the shapes share interior points (touching surfaces do not count).
bool Overlaps(const Shape& a, const Shape& b);
// Closest point of a box to a point.
Vector3 ClosestPointOnBox(const Shape& box, Vector3 point);
// How a sphere or capsule meets a box; empty when their surfaces are more than `margin` apart.
std::optional<Contact> ContactWithBox(const Shape& box, const Shape& round, float margin);
// Where a ray from outside enters a box or sphere; rays that start inside a shape miss it.
std::optional<RayHitInfo> IntersectRay(const Shape& shape, Vector3 origin, Vector3 direction);
