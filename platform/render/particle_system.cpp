/*
 * Works out a particle system's picture from its play time alone, with no particle kept between
 * frames. Play records the start time, PlayedFor gives the age, and LiveParticles derives from it
 * which particle numbers are alive; Hash turns each number into the same random-looking draws
 * every time, so a particle moves smoothly from frame to frame.
 */
#include "platform/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "platform/reflect/class_info.h"
#include "platform/time/time.h"

REGISTER_CLASS(ParticleSystem);

void ParticleSystem::Play() {
  // A second Play does not restart a running system; after Stop the age begins again at 0.
  if (playing_) return;
  playing_ = true;
  playStart_ = Time::time;
}

double ParticleSystem::PlayedFor() const {
  return playing_ ? Time::time - playStart_ : 0;
}

namespace {
// A repeatable number from 0 to 1 for particle `index`, draw `salt`.
float Hash(long index, unsigned salt) {
  auto h = static_cast<uint32_t>(index * 2654435761u) ^ (salt * 0x9E3779B9u);
  h ^= h >> 16;
  h *= 0x7feb352du;
  h ^= h >> 15;
  h *= 0x846ca68bu;
  h ^= h >> 16;
  // Keeps 24 bits, which a float holds exactly, so the result stays below 1.
  return (h >> 8) / float(1 << 24);
}

Color Mix(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}
}  // namespace

std::vector<Particle> LiveParticles(const ParticleSystem& system, Vector3 camera) {
  std::vector<Particle> particles;
  if (!system.isPlaying() || !system.isActiveAndEnabled() || system.emissionRate <= 0 ||
      system.startLifetime <= 0)
    return particles;
  double age = system.PlayedFor();
  float life = system.startLifetime;
  if (system.shape == ParticleShape::Sparks) life *= 0.6f;
  long newest = static_cast<long>(std::floor(age * system.emissionRate));
  // Particle k is born at k / emissionRate. At age 10 with rate 10 and life 5, numbers 50 to 100
  // are candidates; the lower limit of 0 keeps out births before the start.
  long oldest = std::max(0L, static_cast<long>(std::ceil((age - life) * system.emissionRate)));
  // Far more would only cost time: a heavy downpour is thinned, not a frame stalled.
  constexpr long kMost = 4000;
  // Drops the oldest first.
  oldest = std::max(oldest, newest - kMost);
  Vector3 emitter = system.transform().position();
  const float tau = 6.2831853f;
  for (long k = oldest; k <= newest; ++k) {
    float a = static_cast<float>(age - k / system.emissionRate);
    // Rounding can put a particle just outside its life; skipping it keeps t below 1 for the
    // square root and fades.
    if (a < 0 || a >= life) continue;
    float t = a / life;
    // The square root spreads starts evenly over the disc; without it they would crowd the centre.
    float angle = Hash(k, 1) * tau, reach = std::sqrt(Hash(k, 2)) * system.radius;
    Vector3 start{std::cos(angle) * reach, 0, std::sin(angle) * reach};
    Particle p;
    switch (system.shape) {
      case ParticleShape::Flame: {
        float sway = std::sin(a * 7 + Hash(k, 3) * tau) * 0.04f;
        // The offset shrinks with t, so the flame narrows to a tip.
        p.position = emitter + start * (1 - t) + Vector3{sway, system.startSpeed * a, sway * 0.5f};
        p.width = p.height = system.startSize * (0.35f + 0.65f * std::sqrt(1 - t));
        // Many overlap and add up: each is faint, so the heart glows yellow, not white.
        Color core{1, 0.8f, 0.4f, 1};
        // Reaches startColor at t = 0.625 and stays there.
        p.color = Mix(core, system.startColor, std::min(1.0f, t * 1.6f));
        p.color.a = (1 - t) * (1 - t) * 0.5f;
        break;
      }
      case ParticleShape::Sparks: {
        Vector3 drift{(Hash(k, 3) - 0.5f) * 1.2f, 0, (Hash(k, 4) - 0.5f) * 1.2f};
        p.position =
            emitter + start + drift * a + Vector3{0, system.startSpeed * a * (1.4f - 0.6f * t), 0};
        p.width = p.height = system.startSize * 0.25f;
        p.color = system.startColor;
        p.color.a = 1 - t;
        break;
      }
      case ParticleShape::Rain: {
        // A column around the camera: drops keep falling wherever the player goes.
        Vector3 column{camera.x + std::cos(angle) * std::sqrt(Hash(k, 2)) * system.radius,
                       camera.y + system.startSpeed * life * 0.6f,
                       camera.z + std::sin(angle) * std::sqrt(Hash(k, 2)) * system.radius};
        // With speed 10 and life 1, a drop starts 6 above the camera and ends 4 below it.
        p.position = column - Vector3{0, system.startSpeed * a, 0};
        p.width = system.startSize * 0.08f;
        p.height = system.startSize;
        p.color = system.startColor;
        break;
      }
    }
    particles.push_back(p);
  }
  return particles;
}
