// Field-table helpers shared by the engine packages: values read and written through accessors
// (a component's enabled flag, an image's faded alpha) and the JSON form of 2D vectors.
#pragma once

#include <string>

#include "platform/reflect/class_info.h"

template <>
struct Codec<Vector2> {
  static std::string TypeName() { return "vector [x, y]"; }
  static Json Schema() {
    return {{"type", "array"}, {"items", {{"type", "number"}}}, {"minItems", 2}, {"maxItems", 2}};
  }
  static Json Encode(Vector2 v) { return Json::array({v.x, v.y}); }
  static Status Decode(Vector2& out, const Json& j) {
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number())
      return Status::Error("expected " + TypeName());
    out = {j[0].get<float>(), j[1].get<float>()};
    return {};
  }
};

// A field backed by a getter and an optional setter. It is never part of the config file: the
// value belongs to a live object (the runner reads it, and writes it when a setter exists).
template <class T, class V>
void Property(ClassBuilder<T>& c, std::string name, V (T::*getter)() const,
              void (T::*setter)(V) = nullptr) {
  FieldInfo field;
  field.name = std::move(name);
  field.typeName = Codec<V>::TypeName();
  field.configurable = false;
  field.get = [getter](const void* instance) {
    return Codec<V>::Encode((static_cast<const T*>(instance)->*getter)());
  };
  field.set = [setter, fieldName = field.name](void* instance, const Json& value) -> Status {
    if (!setter) return Status::Error(fieldName + " is read-only");
    V decoded{};
    if (Status read = Codec<V>::Decode(decoded, value); !read) return read;
    (static_cast<T*>(instance)->*setter)(decoded);
    return {};
  };
  c.info.fields.push_back(std::move(field));
}

// The component's own enabled flag as the field "enabled".
template <class T>
void EnabledProperty(ClassBuilder<T>& c) {
  Property<T, bool>(c, "enabled", &T::enabled, &T::SetEnabled);
}
