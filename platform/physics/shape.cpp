#include "platform/physics/shape.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
Vector3 Abs(Vector3 v) {
  return {std::abs(v.x), std::abs(v.y), std::abs(v.z)};
}
float Component(Vector3 v, int axis) {
  return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}
Vector3 Axis(int axis) {
  return axis == 0 ? Vector3::right() : axis == 1 ? Vector3::up() : Vector3::forward();
}

Vector3 ClosestOnSegment(Vector3 a, Vector3 b, Vector3 p) {
  Vector3 ab = b - a;
  float lengthSquared = ab.SqrMagnitude();
  if (lengthSquared < 1e-12f) return a;
  float t = std::clamp(Vector3::Dot(p - a, ab) / lengthSquared, 0.0f, 1.0f);
  return a + ab * t;
}

// Minimises a convex function of t over [0, 1] (distances from a segment to a convex shape).
template <class F>
float MinimiseOnSegment(F f) {
  float low = 0, high = 1;
  for (int i = 0; i < 60 && high - low > 1e-6f; ++i) {
    float m1 = low + (high - low) / 3, m2 = high - (high - low) / 3;
    if (f(m1) < f(m2))
      high = m2;
    else
      low = m1;
  }
  return (low + high) / 2;
}

float SegmentSegmentDistance(Vector3 a0, Vector3 a1, Vector3 b0, Vector3 b1) {
  auto at = [&](float t) { return a0 + (a1 - a0) * t; };
  auto gap = [&](float t) { return Vector3::Distance(at(t), ClosestOnSegment(b0, b1, at(t))); };
  return gap(MinimiseOnSegment(gap));
}

bool BoxesOverlap(const Shape& a, const Shape& b) {
  Vector3 axesA[3] = {a.rotation * Axis(0), a.rotation * Axis(1), a.rotation * Axis(2)};
  Vector3 axesB[3] = {b.rotation * Axis(0), b.rotation * Axis(1), b.rotation * Axis(2)};
  Vector3 offset = b.center - a.center;
  auto separated = [&](Vector3 axis) {
    if (axis.SqrMagnitude() < 1e-10f) return false;
    float reachA = 0, reachB = 0;
    for (int i = 0; i < 3; ++i) {
      reachA += std::abs(Vector3::Dot(axesA[i], axis)) * Component(a.halfExtents, i);
      reachB += std::abs(Vector3::Dot(axesB[i], axis)) * Component(b.halfExtents, i);
    }
    return std::abs(Vector3::Dot(offset, axis)) >= reachA + reachB;
  };
  for (int i = 0; i < 3; ++i)
    if (separated(axesA[i]) || separated(axesB[i])) return false;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (separated(Vector3::Cross(axesA[i], axesB[j]))) return false;
  return true;
}

// The segment of a round shape (a sphere is a capsule without length).
void Segment(const Shape& s, Vector3& from, Vector3& to) {
  from = s.kind == Shape::Kind::Capsule ? s.Bottom() : s.center;
  to = s.kind == Shape::Kind::Capsule ? s.Top() : s.center;
}
}  // namespace

Shape Shape::Box(Vector3 center, Quaternion rotation, Vector3 halfExtents) {
  Shape s;
  s.kind = Kind::Box;
  s.center = center;
  s.rotation = rotation;
  s.halfExtents = Abs(halfExtents);
  return s;
}

Shape Shape::Sphere(Vector3 center, float radius) {
  Shape s;
  s.kind = Kind::Sphere;
  s.center = center;
  s.radius = std::abs(radius);
  return s;
}

Shape Shape::Capsule(Vector3 center, float radius, float halfSegment) {
  Shape s;
  s.kind = Kind::Capsule;
  s.center = center;
  s.radius = std::abs(radius);
  s.halfSegment = std::max(0.0f, halfSegment);
  return s;
}

Vector3 Shape::BoundsMin() const {
  if (kind != Kind::Box) return center - Vector3{radius, radius + halfSegment, radius};
  Vector3 reach;
  for (int i = 0; i < 3; ++i) reach += Abs(rotation * Axis(i)) * Component(halfExtents, i);
  return center - reach;
}

Vector3 Shape::BoundsMax() const {
  return center * 2 - BoundsMin();
}

Vector3 ClosestPointOnBox(const Shape& box, Vector3 point) {
  Vector3 local = box.rotation.Inverse() * (point - box.center);
  Vector3 clamped{std::clamp(local.x, -box.halfExtents.x, box.halfExtents.x),
                  std::clamp(local.y, -box.halfExtents.y, box.halfExtents.y),
                  std::clamp(local.z, -box.halfExtents.z, box.halfExtents.z)};
  return box.center + box.rotation * clamped;
}

std::optional<Contact> ContactWithBox(const Shape& box, const Shape& round, float margin) {
  Vector3 from, to;
  Segment(round, from, to);
  auto at = [&](float t) { return from + (to - from) * t; };
  auto gap = [&](float t) { return Vector3::Distance(at(t), ClosestPointOnBox(box, at(t))); };
  float best = MinimiseOnSegment(gap);
  Vector3 point = at(best);
  Vector3 closest = ClosestPointOnBox(box, point);
  float centreGap = Vector3::Distance(point, closest);
  if (centreGap - round.radius > margin) return std::nullopt;
  Contact contact;
  if (centreGap > 1e-5f) {
    contact.normal = (point - closest) / centreGap;
    contact.distance = centreGap - round.radius;
  } else {
    // The segment reaches inside the box: leave through the nearest face.
    Vector3 local = box.rotation.Inverse() * (point - box.center);
    int axis = 0;
    float shortest = std::numeric_limits<float>::max();
    for (int i = 0; i < 3; ++i) {
      float toFace = Component(box.halfExtents, i) - std::abs(Component(local, i));
      if (toFace < shortest) {
        shortest = toFace;
        axis = i;
      }
    }
    float sign = Component(local, axis) < 0 ? -1.0f : 1.0f;
    contact.normal = box.rotation * (Axis(axis) * sign);
    contact.distance = -shortest - round.radius;
  }
  contact.depth = std::max(0.0f, -contact.distance);
  return contact;
}

bool Overlaps(const Shape& a, const Shape& b) {
  using Kind = Shape::Kind;
  if (a.kind == Kind::Box && b.kind == Kind::Box) return BoxesOverlap(a, b);
  if (a.kind == Kind::Box) {
    auto contact = ContactWithBox(a, b, 0);
    return contact && contact->distance < 0;
  }
  if (b.kind == Kind::Box) return Overlaps(b, a);
  Vector3 a0, a1, b0, b1;
  Segment(a, a0, a1);
  Segment(b, b0, b1);
  return SegmentSegmentDistance(a0, a1, b0, b1) < a.radius + b.radius;
}

std::optional<RayHitInfo> IntersectRay(const Shape& shape, Vector3 origin, Vector3 direction) {
  Vector3 dir = direction.Normalized();
  if (dir.SqrMagnitude() == 0) return std::nullopt;
  if (shape.kind == Shape::Kind::Box) {
    Quaternion toLocal = shape.rotation.Inverse();
    Vector3 o = toLocal * (origin - shape.center);
    Vector3 d = toLocal * dir;
    float enter = -std::numeric_limits<float>::max(), leave = std::numeric_limits<float>::max();
    int enterAxis = -1;
    float enterSign = 1;
    for (int i = 0; i < 3; ++i) {
      float oi = Component(o, i), di = Component(d, i), h = Component(shape.halfExtents, i);
      if (std::abs(di) < 1e-9f) {
        if (oi < -h || oi > h) return std::nullopt;
        continue;
      }
      float t1 = (-h - oi) / di, t2 = (h - oi) / di;
      float sign = -1;
      if (t1 > t2) {
        std::swap(t1, t2);
        sign = 1;
      }
      if (t1 > enter) {
        enter = t1;
        enterAxis = i;
        enterSign = sign;
      }
      leave = std::min(leave, t2);
    }
    if (enterAxis < 0 || enter > leave || enter < 0) return std::nullopt;
    return RayHitInfo{enter, shape.rotation * (Axis(enterAxis) * enterSign)};
  }
  if (shape.kind == Shape::Kind::Sphere) {
    Vector3 toCentre = shape.center - origin;
    if (toCentre.SqrMagnitude() <= shape.radius * shape.radius) return std::nullopt;
    float along = Vector3::Dot(toCentre, dir);
    float missSquared = toCentre.SqrMagnitude() - along * along;
    float r2 = shape.radius * shape.radius;
    if (along < 0 || missSquared > r2) return std::nullopt;
    float distance = along - std::sqrt(r2 - missSquared);
    Vector3 point = origin + dir * distance;
    return RayHitInfo{distance, (point - shape.center).Normalized()};
  }
  return std::nullopt;
}
