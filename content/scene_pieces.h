// Small builders the scenes share.
#pragma once

#include <string>
#include <utility>

#include "platform/object/game_object.h"
#include "platform/render/renderer.h"

// A new child of `parent` at a local position.
inline GameObject* Place(GameObject& parent, std::string name, Vector3 position) {
  GameObject* object = GameObject::Create(std::move(name), &parent);
  object->transform.SetLocalPosition(position);
  return object;
}

// Where a level keeps its hint buttons: the HUD of the gameplay canvas hides and shows them
// with itself.
inline constexpr const char* kLevelHintsPath = "Level UI/Hints";

// A mesh renderer of one colour on `object`.
inline MeshRenderer* AddMesh(GameObject& object, MeshKind mesh, Color color) {
  auto* renderer = object.AddComponent<MeshRenderer>();
  renderer->mesh = mesh;
  renderer->material().color = color;
  return renderer;
}

// A child of `parent` at a local position and scale, drawn as `mesh` in one colour (and texture).
inline GameObject* AddShape(GameObject& parent, std::string name, Vector3 position, Vector3 size,
                            MeshKind mesh, Color color, std::string texture = {}) {
  GameObject* shape = Place(parent, std::move(name), position);
  shape->transform.SetLocalScale(size);
  AddMesh(*shape, mesh, color)->material().texture = std::move(texture);
  return shape;
}
