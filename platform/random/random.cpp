#include "platform/random/random.h"

namespace {
uint64_t runSeed = 1;
std::mt19937_64 generator(1);
}  // namespace

void Random::InitState(uint64_t seed) {
  runSeed = seed;
  generator.seed(seed);
}

uint64_t Random::Seed() { return runSeed; }

float Random::Range(float min, float max) {
  if (max <= min) return min;
  return std::uniform_real_distribution<float>(min, max)(generator);
}

int Random::Range(int min, int max) {
  if (max <= min) return min;
  return std::uniform_int_distribution<int>(min, max - 1)(generator);
}

float Random::value() { return Range(0.0f, 1.0f); }

std::mt19937_64 Random::Derive(uint64_t salt) {
  std::seed_seq sequence{runSeed, salt, uint64_t{0x9e3779b97f4a7c15ull}};
  return std::mt19937_64(sequence);
}
