// Whether a player can see an object of the UI, and where a pointer would touch it: what the
// scenario runner's `visible`, `hidden` and `click` ask.
#pragma once

#include <optional>
#include <string>

#include "platform/object/game_object.h"

struct PointerSpot {
  std::optional<Vector2> point;  // the centre of the part of the object on the screen
  std::string reason;            // why there is none
};

class UiVisibility {
 public:
  static PointerSpot PointerSpotOf(const GameObject& object);
  // Empty when visible: active in the hierarchy, not fully transparent (its own graphic with
  // every canvas group above it), on the screen with some area, and not covered at the centre
  // of its visible part by something drawn over it (an overlay, or a raycast target drawn later
  // that is not one of its children). Otherwise what hides it.
  static std::string WhyHidden(const GameObject& object);
};
