// A text label. It lets the pointer through to what it labels unless made a raycast target.
#pragma once

#include <string>

#include "platform/object/game_object.h"
#include "platform/reflect/describe.h"
#include "platform/ui/graphic.h"

class Text : public Graphic {
  COMPONENT(Text)
 public:
  Text() { raycastTarget = false; }
  std::string text;
  int fontSize = 14;
  // Light: the game's screens are dark, and a label that sets no colour must still be read.
  Color color{0.95f, 0.93f, 0.85f, 1};

  static void Describe(auto& c) {
    DescribeGraphic(c);
    c.Field("text", &Text::text).Field("fontSize", &Text::fontSize).Field("color", &Text::color);
  }
};
