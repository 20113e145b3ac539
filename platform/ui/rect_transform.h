// Layout of a widget inside its parent's rectangle, on a 1280x720 reference canvas with the
// origin at the bottom left. Scale is the object's transform.localScale, applied when drawn.
#pragma once

#include "platform/object/game_object.h"
#include "platform/ui/property.h"

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  bool operator==(const Rect&) const = default;
};

class RectTransform : public Component {
  COMPONENT(RectTransform)
 public:
  static constexpr Vector2 kReferenceSize{1280, 720};

  // Fractions of the parent's rectangle where the corners are anchored.
  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  // The point of this rectangle (as a fraction of its size) placed at anchoredPosition.
  Vector2 pivot{0.5f, 0.5f};
  Vector2 anchoredPosition;
  // Size added to the distance between the anchors.
  Vector2 sizeDelta{100, 100};

  // The rectangle on the reference canvas. The nearest ancestor with a RectTransform is the
  // parent rectangle; without one it is the whole canvas.
  Rect CanvasRect() const;

  static void Describe(ClassBuilder<RectTransform>& c) {
    c.Field("anchorMin", &RectTransform::anchorMin)
        .Field("anchorMax", &RectTransform::anchorMax)
        .Field("pivot", &RectTransform::pivot)
        .Field("anchoredPosition", &RectTransform::anchoredPosition)
        .Field("sizeDelta", &RectTransform::sizeDelta);
  }
};
