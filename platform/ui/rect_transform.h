// Layout of a widget inside its parent's rectangle, in canvas units with the origin at the bottom
// left. The canvas is the reference resolution widened or heightened to the screen's shape (see
// ui_layout.h). Scale is the object's transform.localScale, applied about the pivot when laid out.
#pragma once

#include "platform/object/game_object.h"
#include "platform/reflect/describe.h"

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  bool operator==(const Rect&) const = default;
};

class RectTransform : public Component {
  COMPONENT(RectTransform)
 public:
  // The resolution the canvases are designed for.
  static constexpr Vector2 kReferenceSize{1280, 720};

  // Fractions of the parent's rectangle where the corners are anchored.
  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  // The point of this rectangle (as a fraction of its size) placed at anchoredPosition.
  Vector2 pivot{0.5f, 0.5f};
  Vector2 anchoredPosition;
  // Size added to the distance between the anchors.
  Vector2 sizeDelta{100, 100};

  // The rectangle inside a parent rectangle.
  Rect RectIn(const Rect& parent) const;
  // The rectangle on a canvas of `canvasSize`, without scale. The nearest ancestor with a
  // RectTransform is the parent rectangle; without one it is the whole canvas.
  Rect CanvasRect(Vector2 canvasSize = kReferenceSize) const;

  static void Describe(auto& c) {
    c.Field("anchorMin", &RectTransform::anchorMin)
        .Field("anchorMax", &RectTransform::anchorMax)
        .Field("pivot", &RectTransform::pivot)
        .Field("anchoredPosition", &RectTransform::anchoredPosition)
        .Field("sizeDelta", &RectTransform::sizeDelta);
  }
};
