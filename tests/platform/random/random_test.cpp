// The run's seeded random source: the same seed repeats, ranges keep their bounds, and derived
// generators depend on every bit of the seed and of the salt.
#include "platform/random/random.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Values come from the shared Random state and advance it, so a caller that wants a repeatable
// list must call InitState just before.
std::vector<float> Draw(int count) {
  std::vector<float> values;
  for (int i = 0; i < count; ++i) values.push_back(Random::Range(0.0f, 100.0f));
  return values;
}

TEST(RandomTest, SameSeedRepeatsAndAnotherSeedDoesNot) {
  Random::InitState(42);
  auto first = Draw(20);
  Random::InitState(42);
  EXPECT_EQ(Draw(20), first);
  Random::InitState(43);
  // Comparing twenty floats exactly makes a chance match between two seeds negligible.
  EXPECT_NE(Draw(20), first);
  EXPECT_EQ(Random::Seed(), 43u);
}

TEST(RandomTest, RangesKeepTheirBounds) {
  Random::InitState(7);
  // One slot for each allowed result, 10 to 14. The fatal asserts on v stop the test before an
  // out-of-range value could index outside the vector.
  std::vector<int> seen(5);
  for (int i = 0; i < 2000; ++i) {
    int v = Random::Range(10, 15);
    ASSERT_GE(v, 10);
    ASSERT_LT(v, 15);
    ++seen[v - 10];
    float f = Random::Range(-1.0f, 1.0f);
    ASSERT_GE(f, -1.0f);
    ASSERT_LE(f, 1.0f);
    float u = Random::value();
    ASSERT_GE(u, 0.0f);
    ASSERT_LE(u, 1.0f);
  }
  for (int count : seen) EXPECT_GT(count, 0);
  // An empty or reversed integer range returns its first argument instead of failing, so Range(5,
  // 2) gives 5.
  EXPECT_EQ(Random::Range(5, 5), 5);
  EXPECT_EQ(Random::Range(5, 2), 5);
  EXPECT_EQ(Random::Range(3.0f, 3.0f), 3.0f);
}

struct DeriveCase {
  std::string name;
  uint64_t seedA, saltA, seedB, saltB;
  bool same;
};

void PrintTo(const DeriveCase& c, std::ostream* os) {
  *os << c.name;
}

class Derive : public ::testing::TestWithParam<DeriveCase> {};

// Compares just the first output of each derived generator, reseeding before each derivation.
TEST_P(Derive, DependsOnEveryBitOfSeedAndSalt) {
  const DeriveCase& c = GetParam();
  Random::InitState(c.seedA);
  auto a = Random::Derive(c.saltA)();
  Random::InitState(c.seedB);
  auto b = Random::Derive(c.saltB)();
  EXPECT_EQ(a == b, c.same);
}

// The last two cases change one bit above the low 32. Cutting 9 + 2^40 to 32 bits would give 9
// again, so a narrowing mix would make the pair equal and fail.
INSTANTIATE_TEST_SUITE_P(
    Inputs, Derive,
    ::testing::Values(DeriveCase{"SameSeedAndSalt", 1, 9, 1, 9, true},
                      DeriveCase{"OtherSalt", 1, 9, 1, 10, false},
                      DeriveCase{"OtherSeed", 1, 9, 2, 9, false},
                      DeriveCase{"SaltDiffersInHighBits", 1, 9, 1, 9 + (uint64_t{1} << 40), false},
                      DeriveCase{"SeedDiffersInHighBits", 1, 9, 1 + (uint64_t{1} << 33), 9, false}),
    [](const auto& info) { return info.param.name; });

TEST(RandomTest, DerivedGeneratorDoesNotDisturbTheMainSequence) {
  Random::InitState(5);
  auto plain = Draw(5);
  Random::InitState(5);
  auto derived = Random::Derive(3);
  // Drawing from the derived generator matters: both creating it and using it must leave the main
  // sequence alone.
  derived();
  EXPECT_EQ(Draw(5), plain);
}

}  // namespace
