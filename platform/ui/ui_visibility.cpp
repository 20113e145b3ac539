/*
 * Finds an object in the list of laid-out UI elements and works out a screen point to touch it at,
 * or the first reason it cannot be seen. Both public queries look the object up first and stop if
 * that fails. The visibility query then checks opacity, screen area, overlays and elements later
 * in the list, in that order. An empty reason string means no obstacle was found.
 */
#include "platform/ui/ui_visibility.h"

#include <fmt/format.h>

#include "platform/ui/image.h"
#include "platform/ui/pointer_dispatch.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_layout.h"
#include "platform/ui/ui_overlays.h"

namespace {
bool IsWithin(const GameObject* object, const GameObject& ancestor) {
  for (; object; object = object->parent())
    if (object == &ancestor) return true;
  return false;
}

// An enabled Image takes precedence over a Text. With neither enabled the result is 1, so group
// alpha alone decides.
float OwnAlpha(const GameObject& object) {
  if (auto* image = object.GetComponent<Image>(); image && image->enabled())
    return image->color.a * image->alpha();
  if (auto* text = object.GetComponent<Text>(); text && text->enabled()) return text->color.a;
  return 1;
}

std::string Show(const ScreenRect& r) {
  return fmt::format("({:g}, {:g}) {:g}x{:g}", r.x, r.y, r.width, r.height);
}

struct Placed {
  std::vector<UiElement> elements;
  size_t index = 0;  // of the object in `elements`
  std::string reason;
};

Placed Place(const GameObject& object) {
  Placed placed;
  if (!object.activeInHierarchy()) {
    placed.reason = "it is inactive";
    return placed;
  }
  placed.elements = UiLayout::Elements();
  for (; placed.index < placed.elements.size(); ++placed.index)
    if (placed.elements[placed.index].object == &object) return placed;
  placed.reason = "it is not laid out on an active canvas (no RectTransform under one)";
  return placed;
}

PointerSpot SpotOf(const UiElement& element) {
  Vector2 screen = UiLayout::ScreenSize();
  // On a 1920-wide screen, a rectangle at x 1800 that is 200 wide is clipped to 120, giving a
  // centre x of 1860.
  ScreenRect shown = element.rect.Intersect({0, 0, screen.x, screen.y});
  if (shown.Empty())
    return {std::nullopt, "its rectangle " + Show(element.rect) + " has no area on the " +
                              fmt::format("{:g}x{:g}", screen.x, screen.y) + " screen"};
  return {shown.Centre(), {}};
}
}  // namespace

PointerSpot UiVisibility::PointerSpotOf(const GameObject& object) {
  Placed placed = Place(object);
  if (!placed.reason.empty()) return {std::nullopt, placed.reason};
  return SpotOf(placed.elements[placed.index]);
}

std::string UiVisibility::WhyHidden(const GameObject& object) {
  Placed placed = Place(object);
  if (!placed.reason.empty()) return placed.reason;
  const UiElement& element = placed.elements[placed.index];
  // The negated comparison also reports a NaN product as transparent.
  if (!(element.groupAlpha * OwnAlpha(object) > 0)) return "it is fully transparent";
  PointerSpot spot = SpotOf(element);
  if (!spot.point) return spot.reason;
  std::vector<OverlayItem> overlays;
  UiOverlays::Items(overlays);
  for (auto it = overlays.rbegin(); it != overlays.rend(); ++it)
    if (it->blocksPointer && it->rect.Contains(*spot.point)) return "under " + it->name;
  // With 5 elements and the object at index 2, this visits 4, then 3, and stops before the object
  // itself.
  for (size_t i = placed.elements.size(); i-- > placed.index + 1;) {
    const UiElement& over = placed.elements[i];
    if (IsWithin(over.object, object) || !over.rect.Contains(*spot.point) || !StopsPointer(over))
      continue;
    return "under \"" + over.object->Path() + "\"";
  }
  return {};
}
