// Base of what a canvas draws (images, texts): whether the pointer stops at it. Images and
// panels stop it by default, texts let it through to what they label.
#pragma once

#include "platform/object/game_object.h"
#include "platform/reflect/describe.h"

class Graphic : public Component {
  COMPONENT(Graphic)
 public:
  bool raycastTarget = true;

  template <class T>
  static void DescribeGraphic(ClassBuilder<T>& c) {
    c.EnabledProperty();
    c.Field("raycastTarget", &T::raycastTarget);
  }
  static void Describe(auto& c) { DescribeGraphic(c); }
};
