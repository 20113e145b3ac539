// How a label's words fall into lines: broken between words at its rectangle's width, every
// line centred on its own (not a block of ragged-left lines), a word too wide for the rectangle
// shrinking the text instead of being broken.
#include "platform/ui/text_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A font whose every character is half the font size wide: widths are easy to work out by hand.
float HalfSizeChars(std::string_view text, float size) {
  return static_cast<float>(text.size()) * size / 2;
}

struct ExpectedLine {
  std::string text;
  float x, y;
};

struct TextCase {
  const char* name;
  std::string text;
  float size;
  ScreenRect rect;
  float drawnSize;
  std::vector<ExpectedLine> lines;
};

void PrintTo(const TextCase& c, std::ostream* os) {
  *os << c.name;
}

class LaidOutText : public testing::TestWithParam<TextCase> {};

TEST_P(LaidOutText, BreaksBetweenWordsAndCentresEveryLine) {
  const TextCase& c = GetParam();
  TextLayout layout;
  LayOutText(c.text, c.size, c.rect, HalfSizeChars, layout);
  EXPECT_FLOAT_EQ(layout.size, c.drawnSize);
  ASSERT_EQ(layout.lines.size(), c.lines.size());
  for (size_t i = 0; i < c.lines.size(); ++i) {
    SCOPED_TRACE("line " + std::to_string(i));
    EXPECT_EQ(layout.lines[i].text, c.lines[i].text);
    EXPECT_FLOAT_EQ(layout.lines[i].x, c.lines[i].x);
    EXPECT_FLOAT_EQ(layout.lines[i].y, c.lines[i].y);
    EXPECT_FLOAT_EQ(layout.lines[i].width, HalfSizeChars(c.lines[i].text, layout.size));
  }
}

// At size 20 a character is 10 pixels wide and a line 20 pixels tall.
INSTANTIATE_TEST_SUITE_P(
    Labels, LaidOutText,
    testing::Values(
        TextCase{"OneLine", "OK", 20, {100, 50, 200, 40}, 20, {{"OK", 190, 60}}},
        // "Thank you" is 90 wide, "for playing" 110: each sits in the middle of the 120.
        TextCase{"TwoLinesOfTheirOwnWidths",
                 "Thank you for playing",
                 20,
                 {0, 0, 120, 100},
                 20,
                 {{"Thank you", 15, 30}, {"for playing", 5, 50}}},
        // Twelve letters need 120 of the 60 there are: the text is drawn at half the size.
        TextCase{"AWordTooWideShrinksTheText",
                 "Unbelievably far",
                 20,
                 {0, 0, 60, 40},
                 10,
                 {{"Unbelievably", 0, 10}, {"far", 22.5f, 20}}},
        TextCase{"ALineBreakAlwaysBreaks",
                 "Go\nnorth now",
                 20,
                 {0, 0, 400, 40},
                 20,
                 {{"Go", 190, 0}, {"north now", 155, 20}}},
        // Blanks around words are not drawn, and a blank paragraph keeps its line.
        TextCase{"BlanksAndAnEmptyParagraph",
                 "  camp  \n\nfire",
                 20,
                 {0, 0, 100, 60},
                 20,
                 {{"camp", 30, 0}, {"", 50, 20}, {"fire", 30, 40}}},
        // With no width to wrap to, the text keeps to one line, centred on the rectangle.
        TextCase{"NoWidthDoesNotWrap",
                 "the whole way",
                 20,
                 {300, 0, 0, 20},
                 20,
                 {{"the whole way", 235, 0}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TextLayoutBounds, CoverEveryLineFromTheWidestToTheLast) {
  TextLayout layout;
  LayOutText("Thank you for playing", 20, {0, 0, 120, 100}, HalfSizeChars, layout);
  EXPECT_EQ(layout.Bounds(), (ScreenRect{5, 30, 110, 40}));
  LayOutText("", 20, {0, 0, 120, 100}, HalfSizeChars, layout);
  EXPECT_TRUE(layout.lines.empty());
  EXPECT_TRUE(layout.Bounds().Empty());
}

}  // namespace
