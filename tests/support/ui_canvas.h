// A canvas root that stretches over the whole screen, for tests that stack screens by sorting
// order and ask what the pointer reaches.
#pragma once

#include "platform/object/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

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

}  // namespace testsupport
