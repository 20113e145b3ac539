// Field and operation tables. Each class declares its fields and bindable operations once;
// the config loader, the scenario runner and scene bindings all read the same table.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include "platform/app/at_startup.h"
#include "platform/reflect/codec.h"

class Object;

// The sense range of an editor value: a bound on the number (on each number, for an array) and
// the entries an array needs. Values outside it are refused when they are set from outside.
struct FieldRange {
  std::optional<double> min;
  bool minExclusive = false;
  size_t minEntries = 0;
  std::optional<size_t> entries;  // exactly this many
  bool nonEmpty = false;          // a text that must have at least one character

  // "> 0", "10 entries, each >= 0" ...
  std::string Describe() const;
  // Success when `value` (the field as JSON) lies inside; else what is wrong and the range.
  Status Check(const Json& value) const;
};

struct FieldInfo {
  std::string name;
  std::string typeName;
  // Plain data: read and written as JSON. Reference fields read as null and cannot be set.
  std::function<Json(const void* instance)> get;
  std::function<Status(void* instance, const Json& value)> set;
  // Reference fields (Ref<T> or a vector of them): the referenced object, index -1 for a single
  // one.
  std::function<Object*(const void* instance, int index)> reference;
  std::function<int(const void* instance)> referenceCount;
  bool configurable = true;
  std::shared_ptr<FieldRange> range;  // null when any value of the type makes sense
  // The JSON Schema of the value type as its codec reads it; null for references.
  Json (*schema)() = nullptr;
};

// Two numeric fields of one class whose values must not cross: lower <= upper.
struct FieldOrder {
  std::string lower;
  std::string upper;
};

// The sense range of an operation's argument: a number from `min` to `max` (either bound may be
// left open), or an index of one of the class's array fields, which the live instance bounds.
struct ArgumentRange {
  std::optional<double> min = {};
  std::optional<double> max = {};
  std::string indexOf = {};                                // the array field it indexes, if any
  std::function<Json(const void* instance)> indexed = {};  // reads that field

  // "from 0 to 9", ">= 0", "an index of CostOfProduct" ...
  std::string Describe() const;
  // Success when `value` lies inside. An index is checked only with an `instance` to read the
  // array from.
  Status Check(const Json& value, const void* instance) const;
};

// Success when every argument lies inside its range (one per argument, unset for none); without
// an instance (a script being read) only the bounds that need none are checked. A failure names
// the argument.
Status CheckArgumentRanges(const std::vector<std::optional<ArgumentRange>>& ranges,
                           const std::vector<Json>& arguments, const void* instance);

struct MethodInfo {
  std::string name;
  std::vector<std::string> parameterTypes;
  // One per parameter, unset where any value of the type makes sense. Shared with `invoke`,
  // which refuses arguments outside them.
  std::shared_ptr<std::vector<std::optional<ArgumentRange>>> ranges;
  // Fails on a wrong argument count, type or range, naming the argument; succeeds when the call
  // ran.
  std::function<Status(void* instance, const std::vector<Json>& arguments)> invoke;
};

struct StaticInfo {
  std::string name;
  std::string typeName;
  std::function<Json()> get;
  std::function<Status(const Json&)> set;
  std::function<Object*()> reference;  // set for static instance slots and other Ref statics
};

struct ClassInfo {
  std::string name;
  bool isComponent = false;
  std::vector<FieldInfo> fields;
  std::vector<MethodInfo> methods;
  std::vector<StaticInfo> statics;
  std::vector<FieldOrder> orders;
  // The class's static instance slot, when it has one (e.g. the manager singletons).
  std::function<Object*()> instanceSlot;
  // A fresh default instance, detached from any object: used to check the config file's
  // values against the compiled-in defaults.
  std::function<std::unique_ptr<Object>()> createDefault;
  // Casts a component of this class to the address its field table works on.
  std::function<void*(Object*)> cast;

  const FieldInfo* FindField(std::string_view fieldName) const;
  // The first operation of that name; with an arity, the overload taking that many arguments.
  const MethodInfo* FindMethod(std::string_view methodName) const;
  const MethodInfo* FindMethod(std::string_view methodName, size_t arity) const;
  const StaticInfo* FindStatic(std::string_view staticName) const;
  // Success when every order of the class holds on `instance`; else names both fields and
  // values.
  Status CheckOrders(const void* instance) const;
  // The JSON Schema of `field` of this class: its type's, with its range, which its
  // description also states with the orders it is part of (JSON Schema has no keyword for them).
  Json FieldSchema(const FieldInfo& field) const;
};

class ClassRegistry {
 public:
  static bool Add(const ClassInfo* info);
  static const ClassInfo* Find(std::string_view name);
  static const std::map<std::string, const ClassInfo*, std::less<>>& All();
};

template <class T>
Json SchemaOf();

template <Record T>
struct Codec<T> {
  static std::string TypeName() { return std::string("record ") + std::string(T::kClassName); }
  static Json Encode(const T& value) {
    Json j = Json::object();
    for (const auto& field : ClassOf<T>().fields)
      if (field.configurable) j[field.name] = field.get(&value);
    return j;
  }
  // A partial object changes only the fields it names.
  static Status Decode(T& out, const Json& j) {
    if (!j.is_object()) return Status::Error("expected " + TypeName() + " (an object)");
    T result = out;
    const ClassInfo& info = ClassOf<T>();
    for (const auto& [key, value] : j.items()) {
      const FieldInfo* field = info.FindField(key);
      if (!field || !field->configurable)
        return Status::Error("unknown field \"" + Excerpt(key) + "\" in " + TypeName());
      if (Status set = field->set(&result, value); !set) return std::move(set).In(Excerpt(key));
    }
    if (Status ordered = info.CheckOrders(&result); !ordered) return ordered;
    out = std::move(result);
    return {};
  }
};

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {};
template <class T>
struct IsRefVector : std::false_type {};
template <class T>
struct IsRefVector<std::vector<Ref<T>>> : std::true_type {};

template <class T>
struct ClassBuilder {
  ClassInfo& info;

  // Members of a base class may be listed too: a class describes what it inherits.
  template <class M, class C>
  requires std::is_base_of_v<C, T> ClassBuilder& Field(std::string name, M C::*member) {
    FieldInfo field;
    field.name = std::move(name);
    if constexpr (IsRef<M>::value) {
      field.typeName = "reference";
      field.configurable = false;
      field.get = [](const void*) { return Json(); };
      field.set = [](void*, const Json&) {
        return Status::Error("a reference is set by the scene");
      };
      field.reference = [member](const void* instance, int) -> Object* {
        return (static_cast<const T*>(instance)->*member).object();
      };
      field.referenceCount = [](const void*) { return -1; };
    } else if constexpr (IsRefVector<M>::value) {
      field.typeName = "array of references";
      field.configurable = false;
      field.get = [](const void*) { return Json(); };
      field.set = [](void*, const Json&) {
        return Status::Error("a reference is set by the scene");
      };
      field.reference = [member](const void* instance, int index) -> Object* {
        const auto& refs = static_cast<const T*>(instance)->*member;
        if (index < 0 || index >= static_cast<int>(refs.size())) return nullptr;
        return refs[index].object();
      };
      field.referenceCount = [member](const void* instance) {
        return static_cast<int>((static_cast<const T*>(instance)->*member).size());
      };
    } else {
      static_assert(Encodable<M>, "field type has no JSON codec");
      field.typeName = Codec<M>::TypeName();
      field.get = [member](const void* instance) {
        return Codec<M>::Encode(static_cast<const T*>(instance)->*member);
      };
      field.set = [member](void* instance, const Json& value) {
        return Codec<M>::Decode(static_cast<T*>(instance)->*member, value);
      };
      field.schema = &SchemaOf<M>;
    }
    info.fields.push_back(std::move(field));
    return *this;
  }

  // A plain data field kept behind a getter and a setter (the setter keeps something else in step
  // with the value): read, written and configured by its name like a member field.
  template <class V, class C>
  requires std::is_base_of_v<C, T> ClassBuilder& Field(std::string name, V (C::*getter)() const,
                                                       void (C::*setter)(V)) {
    static_assert(Encodable<V>, "field type has no JSON codec");
    FieldInfo& field = Accessor(std::move(name), getter, setter);
    field.schema = &SchemaOf<V>;
    return *this;
  }

  // A field backed by a getter and an optional setter. It is never part of the config file: the
  // value belongs to a live object (the runner reads it, and writes it when a setter exists).
  template <class V, class C>
  requires std::is_base_of_v<C, T> ClassBuilder& Property(std::string name, V (C::*getter)() const,
                                                          void (C::*setter)(V) = nullptr) {
    Accessor(std::move(name), getter, setter).configurable = false;
    return *this;
  }
  // The component's own enabled flag as the field "enabled".
  ClassBuilder& EnabledProperty() { return Property("enabled", &T::enabled, &T::SetEnabled); }

  // Sense ranges of the field declared just before; set() refuses values outside them, so the
  // config file, scenario `config` lines and records inside them are all checked alike.
  ClassBuilder& AtLeast(double min) {
    return Limit([min](FieldRange& range) { range.min = min, range.minExclusive = false; });
  }
  ClassBuilder& Above(double min) {
    return Limit([min](FieldRange& range) { range.min = min, range.minExclusive = true; });
  }
  ClassBuilder& Entries(size_t count) {
    return Limit([count](FieldRange& range) { range.entries = count; });
  }
  ClassBuilder& MinEntries(size_t count) {
    return Limit([count](FieldRange& range) { range.minEntries = count; });
  }
  ClassBuilder& NotEmpty() {
    return Limit([](FieldRange& range) { range.nonEmpty = true; });
  }
  // The field of a getter and a setter (none: read-only), added to the class and returned for
  // the caller to finish. A value is decoded onto the current one, as for a member field, so a
  // partial record changes only what it names.
  template <class V, class C>
  FieldInfo& Accessor(std::string name, V (C::*getter)() const, void (C::*setter)(V)) {
    FieldInfo field;
    field.name = std::move(name);
    field.typeName = Codec<V>::TypeName();
    field.get = [getter](const void* instance) {
      return Codec<V>::Encode((static_cast<const T*>(instance)->*getter)());
    };
    field.set = [getter, setter, fieldName = field.name](void* instance,
                                                         const Json& value) -> Status {
      if (!setter) return Status::Error(fieldName + " is read-only");
      T* self = static_cast<T*>(instance);
      V decoded = (self->*getter)();
      if (Status read = Codec<V>::Decode(decoded, value); !read) return read;
      (self->*setter)(decoded);
      return {};
    };
    info.fields.push_back(std::move(field));
    return info.fields.back();
  }

  // Two numeric fields of this class, already declared, that must satisfy lower <= upper.
  ClassBuilder& InOrder(std::string lower, std::string upper) {
    info.orders.push_back({std::move(lower), std::move(upper)});
    return *this;
  }

  // Sense ranges of the argument at `position` of the operation declared just before: a call
  // from outside (a scenario's `call`) with a value outside is refused, and the scenario with it
  // when it is read, for the bounds that need no live instance.
  ClassBuilder& ArgumentBetween(size_t position, double min, double max) {
    return LimitArgument(position, {.min = min, .max = max});
  }
  ClassBuilder& ArgumentAtLeast(size_t position, double min) {
    return LimitArgument(position, {.min = min});
  }
  // The argument indexes the array field `field`, declared before: from 0 to its size - 1.
  ClassBuilder& ArgumentIndexOf(size_t position, const std::string& field) {
    const FieldInfo* array = nullptr;
    for (const FieldInfo& declared : info.fields)
      if (declared.name == field) array = &declared;
    return LimitArgument(position,
                         {.min = 0, .indexOf = field, .indexed = array ? array->get : nullptr});
  }

  template <class R, class... A, class C>
  requires std::is_base_of_v<C, T> ClassBuilder& Method(std::string name, R (C::*fn)(A...)) {
    AddMethod<R, A...>(std::move(name), [fn](T* self, auto&&... args) {
      return (self->*fn)(std::forward<decltype(args)>(args)...);
    });
    return *this;
  }
  template <class R, class... A, class C>
  requires std::is_base_of_v<C, T> ClassBuilder& Method(std::string name, R (C::*fn)(A...) const) {
    AddMethod<R, A...>(std::move(name), [fn](T* self, auto&&... args) {
      return (self->*fn)(std::forward<decltype(args)>(args)...);
    });
    return *this;
  }
  // Static operations of a class (called without an instance).
  template <class R, class... A>
  ClassBuilder& Method(std::string name, R (*fn)(A...)) {
    AddMethod<R, A...>(std::move(name), [fn](T*, auto&&... args) {
      return fn(std::forward<decltype(args)>(args)...);
    });
    return *this;
  }

  template <class V>
  ClassBuilder& Static(std::string name, V* variable) {
    StaticInfo s;
    s.name = std::move(name);
    if constexpr (IsRef<V>::value) {
      s.typeName = "reference";
      s.get = [] { return Json(); };
      s.set = [](const Json&) { return Status::Error("a reference is set by the game"); };
      s.reference = [variable]() -> Object* { return variable->get(); };
    } else {
      static_assert(Encodable<V>, "static type has no JSON codec");
      s.typeName = Codec<V>::TypeName();
      s.get = [variable] { return Codec<V>::Encode(*variable); };
      s.set = [variable](const Json& value) { return Codec<V>::Decode(*variable, value); };
    }
    info.statics.push_back(std::move(s));
    return *this;
  }

  // The static slot through which the game reaches the live instance.
  template <class V>
  ClassBuilder& InstanceSlot(std::string name, Ref<V>* slot) {
    Static(std::move(name), slot);
    info.instanceSlot = [slot]() -> Object* { return slot->get(); };
    return *this;
  }

 private:
  template <class F>
  ClassBuilder& Limit(F change) {
    FieldInfo& field = info.fields.back();
    if (!field.range) {
      field.range = std::make_shared<FieldRange>();
      field.set = [set = field.set, get = field.get, range = field.range](
                      void* instance, const Json& value) -> Status {
        if (Status decoded = set(instance, value); !decoded) return decoded;
        return range->Check(get(instance));
      };
    }
    change(*field.range);
    return *this;
  }

  ClassBuilder& LimitArgument(size_t position, ArgumentRange range) {
    MethodInfo& method = info.methods.back();
    method.ranges->at(position) = std::move(range);
    return *this;
  }

  template <class R, class... A, class F>
  void AddMethod(std::string name, F call) {
    MethodInfo method;
    method.name = std::move(name);
    (method.parameterTypes.push_back(Codec<std::decay_t<A>>::TypeName()), ...);
    method.ranges = std::make_shared<std::vector<std::optional<ArgumentRange>>>(sizeof...(A));
    method.invoke = [call, ranges = method.ranges](void* instance,
                                                   const std::vector<Json>& arguments) -> Status {
      constexpr size_t arity = sizeof...(A);
      if (arguments.size() != arity)
        return Status::Error("takes " + std::to_string(arity) + " argument(s), got " +
                             std::to_string(arguments.size()));
      if (Status inside = CheckArgumentRanges(*ranges, arguments, instance); !inside) return inside;
      std::tuple<std::decay_t<A>...> values{};
      return [&]<size_t... I>(std::index_sequence<I...>)->Status {
        Status decoded;
        ((decoded ? void(decoded = DecodeArgument(std::get<I>(values), arguments[I], I)) : void()),
         ...);
        if (!decoded) return decoded;
        // An operation that can refuse reports its refusal to whoever called it by name.
        if constexpr (std::is_same_v<R, Status>) {
          return call(static_cast<T*>(instance), std::get<I>(values)...);
        } else {
          call(static_cast<T*>(instance), std::get<I>(values)...);
          return {};
        }
      }
      (std::index_sequence_for<A...>{});
    };
    info.methods.push_back(std::move(method));
  }

  template <class V>
  static Status DecodeArgument(V& value, const Json& argument, size_t index) {
    return Codec<V>::Decode(value, argument).In("argument " + std::to_string(index + 1));
  }
};

class Component;

template <class T>
const ClassInfo& ClassOf() {
  static const ClassInfo info = [] {
    ClassInfo built;
    built.name = std::string(T::kClassName);
    ClassBuilder<T> builder{built};
    if constexpr (requires { T::Describe(builder); }) T::Describe(builder);
    if constexpr (std::is_base_of_v<Object, T>) {
      built.cast = [](Object* object) -> void* { return dynamic_cast<T*>(object); };
      if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
        built.createDefault = [] { return std::unique_ptr<Object>(new T()); };
      built.isComponent = std::is_base_of_v<Component, T>;
    }
    return built;
  }();
  return info;
}

template <class T>
struct IsStdArray : std::false_type {};
template <class T, size_t N>
struct IsStdArray<std::array<T, N>> : std::true_type {};
template <class T>
struct IsStdVector : std::false_type {};
template <class T>
struct IsStdVector<std::vector<T>> : std::true_type {};
template <class T>
struct IsStdOptional : std::false_type {};
template <class T>
struct IsStdOptional<std::optional<T>> : std::true_type {};

// The values each codec accepts, as JSON Schema: config/game.schema.json is made of these. A
// codec of a type of its own says it with a static Schema().
template <class T>
Json SchemaOf() {
  auto numbers = [](size_t fewest, size_t most) {
    return Json{{"type", "array"},
                {"items", {{"type", "number"}}},
                {"minItems", fewest},
                {"maxItems", most}};
  };
  if constexpr (requires { Codec<T>::Schema(); }) {
    return Codec<T>::Schema();
  } else if constexpr (std::is_same_v<T, bool>) {
    return {{"type", "boolean"}};
  } else if constexpr (std::is_integral_v<T>) {
    return {{"type", "integer"}};
  } else if constexpr (std::is_floating_point_v<T>) {
    return {{"type", "number"}};
  } else if constexpr (std::is_same_v<T, std::string>) {
    return {{"type", "string"}};
  } else if constexpr (NamedEnum<T>) {
    Json names = Json::array();
    for (const auto& [value, name] : EnumNames<T>::Values()) names.push_back(std::string(name));
    return {{"enum", names}};
  } else if constexpr (std::is_same_v<T, Vector3>) {
    return numbers(3, 3);
  } else if constexpr (std::is_same_v<T, Color>) {
    return numbers(3, 4);
  } else if constexpr (IsStdOptional<T>::value) {
    return {{"anyOf", {SchemaOf<typename T::value_type>(), {{"type", "null"}}}}};
  } else if constexpr (IsStdVector<T>::value) {
    return {{"type", "array"}, {"items", SchemaOf<typename T::value_type>()}};
  } else if constexpr (IsStdArray<T>::value) {
    const size_t size = std::tuple_size_v<T>;
    return {{"type", "array"},
            {"items", SchemaOf<typename T::value_type>()},
            {"minItems", size},
            {"maxItems", size}};
  } else {
    static_assert(Record<T>, "a field type with a codec but no schema");
    // A record may be given in part: no field is required.
    const ClassInfo& info = ClassOf<T>();
    Json properties = Json::object();
    for (const FieldInfo& field : info.fields)
      if (field.configurable) properties[field.name] = info.FieldSchema(field);
    return {{"type", "object"}, {"properties", properties}, {"additionalProperties", false}};
  }
}

// Makes a class reachable by name (config keys, runner targets, scene bindings), and builds its
// table here: files that only include the class call ClassOf<T> without seeing how it is built.
// Written at file scope, outside any namespace (T may be qualified).
#define REGISTER_CLASS(T)                                                                \
  template const ClassInfo& ClassOf<T>();                                                \
  [[maybe_unused]] static const bool NIGHTCAMP_JOIN_NAME(registeredClass, __COUNTER__) = \
      ClassRegistry::Add(&ClassOf<T>())
