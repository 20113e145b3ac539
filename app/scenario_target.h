// Finds what a scenario TARGET names in the running game: an object, a component, or a value.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/scenario_script.h"
#include "platform/status/status.h"

class Component;
class GameObject;
class Object;

struct ResolvedTarget {
  Status failure;             // why nothing was found; names the candidates when ambiguous
  Object* object = nullptr;   // the GameObject or Component named or referenced
  std::optional<Json> value;  // a field, static or property value
};

ResolvedTarget ResolveTarget(const TargetPath& target);
// Every live component of the class (subclasses too).
std::vector<Component*> LiveInstances(const ClassInfo& info);
// The live instance of a component class: its static slot, else the only live one, else the
// only one active in the hierarchy.
ResolvedTarget FindInstance(const ClassInfo& info);
// A property of an object or component: its own field table first, then (for an object) the
// transform and its components' tables.
ResolvedTarget PropertyOf(Object* object, const std::string& prop);

GameObject* GameObjectOf(Object* object);
std::string Describe(Object* object);
// A value as the scenario writes it: 1.5, true, "text", 1,2,3.
std::string Show(const Json& value);
