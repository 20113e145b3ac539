// How a label's words fall into lines in its rectangle: broken between words at the rectangle's
// width (a line break in the text always breaks), each line centred on its own and the lines
// centred top to bottom as a block, each line as tall as the font size. A word wider than the
// rectangle shrinks the whole text until it fits rather than being broken. The window draws the
// lines where this puts them, and headless checks of a screen measure them the same way.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "platform/ui/ui_layout.h"

// The width in pixels of `text` drawn on one line at font size `size`.
using TextWidth = std::function<float(std::string_view text, float size)>;

struct TextLine {
  std::string_view text;  // a part of the laid-out text
  float x = 0, y = 0;     // its top left on the screen
  float width = 0;
};

struct TextLayout {
  float size = 0;  // the font size the lines are drawn at, after any shrinking
  std::vector<TextLine> lines;
  // The rectangle the lines take together (empty when there are none).
  ScreenRect Bounds() const;
};

// Lays out `text` at font size `size` in `rect` into `out`, which keeps its storage: a caller
// that lays out labels every frame allocates nothing once the list has grown. A rectangle of no
// width breaks only at line breaks. The lines view `text`, which must outlive them.
void LayOutText(std::string_view text, float size, const ScreenRect& rect, const TextWidth& width,
                TextLayout& out);
