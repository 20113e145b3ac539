// The end-of-level arithmetic: which completion raises the unlocked count, what each end pays
// and where Next leads.
#include "gameplay/level_rules.h"

#include <gtest/gtest.h>

#include "tests/support/print.h"

namespace {

// Runs three LevelRules functions against tables of inputs and expected results, so no world,
// level or saved state is needed. A total of ten levels is passed in where a rule needs one. The
// unlocked figure is a count while the current level is an index from 0, so the highest unlocked
// level is the one where index + 1 equals the count; the rows sit on and around that edge and
// around the last level.
struct UnlockCase {
  int unlocked;
  int currentLevel;
  int expected;
};

void PrintTo(const UnlockCase& c, std::ostream* os) {
  *os << "unlocked=" << testsupport::Printed(c.unlocked)
      << ", currentLevel=" << testsupport::Printed(c.currentLevel)
      << ", expected=" << testsupport::Printed(c.expected);
}

class UnlockRule : public ::testing::TestWithParam<UnlockCase> {};

// With 4 unlocked, finishing index 3 is level 4 of 4 and gives 5. Finishing it again finds 5
// unlocked, and 3 + 1 no longer matches. The total of 10 is the ceiling, so index 9 leaves the
// count at 10.
TEST_P(UnlockRule, OnlyTheFirstCompletionOfTheHighestUnlockedLevelRaisesTheCount) {
  const UnlockCase& c = GetParam();
  EXPECT_EQ(LevelRules::UnlockedAfterCompletion(c.unlocked, c.currentLevel, 10), c.expected)
      << "unlocked " << c.unlocked << ", completed level index " << c.currentLevel;
}

INSTANTIATE_TEST_SUITE_P(Completions, UnlockRule,
                         ::testing::Values(UnlockCase{1, 0, 2},    // the first level, first time
                                           UnlockCase{4, 3, 5},    // the highest unlocked one
                                           UnlockCase{5, 3, 5},    // the same level again
                                           UnlockCase{5, 0, 5},    // an earlier level
                                           UnlockCase{9, 8, 10},   // up to the last level
                                           UnlockCase{10, 9, 10},  // the last level: stays
                                           UnlockCase{3, 5, 3}));  // beyond the count (dark night)

struct PaymentCase {
  int reward;
  LevelEnd end;
  int expected;
};

void PrintTo(const PaymentCase& c, std::ostream* os) {
  *os << "reward=" << testsupport::Printed(c.reward) << ", end=" << testsupport::Printed(c.end)
      << ", expected=" << testsupport::Printed(c.expected);
}

class LevelPayment : public ::testing::TestWithParam<PaymentCase> {};

TEST_P(LevelPayment, CompletionPaysTheRewardAndFailureAQuarterRoundedDown) {
  const PaymentCase& c = GetParam();
  EXPECT_EQ(LevelRules::Payment(c.reward, c.end), c.expected) << "reward " << c.reward;
}

// A failed 250 is 62.5 rounded down to 62. Rewards 3 and 4 lie on either side of the smallest
// non-zero failure payment, giving 0 and 1.
INSTANTIATE_TEST_SUITE_P(Rewards, LevelPayment,
                         ::testing::Values(PaymentCase{500, LevelEnd::Complete, 500},
                                           PaymentCase{250, LevelEnd::Failed, 62},
                                           PaymentCase{3, LevelEnd::Failed, 0},
                                           PaymentCase{4, LevelEnd::Failed, 1},
                                           PaymentCase{600, LevelEnd::Failed, 150},
                                           PaymentCase{0, LevelEnd::Complete, 0}));

struct NextCase {
  int unlocked;
  int currentLevel;
  NextStep expected;
};

void PrintTo(const NextCase& c, std::ostream* os) {
  *os << "unlocked=" << testsupport::Printed(c.unlocked)
      << ", currentLevel=" << testsupport::Printed(c.currentLevel)
      << ", expected=" << testsupport::Printed(c.expected);
}

class NextButton : public ::testing::TestWithParam<NextCase> {};

// Index 9 is the last of ten, so it leads home even with only 5 unlocked. A count of 11 exceeds
// the ten levels and leads home from index 3 too, while index 8 with 10 unlocked still has a level
// to follow.
TEST_P(NextButton, GoesHomeAfterTheLastLevelOrAnOverlargeCountElseToTheFollowingLevel) {
  const NextCase& c = GetParam();
  EXPECT_EQ(LevelRules::AfterNext(c.unlocked, c.currentLevel, 10), c.expected)
      << "unlocked " << c.unlocked << ", level index " << c.currentLevel;
}

INSTANTIATE_TEST_SUITE_P(Choices, NextButton,
                         ::testing::Values(NextCase{2, 0, NextStep::FollowingLevel},
                                           NextCase{10, 8, NextStep::FollowingLevel},
                                           NextCase{10, 9, NextStep::MainMenu},
                                           NextCase{11, 3, NextStep::MainMenu},
                                           NextCase{5, 9, NextStep::MainMenu}));

}  // namespace
