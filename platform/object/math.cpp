/*
 * Builds, blends and takes apart rotations. Callers deal in degrees, while the trigonometry inside
 * runs in radians. Euler multiplies three AngleAxis turns, EulerAngles undoes exactly that order,
 * and LookRotation goes through Euler, so a change to the order or to a sign must be made in all
 * of them.
 */
#include "platform/object/math.h"

#include <algorithm>
#include <numbers>

namespace {
constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;
constexpr float kRadToDeg = 180.0f / std::numbers::pi_v<float>;
}  // namespace

// A quaternion stores half the angle: 90 degrees about y gives roughly (0, 0.707, 0, 0.707). The
// axis may have any length above the limit in Normalized.
Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
  Vector3 n = axis.Normalized();
  float half = degrees * kDegToRad * 0.5f;
  float s = std::sin(half);
  return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quaternion Quaternion::Euler(float xDegrees, float yDegrees, float zDegrees) {
  return AngleAxis(yDegrees, Vector3::up()) * AngleAxis(xDegrees, Vector3::right()) *
         AngleAxis(zDegrees, Vector3::forward());
}

Vector3 Quaternion::EulerAngles() const {
  // Inverse of Euler(): rotation order Y * X * Z. The pitch comes from atan2 of its sine and
  // cosine, as asin of the sine alone loses most of the precision near +-90 degrees.
  const double qx = x, qy = y, qz = z, qw = w;
  const double m10 = 2.0 * (qw * qz + qx * qy), m11 = 1.0 - 2.0 * (qx * qx + qz * qz);
  // A length, so never negative: this keeps the pitch between -90 and 90 degrees before wrapping.
  const double cosX = std::hypot(m10, m11);
  const double ex = std::atan2(2.0 * (qw * qx - qy * qz), cosX);
  double ey, ez;
  if (cosX < 1e-6) {
    // Looking straight up or down, yaw and roll turn about the same axis: all of it goes to yaw.
    ey = std::atan2(2.0 * (qw * qy - qx * qz), 1.0 - 2.0 * (qy * qy + qz * qz));
    ez = 0;
  } else {
    ey = std::atan2(2.0 * (qw * qy + qx * qz), 1.0 - 2.0 * (qx * qx + qy * qy));
    ez = std::atan2(m10, m11);
  }
  constexpr double kToDegrees = 180.0 / std::numbers::pi;
  // atan2 also returns negative angles; -30 becomes 330.
  auto wrap = [](double degrees) {
    return static_cast<float>(degrees < 0 ? degrees + 360.0 : degrees);
  };
  return {wrap(ex * kToDegrees), wrap(ey * kToDegrees), wrap(ez * kToDegrees)};
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
  Vector3 f = forward.Normalized();
  if (f.SqrMagnitude() < 1e-12f) return {};
  float yaw = std::atan2(f.x, f.z) * kRadToDeg;
  // A positive turn about x tips forward downwards, hence the minus: looking along (0, 1, 0) gives
  // a pitch of -90.
  float pitch = -std::asin(std::clamp(f.y, -1.0f, 1.0f)) * kRadToDeg;
  (void)up;
  return Euler(pitch, yaw, 0);
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
  float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  // q and -q are the same rotation; flipping b makes the blend take the shorter way round.
  if (dot < 0) {
    b = {-b.x, -b.y, -b.z, -b.w};
    dot = -dot;
  }
  // For nearly equal rotations sin(theta) comes close to zero and the divisions below would break
  // down. A straight blend is close enough there, once scaled back to unit length.
  if (dot > 0.9995f) {
    Quaternion r{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                 a.w + (b.w - a.w) * t};
    float n = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z + r.w * r.w);
    return {r.x / n, r.y / n, r.z / n, r.w / n};
  }
  float theta = std::acos(dot);
  float sa = std::sin((1 - t) * theta) / std::sin(theta);
  float sb = std::sin(t * theta) / std::sin(theta);
  return {a.x * sa + b.x * sb, a.y * sa + b.y * sb, a.z * sa + b.z * sb, a.w * sa + b.w * sb};
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
  // The absolute value treats q and -q as equal, which keeps the result within 0 to 180 degrees.
  // Rounding can lift the dot product just above 1, where acos would return NaN.
  float dot = std::abs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
  return 2.0f * std::acos(std::min(dot, 1.0f)) * kRadToDeg;
}
