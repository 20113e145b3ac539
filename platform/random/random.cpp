/*
 * Holds one process-wide generator that the Range calls and value advance, so results repeat only
 * if the seed and the order of draws do.
 */
#include "platform/random/random.h"

namespace {
uint64_t runSeed = 1;
std::mt19937_64 generator(1);
}  // namespace

void Random::InitState(uint64_t seed) {
  runSeed = seed;
  generator.seed(seed);
}

uint64_t Random::Seed() {
  return runSeed;
}

float Random::Range(float min, float max) {
  if (max <= min) return min;
  return std::uniform_real_distribution<float>(min, max)(generator);
}

int Random::Range(int min, int max) {
  if (max <= min) return min;
  // The standard distribution includes both ends, hence max - 1: Range(0, 3) gives 0, 1 or 2.
  return std::uniform_int_distribution<int>(min, max - 1)(generator);
}

float Random::value() {
  return Range(0.0f, 1.0f);
}

// Reads the seed without drawing from the shared generator.
std::mt19937_64 Random::Derive(uint64_t salt) {
  // seed_seq keeps 32 bits of each value, so both halves of seed and salt go in.
  auto low = [](uint64_t v) { return static_cast<uint32_t>(v); };
  auto high = [](uint64_t v) { return static_cast<uint32_t>(v >> 32); };
  std::seed_seq sequence{low(runSeed), high(runSeed), low(salt), high(salt), 0x9e3779b9u};
  return std::mt19937_64(sequence);
}
