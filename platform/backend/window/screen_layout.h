// Where the UI model's reference-canvas rectangles land in a window of any size.
#pragma once

#include "platform/object/math.h"
#include "platform/ui/rect_transform.h"

// A rectangle in window pixels, origin at the top left.
struct ScreenRect {
  float x = 0, y = 0, width = 0, height = 0;
  bool operator==(const ScreenRect&) const = default;
};

// The scaling the widgets' transforms add on the reference canvas: a widget scaled about its
// pivot scales its children with it, as the popup's tween shows.
struct CanvasScaling {
  Vector2 scale{1, 1};
  Vector2 offset;

  Rect Apply(const Rect& rect) const;
  // This scaling followed by one of `factor` about `point` (a point before this scaling).
  CanvasScaling ScaledAbout(Vector2 point, Vector2 factor) const;
};

// The canvas stretches to the window; the canvas counts up from the bottom, the window down
// from the top.
ScreenRect ToScreen(const Rect& canvasRect, Vector2 windowSize);
