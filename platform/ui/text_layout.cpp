/*
 * Breaks text into lines that fit a rectangle and centres them in it. LayOutText first shrinks the
 * size if the widest word would not fit, then fills lines word by word, then gives each line its
 * position. The lines are views into the caller's text, so that text must outlive the layout.
 */
#include "platform/ui/text_layout.h"

#include <algorithm>

namespace {
constexpr std::string_view kBlanks = " \n";

// Calls `each(word)` for every run of characters between blanks.
template <class Each>
void ForEachWord(std::string_view text, Each each) {
  for (size_t start = text.find_first_not_of(kBlanks); start != std::string_view::npos;) {
    size_t end = std::min(text.find_first_of(kBlanks, start), text.size());
    // Passes the word's start and end offsets in the text, with the end exclusive.
    each(start, end);
    start = text.find_first_not_of(kBlanks, end);
  }
}
}  // namespace

ScreenRect TextLayout::Bounds() const {
  if (lines.empty()) return {};
  float left = lines.front().x, right = left;
  for (const TextLine& line : lines) {
    left = std::min(left, line.x);
    right = std::max(right, line.x + line.width);
  }
  // Lines are stacked from the first one, each exactly `size` high, so the height is the size
  // times their count.
  return {left, lines.front().y, right - left, size * static_cast<float>(lines.size())};
}

void LayOutText(std::string_view text, float size, const ScreenRect& rect, const TextWidth& width,
                TextLayout& out) {
  // A rectangle without width turns off both shrinking and wrapping; each paragraph then stays on
  // one line, centred on rect.x.
  const bool wraps = rect.width > 0;
  if (wraps) {
    float widest = 0;
    ForEachWord(text, [&](size_t start, size_t end) {
      widest = std::max(widest, width(text.substr(start, end - start), size));
    });
    // A widest word of 200 in a rectangle 100 wide turns size 20 into 10. This counts on the width
    // growing in proportion to the size.
    if (widest > rect.width) size *= rect.width / widest;
  }
  out.size = size;
  out.lines.clear();
  if (text.empty()) return;
  // Each paragraph greedily: a line takes the next word while it still fits.
  for (size_t begin = 0; begin <= text.size();) {
    size_t end = std::min(text.find('\n', begin), text.size());
    std::string_view paragraph = text.substr(begin, end - begin);
    size_t first = out.lines.size();
    ForEachWord(paragraph, [&](size_t start, size_t stop) {
      // Only lines of this paragraph may be extended; its first word always opens a new one.
      if (out.lines.size() > first) {
        TextLine& line = out.lines.back();
        // The line's view points into the paragraph, so subtracting the pointers gives its start.
        // The longer line is cut from there and keeps the blanks between words as written.
        size_t from = static_cast<size_t>(line.text.data() - paragraph.data());
        std::string_view longer = paragraph.substr(from, stop - from);
        float longerWidth = width(longer, size);
        if (!wraps || longerWidth <= rect.width) {
          line.text = longer;
          line.width = longerWidth;
          return;
        }
      }
      std::string_view word = paragraph.substr(start, stop - start);
      out.lines.push_back({word, 0, 0, width(word, size)});
    });
    // A blank paragraph still takes its line.
    if (out.lines.size() == first) out.lines.push_back({paragraph.substr(0, 0), 0, 0, 0});
    begin = end + 1;
  }
  // Two lines of size 20 in a rectangle at y 0, 100 high, start at 30 and 50. Text taller than the
  // rectangle sticks out equally above and below.
  float top = rect.y + (rect.height - size * static_cast<float>(out.lines.size())) / 2;
  for (size_t i = 0; i < out.lines.size(); ++i) {
    TextLine& line = out.lines[i];
    line.x = rect.x + (rect.width - line.width) / 2;
    line.y = top + size * static_cast<float>(i);
  }
}
