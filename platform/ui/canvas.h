// Marks the root of a UI tree; canvases draw in ascending sortingOrder. A canvas inside another
// draws as part of it, unless it overrides the sorting: then it is a layer of its own, laid
// out over the whole screen at its own sortingOrder.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/object/game_object.h"
#include "platform/reflect/describe.h"

class Canvas : public Component {
  COMPONENT(Canvas)
 public:
  int sortingOrder = 0;
  bool overrideSorting = false;

  static void Describe(auto& c) {
    c.EnabledProperty();
    c.Field("sortingOrder", &Canvas::sortingOrder)
        .Field("overrideSorting", &Canvas::overrideSorting);
  }

  void OnEnable() final;
  void OnDisable() final;
  // Every canvas now active and enabled, in the order they were created: the layout visits
  // these instead of searching every object of the world on each frame.
  static const std::vector<Canvas*>& Enabled();

 private:
  uint64_t created_ = NextSequence();
  static uint64_t NextSequence();
};
