// A text label.
#pragma once

#include <string>

#include "platform/object/game_object.h"
#include "platform/ui/property.h"

class Text : public Component {
  COMPONENT(Text)
 public:
  std::string text;
  int fontSize = 14;
  Color color{0.2f, 0.2f, 0.2f, 1};

  static void Describe(ClassBuilder<Text>& c) {
    EnabledProperty(c);
    c.Field("text", &Text::text).Field("fontSize", &Text::fontSize).Field("color", &Text::color);
  }
};
