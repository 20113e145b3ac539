/*
 * Works out where each active UI object lands in screen pixels. Elements orders the canvases that
 * are layers, then a Walk descends each tree, handing rectangle, scaling, alpha and blocking from
 * parent to child, and appends an element for each RectTransform. Rectangles stay in canvas units
 * with y up until ToScreen flips them. Scaling travels apart from the rectangles, so children are
 * laid out in their parent's unscaled rectangle. The canvas list is static and refilled on each
 * call, so calls must not overlap.
 */
#include "platform/ui/ui_layout.h"

#include <algorithm>

#include "platform/app/application.h"
#include "platform/ui/animator.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"

ScreenRect ScreenRect::Intersect(const ScreenRect& other) const {
  float left = std::max(x, other.x), top = std::max(y, other.y);
  float right = std::min(x + width, other.x + other.width);
  float bottom = std::min(y + height, other.y + other.height);
  // Rectangles that only touch along an edge count as not meeting.
  if (right <= left || bottom <= top) return {left, top, 0, 0};
  return {left, top, right - left, bottom - top};
}

float CanvasScaler::ScaleFactor(Vector2 screen) {
  float factor = std::min(screen.x / RectTransform::kReferenceSize.x,
                          screen.y / RectTransform::kReferenceSize.y);
  // A screen with a zero side would give factor 0, and CanvasSize divides by it.
  return factor > 0 ? factor : 1;
}

Vector2 CanvasScaler::CanvasSize(Vector2 screen) {
  float factor = ScaleFactor(screen);
  return {screen.x / factor, screen.y / factor};
}

ScreenRect CanvasScaler::ToScreen(const Rect& canvasRect, Vector2 screen) {
  float factor = ScaleFactor(screen);
  // The top edge is y + height in canvas units: at factor 2 on a screen 1000 high, y 10 and height
  // 20 give a top of 1000 - 30 * 2 = 940.
  return {canvasRect.x * factor, screen.y - (canvasRect.y + canvasRect.height) * factor,
          canvasRect.width * factor, canvasRect.height * factor};
}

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

namespace {
bool UnderCanvas(const GameObject* object) {
  for (; object; object = object->parent())
    if (object->GetComponent<Canvas>()) return true;
  return false;
}

// A canvas that draws as a layer of its own rather than inside the tree it sits in.
bool IsLayer(const GameObject& object) {
  auto* canvas = object.GetComponent<Canvas>();
  if (!canvas || !canvas->enabled()) return false;
  // A nested canvas without overrideSorting is drawn by the walk of the tree around it.
  return canvas->overrideSorting || !UnderCanvas(object.parent());
}

struct Walk {
  Vector2 screen;
  int sortingOrder = 0;
  std::vector<UiElement>& out;

  void Visit(GameObject& object, const Rect& parentRect, const CanvasScaling& outer, float alpha,
             bool blocks, int depth) {
    if (!object.activeSelf()) return;
    if (auto* group = object.GetComponent<CanvasGroup>(); group && group->enabled()) {
      alpha *= group->alpha;
      blocks = blocks && group->blocksRaycasts;
    }
    for (const auto& component : object.components())
      if (auto* animator = ComponentCast<Animator>(component.get())) alpha *= animator->alpha();
    // An object without a RectTransform adds no element and passes its parent's rectangle on to
    // its children.
    Rect rect = parentRect;
    CanvasScaling scaling = outer;
    if (auto* layout = object.GetComponent<RectTransform>()) {
      rect = layout->RectIn(parentRect);
      Vector3 scale = object.transform.localScale();
      if (scale.x != 1 || scale.y != 1) {
        Vector2 pivot{rect.x + layout->pivot.x * rect.width,
                      rect.y + layout->pivot.y * rect.height};
        scaling = outer.ScaledAbout(pivot, {scale.x, scale.y});
      }
      out.push_back({&object, CanvasScaler::ToScreen(scaling.Apply(rect), screen), scaling.scale,
                     alpha, blocks, sortingOrder, depth});
    }
    // Child layers are skipped because Elements walks them separately; visiting them here would
    // list them twice.
    for (const auto& child : object.children())
      if (!IsLayer(*child)) Visit(*child, rect, scaling, alpha, blocks, depth + 1);
  }
};
}  // namespace

Vector2 UiLayout::ScreenSize() {
  return {static_cast<float>(Screen::width), static_cast<float>(Screen::height)};
}

std::vector<UiElement> UiLayout::Elements() {
  std::vector<UiElement> elements;
  Elements(elements);
  return elements;
}

void UiLayout::Elements(std::vector<UiElement>& elements) {
  // Layers in creation order, then sorted by order with ties kept in place: an insertion sort,
  // which needs no buffer (std::stable_sort allocates one on every call) and is quick for the
  // handful of canvases a screen has.
  static std::vector<const Canvas*> canvases;
  canvases.clear();
  elements.clear();
  for (const Canvas* canvas : Canvas::Enabled()) {
    if (!IsLayer(*canvas->gameObject())) continue;
    // Stepping back only past greater orders keeps ties in place: orders 0, 2, 1 end as 0, 1, 2.
    auto at = canvases.end();
    while (at != canvases.begin() && (*(at - 1))->sortingOrder > canvas->sortingOrder) --at;
    canvases.insert(at, canvas);
  }
  Vector2 screen = ScreenSize();
  Vector2 size = CanvasScaler::CanvasSize(screen);
  for (const Canvas* canvas : canvases) {
    Walk walk{screen, canvas->sortingOrder, elements};
    // Each layer starts from the whole canvas, unscaled and at full alpha, whatever tree it sits
    // in.
    walk.Visit(*canvas->gameObject(), {0, 0, size.x, size.y}, {}, 1, true, 0);
  }
}

std::optional<UiElement> UiLayout::Find(const GameObject& object) {
  // Lays out the whole screen for one lookup, so for many objects search one Elements list
  // instead.
  for (const UiElement& element : Elements())
    if (element.object == &object) return element;
  return std::nullopt;
}
