// The test the generic trigger volumes apply to whatever touches them: the touching object (or
// the root of its hierarchy) by tag, and by being the very component the level names as the
// object's first script.
#pragma once

#include <string>

#include "platform/object/game_object.h"

class Collider;

enum class Subject { Collider, Root };

struct TriggerFilter {
  Subject subject = Subject::Collider;
  bool withTag = false;
  bool withComponent = false;
  const Component* collisionWith = nullptr;
  std::string collisionTag;

  // How many times one report fires its event: once per test that is enabled and matches, so
  // 0, 1 or 2.
  int Matches(const Collider& other) const;
};

// The first component on `object` that is game or package behaviour rather than one of the
// engine's own parts (colliders, renderers, lights, cameras, audio, canvases), or null.
Component* FirstScript(const GameObject& object);
