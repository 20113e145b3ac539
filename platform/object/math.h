// Small vector and rotation types for transforms, physics and tweens.
#pragma once

#include <cmath>

struct Vector3 {
  float x = 0, y = 0, z = 0;

  constexpr Vector3() = default;
  constexpr Vector3(float xValue, float yValue, float zValue) : x(xValue), y(yValue), z(zValue) {}

  constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vector3 operator-() const { return {-x, -y, -z}; }
  constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vector3& operator+=(Vector3 o) { return *this = *this + o; }
  Vector3& operator-=(Vector3 o) { return *this = *this - o; }
  Vector3& operator*=(float s) { return *this = *this * s; }
  // Exact comparison of each component; results that differ only by rounding are unequal.
  constexpr bool operator==(const Vector3&) const = default;

  float Magnitude() const { return std::sqrt(x * x + y * y + z * z); }
  // Saves the square root, so compare it with a squared limit: (0, 3, 4) gives 25, not 5.
  float SqrMagnitude() const { return x * x + y * y + z * z; }
  Vector3 Normalized() const {
    float m = Magnitude();
    // Too short a vector yields zero instead of a division by almost nothing. LookRotation relies
    // on this to detect a missing direction.
    return m > 1e-6f ? *this / m : Vector3{};
  }
  static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  // The order of the arguments matters, as swapping them flips the sign. Cross(right(), up()) is
  // forward().
  static constexpr Vector3 Cross(Vector3 a, Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static float Distance(Vector3 a, Vector3 b) { return (a - b).Magnitude(); }
  // t is not clamped: from (0, 0, 0) to (10, 0, 0), a t of 1.5 gives x = 15.
  static constexpr Vector3 Lerp(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }

  static constexpr Vector3 zero() { return {0, 0, 0}; }
  static constexpr Vector3 one() { return {1, 1, 1}; }
  static constexpr Vector3 up() { return {0, 1, 0}; }
  static constexpr Vector3 forward() { return {0, 0, 1}; }
  static constexpr Vector3 right() { return {1, 0, 0}; }
};

constexpr Vector3 operator*(float s, Vector3 v) {
  return v * s;
}

struct Vector2 {
  float x = 0, y = 0;
  constexpr bool operator==(const Vector2&) const = default;
};

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr bool operator==(const Color&) const = default;
};

// Unit quaternion; Euler angles are in degrees, applied Z, then X, then Y (as the editor shows
// them).
struct Quaternion {
  // The default is the identity, which leaves vectors as they are.
  float x = 0, y = 0, z = 0, w = 1;

  static Quaternion Identity() { return {}; }
  static Quaternion AngleAxis(float degrees, Vector3 axis);
  static Quaternion Euler(float xDegrees, float yDegrees, float zDegrees);
  static Quaternion Euler(Vector3 degrees) { return Euler(degrees.x, degrees.y, degrees.z); }
  static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::up());
  static Quaternion Slerp(Quaternion a, Quaternion b, float t);
  static float Angle(Quaternion a, Quaternion b);

  Vector3 EulerAngles() const;
  // Inline: physics and transforms rotate vectors in their innermost loops.
  Quaternion operator*(Quaternion o) const {
    // The right-hand factor acts first: (a * b) * v equals a * (b * v), so swapping the factors
    // generally gives another rotation.
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
  }
  Vector3 operator*(Vector3 v) const {
    // Works out q * v * inverse(q) with two cross products, which holds only at unit length. For
    // 90 degrees about y and v = (0, 0, 1), t is about (1.414, 0, 0), t * w adds (1, 0, 0) and the
    // last cross product adds (0, 0, -1), giving (1, 0, 0).
    Vector3 q{x, y, z};
    Vector3 t = Vector3::Cross(q, v) * 2.0f;
    return v + t * w + Vector3::Cross(q, t);
  }
  // Flipping the vector part gives the inverse only for a unit quaternion; no length is divided
  // out.
  Quaternion Inverse() const { return {-x, -y, -z, w}; }
  // Exact as well: q and -q turn vectors alike yet compare unequal. Use Angle to ask whether two
  // rotations are close.
  bool operator==(const Quaternion&) const = default;
};
