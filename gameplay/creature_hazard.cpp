/*
 * Moves the creature each frame in one of two modes. Update first decides whether to hunt, from
 * the player's state, the light and the flat distance. A hunting frame chases or bites and
 * returns; other frames walk to a wander point or pick a new one on arrival. Bites and wander
 * points draw from one generator, so adding or reordering draws changes the random values that
 * follow.
 */
#include "gameplay/creature_hazard.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "gameplay/play_gate.h"
#include "platform/packages/first_person/fps_player.h"
#include "platform/random/random.h"
#include "platform/reflect/class_info.h"
#include "platform/render/render_settings.h"
#include "platform/time/time.h"

REGISTER_CLASS(CreatureHazard);

namespace {
constexpr uint64_t kSaltBase = 0x6372656174757265ull;  // "creature"
constexpr float kArrived = 0.2f;

Vector3 Flat(Vector3 v) {
  return {v.x, 0, v.z};
}
}  // namespace

// Keeps the top 53 bits, as many as a double holds exactly, and scales them by 2^-53: a raw 2^63
// becomes 0.5.
float CreatureHazard::NextUnit() {
  return static_cast<float>(static_cast<double>(rng_() >> 11) * 0x1.0p-53);
}

void CreatureHazard::PickWanderPoint() {
  float angle = NextUnit() * 2 * std::numbers::pi_v<float>;
  // The square root spreads points evenly over the disc instead of crowding the centre: a draw of
  // 0.25 gives half the radius, which encloses a quarter of the area.
  float distance = std::sqrt(NextUnit()) * wanderRadius;
  wanderPoint_ = home_ + Vector3{std::cos(angle) * distance, 0, std::sin(angle) * distance};
}

bool CreatureHazard::NightNow() const {
  if (huntBelowAmbient >= 1) return true;
  const Color& ambient = RenderSettings::ambientLight;
  // The brightest channel decides: with a limit of 0.2, an ambient of (0.1, 0.1, 0.3) is not
  // night.
  return std::max({ambient.r, ambient.g, ambient.b}) <= huntBelowAmbient;
}

void CreatureHazard::Awake() {
  // Generator and home are set first because PickWanderPoint uses both.
  rng_ = Random::Derive(kSaltBase ^ static_cast<uint64_t>(seedSalt));
  home_ = transform().position();
  PickWanderPoint();
}

void CreatureHazard::Update() {
  if (!PlayGate::InPlay()) return;
  float dt = Time::deltaTime;
  Vector3 here = transform().position();
  FPSPlayer* prey = FPSPlayer::player.get();
  Vector3 toPrey = prey ? Flat(prey->transform().position() - here) : Vector3{};
  hunting_ = prey && !prey->isDead() && NightNow() && toPrey.Magnitude() <= huntRange;

  if (hunting_) {
    float distance = toPrey.Magnitude();
    if (distance > biteRange) {
      // Stops just inside bite range rather than walking through the player.
      float step = std::min(huntSpeed * dt, distance - biteRange * 0.9f);
      // With a bite range of 1.5 and the player 1.6 away, the step is at most 1.6 - 1.35 = 0.25,
      // so a later frame finds the player in range and can bite.
      transform().SetPosition(here + toPrey.Normalized() * step);
    } else if (Time::time >= nextBiteAt_) {
      // nextBiteAt_ starts at 0, so the first bite needs no cooldown.
      ++bites_;
      nextBiteAt_ = Time::time + biteCooldown;
      prey->ApplyDamage(biteDamage + NextUnit() * biteDamageSpread);
    }
    // Almost on top of the player there is no usable direction, so the old facing stays.
    if (distance > 1e-3f) transform().SetRotation(Quaternion::LookRotation(toPrey.Normalized()));
    return;
  }

  Vector3 toPoint = Flat(wanderPoint_ - here);
  float distance = toPoint.Magnitude();
  if (distance <= kArrived) {
    PickWanderPoint();
    return;
  }
  // Capped at the remaining distance so that a long frame cannot overshoot the point.
  transform().SetPosition(here + toPoint.Normalized() * std::min(wanderSpeed * dt, distance));
  transform().SetRotation(Quaternion::LookRotation(toPoint.Normalized()));
}
