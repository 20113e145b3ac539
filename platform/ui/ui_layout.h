// Where the UI model lands on the screen. A canvas is the reference resolution expanded to the
// screen's shape (a wider screen gets more canvas at the sides, a taller one above and below),
// scaled uniformly to pixels: widgets keep their proportions and labels keep fitting. Shared by
// the painter, the pointer dispatch and the scenario runner, so all three agree on every pixel.
#pragma once

#include <optional>
#include <vector>

#include "platform/object/game_object.h"
#include "platform/ui/rect_transform.h"

// A rectangle in screen pixels, origin at the top left.
struct ScreenRect {
  float x = 0, y = 0, width = 0, height = 0;
  bool operator==(const ScreenRect&) const = default;

  bool Contains(Vector2 point) const {
    return point.x >= x && point.x < x + width && point.y >= y && point.y < y + height;
  }
  Vector2 Centre() const { return {x + width / 2, y + height / 2}; }
  bool Empty() const { return !(width > 0) || !(height > 0); }
  // The part inside `other` (empty when they do not meet).
  ScreenRect Intersect(const ScreenRect& other) const;
};

struct CanvasScaler {
  // Pixels per canvas unit on a screen of `screen` pixels.
  static float ScaleFactor(Vector2 screen);
  // The canvas size in canvas units: the reference resolution in one direction, more in the other.
  static Vector2 CanvasSize(Vector2 screen);
  // A rectangle in canvas units (origin bottom left) on the screen.
  static ScreenRect ToScreen(const Rect& canvasRect, Vector2 screen);
};

// The scaling the widgets' transforms add on the canvas: a widget scaled about its pivot scales
// its children with it, as a popup growing in shows.
struct CanvasScaling {
  Vector2 scale{1, 1};
  Vector2 offset;

  Rect Apply(const Rect& rect) const;
  // This scaling followed by one of `factor` about `point` (a point before this scaling).
  CanvasScaling ScaledAbout(Vector2 point, Vector2 factor) const;
};

// One laid-out object of an active canvas.
struct UiElement {
  GameObject* object = nullptr;
  ScreenRect rect;             // with every scale above applied
  Vector2 scale{1, 1};         // those scales multiplied (a label grows with its popup)
  float groupAlpha = 1;        // the canvas groups above it (and on it) multiplied
  bool blocksRaycasts = true;  // false below a canvas group that lets the pointer through
  int sortingOrder = 0;        // of its root canvas
  int depth = 0;               // below its root canvas
};

class UiLayout {
 public:
  // The screen the UI is laid out on: the window's size, or the scenario's `screen` headless.
  static Vector2 ScreenSize();
  // Every active object with a RectTransform under an active root canvas, in drawing order: root
  // canvases by ascending sortingOrder (those of equal order as created), each tree depth
  // first, a parent before its children and earlier siblings before later ones.
  static std::vector<UiElement> Elements();
  // The same into `out` (cleared first): a caller that keeps its list allocates nothing once it
  // has grown, as the pointer's raycast on every frame of play does.
  static void Elements(std::vector<UiElement>& out);
  // The element of `object`, when it is laid out now.
  static std::optional<UiElement> Find(const GameObject& object);
};
