#include "platform/render/camera.h"

REGISTER_CLASS(Camera);

Camera* Camera::main() {
  for (GameObject* object : GameObject::FindGameObjectsWithTag("MainCamera")) {
    if (!object->activeInHierarchy()) continue;
    if (auto* camera = object->GetComponent<Camera>(); camera && camera->enabled()) return camera;
  }
  return nullptr;
}
