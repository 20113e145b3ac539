/*
 * Works out a widget's unscaled rectangle from its anchors, pivot and size. CanvasRect recurses up
 * to the outermost RectTransform, then RectIn places each rectangle inside its parent on the way
 * back down.
 */
#include "platform/ui/rect_transform.h"

#include "platform/reflect/class_info.h"

REGISTER_CLASS(RectTransform);

Rect RectTransform::CanvasRect(Vector2 canvasSize) const {
  Rect parentRect{0, 0, canvasSize.x, canvasSize.y};
  for (GameObject* up = gameObject()->parent(); up; up = up->parent()) {
    if (auto* layout = up->GetComponent<RectTransform>()) {
      parentRect = layout->CanvasRect(canvasSize);
      // Only the nearest one counts here; its own call has already taken in those above it.
      break;
    }
  }
  return RectIn(parentRect);
}

// With the default anchors, pivot and size in a 1280 by 720 parent, both anchors fall at (640,
// 360), the size is 100 by 100, and the corner is (590, 310).
Rect RectTransform::RectIn(const Rect& parentRect) const {
  float minX = parentRect.x + parentRect.width * anchorMin.x;
  float minY = parentRect.y + parentRect.height * anchorMin.y;
  float maxX = parentRect.x + parentRect.width * anchorMax.x;
  float maxY = parentRect.y + parentRect.height * anchorMax.y;
  float width = maxX - minX + sizeDelta.x;
  float height = maxY - minY + sizeDelta.y;
  float pivotX = minX + (maxX - minX) * pivot.x + anchoredPosition.x;
  float pivotY = minY + (maxY - minY) * pivot.y + anchoredPosition.y;
  return {pivotX - width * pivot.x, pivotY - height * pivot.y, width, height};
}
