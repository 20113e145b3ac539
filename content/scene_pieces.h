// Small builders the level scenes share.
#pragma once

#include <string>
#include <utility>

#include "platform/object/game_object.h"

// A new child of `parent` at a local position.
inline GameObject* Place(GameObject& parent, std::string name, Vector3 position) {
  GameObject* object = GameObject::Create(std::move(name), &parent);
  object->transform.localPosition = position;
  return object;
}

// Where a level keeps its hint buttons: the HUD of the gameplay canvas hides and shows them
// with itself.
inline constexpr const char* kLevelHintsPath = "Level UI/Hints";
