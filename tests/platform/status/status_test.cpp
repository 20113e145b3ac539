// The result types of operations that fail on outside input: a failure's message reads "where:
// what; fix" with the empty parts left out, an outer place goes in front, and a Result gives its
// value only when it has one.
#include "platform/status/status.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

struct MessageCase {
  // Becomes the last part of the test's name, so it has to be unique in the list and made of
  // letters, digits or underscores.
  std::string name;
  Status status;
  std::string message;
};

void PrintTo(const MessageCase& c, std::ostream* os) {
  *os << c.name;
}

class StatusMessage : public testing::TestWithParam<MessageCase> {};

TEST_P(StatusMessage, JoinsThePartsThatAreThere) {
  EXPECT_FALSE(GetParam().status.Ok());
  EXPECT_EQ(GetParam().status.Message(), GetParam().message);
}

// The expected strings show the joining rules: places nest from the outside in, each followed by a
// colon, and a fix comes last after a semicolon. An empty outer place adds no stray colon, and
// WithFix fills an empty fix but does not replace one already set.
INSTANTIATE_TEST_SUITE_P(
    Parts, StatusMessage,
    testing::Values(
        MessageCase{"WhatOnly", Status::Error("no native popup is open"),
                    "no native popup is open"},
        MessageCase{"WhereAndWhat", Status::Error("unknown key", "game.json"),
                    "game.json: unknown key"},
        MessageCase{"WhatAndFix", Status::Error("unknown key", "", "check its spelling"),
                    "unknown key; check its spelling"},
        MessageCase{"AllThree", Status::Error("unknown key", "game.json", "check its spelling"),
                    "game.json: unknown key; check its spelling"},
        MessageCase{"OuterPlaceInFrontOfTheInner",
                    Status::Error("expects a number", "key \"A.b\"").In("game.json"),
                    "game.json: key \"A.b\": expects a number"},
        MessageCase{"OuterPlaceOfAFailureWithoutOne",
                    Status::Error("expects a number").In("x.scn:3"), "x.scn:3: expects a number"},
        MessageCase{"EmptyOuterPlaceChangesNothing", Status::Error("bad", "here").In(""),
                    "here: bad"},
        MessageCase{"FixAddedLater", Status::Error("bad", "here").WithFix("write 1"),
                    "here: bad; write 1"},
        MessageCase{"FirstFixKept", Status::Error("bad", "", "write 1").WithFix("write 2"),
                    "bad; write 1"}),
    [](const testing::TestParamInfo<MessageCase>& info) { return info.param.name; });

TEST(Status, SuccessHasNoMessageAndStaysSuccessWhenPlacedOrGivenAFix) {
  const Status ok;
  EXPECT_TRUE(ok.Ok());
  EXPECT_TRUE(static_cast<bool>(ok));
  EXPECT_EQ(ok.Message(), "");
  // Code can place a status without first asking whether it failed, since success passes through
  // unchanged.
  EXPECT_EQ(ok.In("game.json"), Status());
  EXPECT_EQ(Status().WithFix("anything"), Status());
}

TEST(Status, PlacingACopyLeavesTheOriginalAsItWas) {
  const Status inner = Status::Error("bad", "line 3");
  // In returns a new Status, so ignoring its result would lose the added place.
  const Status outer = inner.In("x.scn");
  EXPECT_EQ(inner.Where(), "line 3");
  EXPECT_EQ(outer.Where(), "x.scn: line 3");
  EXPECT_EQ(outer.What(), "bad");
  EXPECT_FALSE(static_cast<bool>(outer));
}

// Both returns convert implicitly to Result<int>. The failure carries no place of its own, so a
// caller can put one in front with In.
Result<int> ParseDigit(char c) {
  if (c < '0' || c > '9')
    return Status::Error(std::string("\"") + c + "\" is not a digit", "", "write 0 to 9");
  return c - '0';
}

TEST(Result, HoldsTheValueOrTheFailure) {
  const Result<int> seven = ParseDigit('7');
  // ASSERT, not EXPECT: it leaves the test on failure, before the next line reads a value that is
  // not there.
  ASSERT_TRUE(seven.Ok());
  EXPECT_EQ(*seven, 7);
  EXPECT_TRUE(seven.GetStatus().Ok());
  EXPECT_EQ(seven.ValueOr(-1), 7);

  const Result<int> letter = ParseDigit('x');
  ASSERT_FALSE(letter.Ok());
  EXPECT_FALSE(static_cast<bool>(letter));
  EXPECT_EQ(letter.GetStatus().Message(), "\"x\" is not a digit; write 0 to 9");
  EXPECT_EQ(letter.ValueOr(-1), -1);
}

TEST(Result, PlacesAFailureAndLeavesAValueAlone) {
  EXPECT_EQ(ParseDigit('x').In("x.scn:4").GetStatus().Message(),
            "x.scn:4: \"x\" is not a digit; write 0 to 9");
  EXPECT_EQ(ParseDigit('4').In("x.scn:4").Value(), 4);
}

TEST(Result, MovesAValueThatCannotBeCopiedOut) {
  Result<std::unique_ptr<int>> held = std::make_unique<int>(5);
  // Value on an rvalue moves the pointer out; a unique_ptr can't be copied, so a copying read
  // would not compile.
  std::unique_ptr<int> taken = std::move(held).Value();
  ASSERT_NE(taken, nullptr);
  EXPECT_EQ(*taken, 5);
}

#ifndef NDEBUG
// EXPECT_DEATH runs the read in a child process and matches its error output against a regular
// expression, hence the escaped parentheses. Builds with NDEBUG leave this test out.
TEST(ResultDeathTest, ReadingTheValueOfAFailureIsABug) {
  EXPECT_DEATH((void)ParseDigit('x').Value(), "check Ok\\(\\) first");
}
#endif

}  // namespace
