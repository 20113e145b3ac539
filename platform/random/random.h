// The run's one seeded random source (--seed), so effects and simulations repeat exactly.
#pragma once

#include <cstdint>
#include <random>

class Random {
 public:
  static void InitState(uint64_t seed);
  static uint64_t Seed();
  // Uniform in [min, max].
  static float Range(float min, float max);
  // Uniform in [min, max), as the engine's integer range; returns min when max <= min.
  static int Range(int min, int max);
  static float value();  // [0, 1]
  // An independent generator for a subsystem, derived from the run seed and a name.
  static std::mt19937_64 Derive(uint64_t salt);
};
