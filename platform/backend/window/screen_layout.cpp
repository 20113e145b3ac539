/*
 * Pure arithmetic on rectangles: scalings are composed and applied on the canvas, and the result
 * is then stretched to window pixels with y turned over.
 */
#include "platform/backend/window/screen_layout.h"

Rect CanvasScaling::Apply(const Rect& rect) const {
  return {rect.x * scale.x + offset.x, rect.y * scale.y + offset.y, rect.width * scale.x,
          rect.height * scale.y};
}

CanvasScaling CanvasScaling::ScaledAbout(Vector2 point, Vector2 factor) const {
  // p -> outer(point + (p - point) * factor)
  return {{factor.x * scale.x, factor.y * scale.y},
          {(point.x - point.x * factor.x) * scale.x + offset.x,
           (point.y - point.y * factor.y) * scale.y + offset.y}};
}

ScreenRect ToScreen(const Rect& canvasRect, Vector2 windowSize) {
  float sx = windowSize.x / RectTransform::kReferenceSize.x;
  float sy = windowSize.y / RectTransform::kReferenceSize.y;
  // The rectangle's top edge becomes y: with sy 1 and a window 100 high, y 10 and height 20 give
  // 70.
  return {canvasRect.x * sx, windowSize.y - (canvasRect.y + canvasRect.height) * sy,
          canvasRect.width * sx, canvasRect.height * sy};
}
