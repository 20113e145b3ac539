// Collision shapes in world space and the tests physics runs on them: overlap, closest
// contact and ray hits. Boxes are oriented; capsules stand along the world's up axis.
#pragma once

#include <optional>

#include "platform/object/math.h"

// The part of `v` along axis 0 (x), 1 (y) or 2 (z), for tests that treat the axes in turn.
inline float Along(Vector3 v, int axis) {
  return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

// A world-axis box around a shape.
struct Bounds {
  Vector3 min;
  Vector3 max;
  // True when the boxes, each grown by `margin`, share interior points.
  bool Meets(const Bounds& o, float margin = 0) const {
    return min.x - margin < o.max.x && o.min.x - margin < max.x && min.y - margin < o.max.y &&
           o.min.y - margin < max.y && min.z - margin < o.max.z && o.min.z - margin < max.z;
  }
};

struct Shape {
  enum class Kind { Box, Sphere, Capsule };
  Kind kind = Kind::Box;
  Vector3 center;
  Quaternion rotation;    // boxes
  Vector3 halfExtents;    // boxes
  float radius = 0;       // spheres and capsules
  float halfSegment = 0;  // capsules: half the distance between the two sphere centres
  // Boxes: the rotation's local x, y and z axes in world space, worked out once when the shape
  // is made so that every test against it rotates by dot products alone.
  Vector3 axes[3] = {Vector3::right(), Vector3::up(), Vector3::forward()};

  static Shape Box(Vector3 center, Quaternion rotation, Vector3 halfExtents);
  static Shape Sphere(Vector3 center, float radius);
  static Shape Capsule(Vector3 center, float radius, float halfSegment);

  Vector3 Bottom() const { return center - Vector3::up() * halfSegment; }
  Vector3 Top() const { return center + Vector3::up() * halfSegment; }
  // The world-axis box around the shape; BoundsMin and BoundsMax are its corners.
  Bounds WorldBounds() const;
  Vector3 BoundsMin() const { return WorldBounds().min; }
  Vector3 BoundsMax() const { return WorldBounds().max; }
  // Boxes: a world point in the box's frame (centre at the origin) and a direction back out.
  Vector3 ToLocal(Vector3 world) const {
    Vector3 d = world - center;
    return {Vector3::Dot(d, axes[0]), Vector3::Dot(d, axes[1]), Vector3::Dot(d, axes[2])};
  }
  Vector3 ToWorldDirection(Vector3 local) const {
    return axes[0] * local.x + axes[1] * local.y + axes[2] * local.z;
  }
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
