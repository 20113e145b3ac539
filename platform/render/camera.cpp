/*
 * Registers Camera and chooses among the cameras that are on: main() by tag, DrawOrder by depth.
 * OnEnable stamps a camera from one shared counter, the stamp settles equal depths, and Top takes
 * the last of the sorted list.
 */
#include "platform/render/camera.h"

#include <algorithm>

#include "platform/reflect/class_info.h"
#include "platform/scene/world.h"

REGISTER_CLASS(Camera);

namespace {
uint64_t switchOns = 0;
}  // namespace

Camera* Camera::main() {
  for (GameObject* object : GameObject::FindGameObjectsWithTag("MainCamera")) {
    if (!object->activeInHierarchy()) continue;
    if (auto* camera = object->GetComponent<Camera>(); camera && camera->enabled()) return camera;
  }
  return nullptr;
}

void Camera::OnEnable() {
  // Counts from 1, so 0 is left for a camera never switched on.
  switchedOn_ = ++switchOns;
}

std::vector<Camera*> Camera::DrawOrder() {
  std::vector<Camera*> cameras;
  World::ForEachObject([&](GameObject& object) {
    if (!object.activeInHierarchy()) return;
    for (const auto& component : object.components())
      if (auto* camera = dynamic_cast<Camera*>(component.get()); camera && camera->enabled())
        cameras.push_back(camera);
  });
  std::sort(cameras.begin(), cameras.end(), [](const Camera* a, const Camera* b) {
    // Depths 0, 1, 0 with stamps 1, 2, 3 draw in stamp order 1, 3, 2.
    if (a->depth != b->depth) return a->depth < b->depth;
    return a->switchedOn_ < b->switchedOn_;
  });
  return cameras;
}

Camera* Camera::Top() {
  std::vector<Camera*> cameras = DrawOrder();
  return cameras.empty() ? nullptr : cameras.back();
}
