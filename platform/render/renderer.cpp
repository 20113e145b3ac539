/*
 * Registers both renderer classes and creates a renderer's own material on request.
 */
#include "platform/render/renderer.h"

#include "platform/reflect/class_info.h"

REGISTER_CLASS(Renderer);
REGISTER_CLASS(MeshRenderer);

Material& Renderer::material() {
  // Copied once: later changes to the shared material no longer reach this renderer.
  if (!own_) own_ = std::make_unique<Material>(sharedMaterial ? *sharedMaterial : Material{});
  return *own_;
}
