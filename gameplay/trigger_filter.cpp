/*
 * Counts how many of a volume's enabled tests the touching object passes. Matches first picks the
 * object or its root, then compares the tag and the first component that is not an engine part.
 */
#include "gameplay/trigger_filter.h"

#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/particle_system.h"
#include "platform/render/renderer.h"
#include "platform/ui/animator.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

namespace {
// The cast also accepts classes derived from a listed type, so a subclass of Renderer counts as a
// Renderer.
template <class... Parts>
bool IsAny(const Component& component) {
  return (... || (dynamic_cast<const Parts*>(&component) != nullptr));
}

bool IsEnginePart(const Component& component) {
  return IsAny<Collider, Renderer, Light, ParticleSystem, Camera, AudioSource, AudioListener,
               Animator, Canvas, RectTransform>(component);
}

const GameObject& RootOf(const GameObject& object) {
  const GameObject* root = &object;
  while (root->parent()) root = root->parent();
  return *root;
}
}  // namespace

Component* FirstScript(const GameObject& object) {
  for (const auto& component : object.components())
    if (!IsEnginePart(*component)) return component.get();
  return nullptr;
}

int TriggerFilter::Matches(const Collider& other) const {
  const GameObject& own = *other.gameObject();
  const GameObject& tested = subject == Subject::Root ? RootOf(own) : own;
  int matches = 0;
  if (withTag && tested.tag == collisionTag) ++matches;
  // Compares identity, not type: another instance of the same class does not match. A null
  // collisionWith never matches, even on an object without scripts.
  if (withComponent && collisionWith && FirstScript(tested) == collisionWith) ++matches;
  return matches;
}
