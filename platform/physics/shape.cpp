/*
 * Builds boxes, spheres and capsules as plain values and answers overlap, contact and ray
 * questions about them. A sphere or capsule is handled as a segment with a radius, so one segment
 * routine serves both. Overlaps first compares world bounds, then picks a separating-axis test for
 * two boxes, ContactWithBox for a box with a round shape, or a segment distance for two round
 * shapes. ContactWithBox and the box ray test work in the box's own frame, where faces are
 * axis-aligned, and turn their results back to world space. Nothing is stored between calls.
 */
#include "platform/physics/shape.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
Vector3 Abs(Vector3 v) {
  return {std::abs(v.x), std::abs(v.y), std::abs(v.z)};
}
Vector3 Axis(int axis) {
  return axis == 0 ? Vector3::right() : axis == 1 ? Vector3::up() : Vector3::forward();
}

// The closest points of two segments, in closed form (clamped line parameters).
float SegmentSegmentDistance(Vector3 p1, Vector3 q1, Vector3 p2, Vector3 q2) {
  // Compared with squared lengths, so a segment shorter than about 1e-6 counts as a point, which
  // keeps the divisions by a and e away from zero.
  constexpr float kEpsilon = 1e-12f;
  Vector3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
  float a = d1.SqrMagnitude(), e = d2.SqrMagnitude(), f = Vector3::Dot(d2, r);
  float s = 0, t = 0;
  if (a <= kEpsilon && e <= kEpsilon) return Vector3::Distance(p1, p2);
  if (a <= kEpsilon) {
    t = std::clamp(f / e, 0.0f, 1.0f);
  } else {
    float c = Vector3::Dot(d1, r);
    if (e <= kEpsilon) {
      s = std::clamp(-c / a, 0.0f, 1.0f);
    } else {
      float b = Vector3::Dot(d1, d2), denominator = a * e - b * b;
      // Parallel segments give a zero denominator. Any s may then start the search, so 0 is taken
      // and t is worked out from it.
      s = denominator > kEpsilon ? std::clamp((b * f - c * e) / denominator, 0.0f, 1.0f) : 0.0f;
      t = (b * s + f) / e;
      // Once t is pulled back to an end of the second segment, the earlier s no longer matches it
      // and is solved again for that end.
      if (t < 0) {
        t = 0;
        s = std::clamp(-c / a, 0.0f, 1.0f);
      } else if (t > 1) {
        t = 1;
        s = std::clamp((b - c) / a, 0.0f, 1.0f);
      }
    }
  }
  return Vector3::Distance(p1 + d1 * s, p2 + d2 * t);
}

// Separating-axis test: the boxes are apart if their projections are apart on one of six face
// normals or nine edge cross products.
bool BoxesOverlap(const Shape& a, const Shape& b) {
  const Vector3* axesA = a.axes;
  const Vector3* axesB = b.axes;
  Vector3 offset = b.center - a.center;
  auto separated = [&](Vector3 axis) {
    // Parallel edges have a cross product near zero. Every projection on it would be about zero,
    // and 0 >= 0 would wrongly report the boxes as separated.
    if (axis.SqrMagnitude() < 1e-10f) return false;
    float reachA = 0, reachB = 0;
    for (int i = 0; i < 3; ++i) {
      reachA += std::abs(Vector3::Dot(axesA[i], axis)) * Along(a.halfExtents, i);
      reachB += std::abs(Vector3::Dot(axesB[i], axis)) * Along(b.halfExtents, i);
    }
    // Touching is not overlapping: half extents of 1 and centres 2 apart along x give 2 >= 1 + 1,
    // which is separated.
    return std::abs(Vector3::Dot(offset, axis)) >= reachA + reachB;
  };
  for (int i = 0; i < 3; ++i)
    if (separated(axesA[i]) || separated(axesB[i])) return false;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (separated(Vector3::Cross(axesA[i], axesB[j]))) return false;
  return true;
}

// Where a segment (start p, direction d, parameter t in [0, 1], in the box's frame) comes
// closest to an axis-aligned box of half extents h. The squared gap is a convex quadratic
// between the parameters where the segment crosses a face plane, so each such piece is
// minimised exactly. `insideFrom`..`insideTo` is the part of the segment inside the box, when
// there is one.
struct SegmentBoxClosest {
  float t = 0;
  float gapSquared = 0;
  bool inside = false;
  float insideFrom = 0, insideTo = 0;
};

SegmentBoxClosest ClosestOnSegmentToBox(Vector3 p, Vector3 d, Vector3 h) {
  // Both ends plus at most two face crossings on each of three axes make eight.
  float cuts[8];
  int count = 0;
  cuts[count++] = 0;
  cuts[count++] = 1;
  for (int i = 0; i < 3; ++i) {
    float di = Along(d, i);
    if (std::abs(di) < 1e-12f) continue;
    for (float face : {-Along(h, i), Along(h, i)}) {
      float t = (face - Along(p, i)) / di;
      if (t > 0 && t < 1) cuts[count++] = t;
    }
  }
  // At most eight, so an insertion sort.
  for (int i = 1; i < count; ++i) {
    const float cut = cuts[i];
    int j = i;
    for (; j > 0 && cuts[j - 1] > cut; --j) cuts[j] = cuts[j - 1];
    cuts[j] = cut;
  }
  SegmentBoxClosest best;
  best.gapSquared = std::numeric_limits<float>::max();
  auto gapAt = [&](float t) {
    float sum = 0;
    for (int i = 0; i < 3; ++i) {
      float x = Along(p, i) + t * Along(d, i), hi = Along(h, i);
      float out = x - std::clamp(x, -hi, hi);
      sum += out * out;
    }
    return sum;
  };
  for (int k = 0; k + 1 < count; ++k) {
    float from = cuts[k], to = cuts[k + 1];
    // Crossing two faces at the same t, as at a box edge, leaves a piece without length; its
    // neighbours cover that point.
    if (to - from <= 0 && count > 2) continue;
    float middle = (from + to) / 2;
    // On this piece each axis is either within the slab (no gap) or past one face.
    float slope = 0, curvature = 0;
    bool anyOutside = false;
    for (int i = 0; i < 3; ++i) {
      float pi = Along(p, i), di = Along(d, i), hi = Along(h, i);
      float x = pi + middle * di;
      if (x > hi || x < -hi) {
        // The squared gap sums (offset + t * di) squared over the outside axes. Slope and
        // curvature are half its derivative's constant and linear parts, so the minimum lies at
        // -slope / curvature.
        float offset = pi - (x > hi ? hi : -hi);
        slope += offset * di;
        curvature += di * di;
        anyOutside = true;
      }
    }
    if (!anyOutside) {
      // The box is convex, so inside pieces follow one another: the first sets the start and later
      // ones only move the end. Both are recorded even if an earlier piece already reached gap
      // zero at the face.
      if (!best.inside) {
        best.inside = true;
        best.insideFrom = from;
      }
      best.insideTo = to;
      if (best.gapSquared > 0) best = {middle, 0, true, best.insideFrom, to};
      continue;
    }
    // With h = (1, 1, 1), p = (3, 0, 0) and d = (-1, 2, 0), the cut at 0.5 makes two pieces. The
    // first is clamped to t = 0.5 with squared gap 2.25; the second has slope -4 and curvature 5,
    // so t = 0.8 and 1.8 wins. Without curvature the gap is constant and any t serves.
    float t = curvature > 1e-20f ? std::clamp(-slope / curvature, from, to) : from;
    float gap = gapAt(t);
    if (gap < best.gapSquared) {
      best.t = t;
      best.gapSquared = gap;
    }
  }
  return best;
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
  // Negative sizes are folded to positive because the clamps to -h..h need their lower limit not
  // to exceed the upper.
  s.halfExtents = Abs(halfExtents);
  for (int i = 0; i < 3; ++i) s.axes[i] = rotation * Axis(i);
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

Bounds Shape::WorldBounds() const {
  // The segment's half length is added to y alone, so a capsule is taken to stand upright in world
  // space.
  Vector3 reach{radius, radius + halfSegment, radius};
  if (kind == Kind::Box) {
    reach = {};
    for (int i = 0; i < 3; ++i) reach += Abs(axes[i]) * Along(halfExtents, i);
  }
  return {center - reach, center + reach};
}

Vector3 ClosestPointOnBox(const Shape& box, Vector3 point) {
  Vector3 local = box.ToLocal(point);
  Vector3 clamped{std::clamp(local.x, -box.halfExtents.x, box.halfExtents.x),
                  std::clamp(local.y, -box.halfExtents.y, box.halfExtents.y),
                  std::clamp(local.z, -box.halfExtents.z, box.halfExtents.z)};
  return box.center + box.ToWorldDirection(clamped);
}

// The normal points from the box towards the round shape, and a negative distance means
// penetration. A positive margin also reports near misses: gap 0.5 and radius 0.3 give distance
// 0.2 and depth 0, returned for margin 0.25 but not for 0.1.
std::optional<Contact> ContactWithBox(const Shape& box, const Shape& round, float margin) {
  Vector3 from, to;
  Segment(round, from, to);
  // Everything happens in the box's frame: the segment is moved there once.
  Vector3 start = box.ToLocal(from);
  Vector3 direction = box.ToLocal(to) - start;
  const Vector3 h = box.halfExtents;
  SegmentBoxClosest closest = ClosestOnSegmentToBox(start, direction, h);
  Contact contact;
  if (closest.gapSquared > 1e-10f) {
    float gap = std::sqrt(closest.gapSquared);
    if (gap - round.radius > margin) return std::nullopt;
    Vector3 point = start + direction * closest.t;
    Vector3 onBox{std::clamp(point.x, -h.x, h.x), std::clamp(point.y, -h.y, h.y),
                  std::clamp(point.z, -h.z, h.z)};
    contact.normal = box.ToWorldDirection((point - onBox) / gap);
    contact.distance = gap - round.radius;
  } else {
    // The segment reaches inside the box: leave through the face that frees the inside part
    // with the shortest move (for a sphere, the face nearest its centre).
    float fromT = closest.inside ? closest.insideFrom : closest.t;
    float toT = closest.inside ? closest.insideTo : closest.t;
    Vector3 a = start + direction * fromT, b = start + direction * toT;
    int axis = 0;
    float sign = 1;
    float shortest = std::numeric_limits<float>::max();
    for (int i = 0; i < 3; ++i) {
      float lowest = std::min(Along(a, i), Along(b, i));
      float highest = std::max(Along(a, i), Along(b, i));
      // Distance to push the whole inside part past the positive or negative face. With h = 1 and
      // a part from -0.5 to 0.8, up is 1.5 and down is 1.8, so it leaves upwards.
      float up = Along(h, i) - lowest, down = Along(h, i) + highest;
      // Ties go to the side the inside part leans to, as a point's nearest face does.
      float centre = (lowest + highest) / 2;
      bool upFirst = up < down || (up == down && centre >= 0);
      float push = upFirst ? up : down;
      if (push < shortest) {
        shortest = push;
        axis = i;
        sign = upFirst ? 1.0f : -1.0f;
      }
    }
    contact.normal = box.axes[axis] * sign;
    contact.distance = -shortest - round.radius;
  }
  contact.depth = std::max(0.0f, -contact.distance);
  return contact;
}

bool Overlaps(const Shape& a, const Shape& b) {
  using Kind = Shape::Kind;
  if (!a.WorldBounds().Meets(b.WorldBounds())) return false;
  if (a.kind == Kind::Box && b.kind == Kind::Box) return BoxesOverlap(a, b);
  if (a.kind == Kind::Box) {
    auto contact = ContactWithBox(a, b, 0);
    // A margin of 0 still lets a contact at distance 0 through, so the sign check keeps mere
    // touching from counting.
    return contact && contact->distance < 0;
  }
  // Here a is round, so the swapped call lands in the box branch above and goes no deeper.
  if (b.kind == Kind::Box) return Overlaps(b, a);
  Vector3 a0, a1, b0, b1;
  Segment(a, a0, a1);
  Segment(b, b0, b1);
  return SegmentSegmentDistance(a0, a1, b0, b1) < a.radius + b.radius;
}

// Distances are measured along the normalised direction without an upper limit, so range checks
// are left to the caller. A ray starting inside a shape does not hit it.
std::optional<RayHitInfo> IntersectRay(const Shape& shape, Vector3 origin, Vector3 direction) {
  Vector3 dir = direction.Normalized();
  if (dir.SqrMagnitude() == 0) return std::nullopt;
  if (shape.kind == Shape::Kind::Box) {
    Vector3 o = shape.ToLocal(origin);
    // ToLocal takes points, so the direction is added to the centre first and only the rotation
    // remains.
    Vector3 d = shape.ToLocal(shape.center + dir);
    float enter = -std::numeric_limits<float>::max(), leave = std::numeric_limits<float>::max();
    int enterAxis = -1;
    float enterSign = 1;
    for (int i = 0; i < 3; ++i) {
      float oi = Along(o, i), di = Along(d, i), h = Along(shape.halfExtents, i);
      if (std::abs(di) < 1e-9f) {
        if (oi < -h || oi > h) return std::nullopt;
        continue;
      }
      // Distances to the axis's two faces. The ray is inside the box from the latest entry to the
      // earliest exit; a ray running towards negative has them swapped and enters by the positive
      // face.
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
    return RayHitInfo{enter, shape.axes[enterAxis] * enterSign};
  }
  if (shape.kind == Shape::Kind::Sphere) {
    Vector3 toCentre = shape.center - origin;
    if (toCentre.SqrMagnitude() <= shape.radius * shape.radius) return std::nullopt;
    float along = Vector3::Dot(toCentre, dir);
    // Pythagoras gives the squared miss distance. With the centre 10 ahead and 3 aside and radius
    // 5, it is 109 - 100 = 9, and the hit comes at 10 - sqrt(25 - 9) = 6.
    float missSquared = toCentre.SqrMagnitude() - along * along;
    float r2 = shape.radius * shape.radius;
    if (along < 0 || missSquared > r2) return std::nullopt;
    float distance = along - std::sqrt(r2 - missSquared);
    Vector3 point = origin + dir * distance;
    return RayHitInfo{distance, (point - shape.center).Normalized()};
  }
  return std::nullopt;
}
