// Screen helpers for UI tests: a canvas root that stretches over the whole screen, for tests that
// stack screens by sorting order and ask what the pointer reaches, and the banner advert's strip.
#pragma once

#include <optional>
#include <vector>

#include "platform/object/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_overlays.h"

namespace testsupport {

inline GameObject* FullScreenCanvas(const char* name, int sortingOrder) {
  GameObject* root = GameObject::Create(name);
  root->AddComponent<Canvas>()->sortingOrder = sortingOrder;
  auto* rect = root->AddComponent<RectTransform>();
  rect->anchorMin = {0, 0};
  rect->anchorMax = {1, 1};
  rect->sizeDelta = {0, 0};
  return root;
}

// The banner advert's strip as the window draws it and the pointer meets it, if one is shown.
inline std::optional<ScreenRect> BannerStrip() {
  std::vector<OverlayItem> overlays;
  UiOverlays::Items(overlays);
  for (const OverlayItem& item : overlays)
    if (item.role == OverlayRole::Banner) return item.rect;
  return std::nullopt;
}

}  // namespace testsupport
