// What a class's header needs to describe its fields and operations, without the JSON library:
// names for enumerations, the record and table declarations, and Json as a declared type.
//
// A class lists its fields in a static Describe: inline as `static void Describe(auto& c)`, or
// declared with a ClassBuilder<T>& and defined in its .cpp file. The inline one takes `auto&` so
// that its body is a template, compiled only where the table is built (the files that include
// class_info.h: the one that registers the class, and those that read its fields) and not in
// every file that includes the class.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

using Json = nlohmann::json;

// Enumerations are named: specialise through DECLARE_ENUM_NAMES(Enum, {{Enum::A, "A"}, ...}).
template <class E>
struct EnumNames;

#define DECLARE_ENUM_NAMES(E, ...)                                                   \
  template <>                                                                        \
  struct EnumNames<E> {                                                              \
    static const std::vector<std::pair<E, std::string_view>>& Values() {             \
      static const std::vector<std::pair<E, std::string_view>> values = __VA_ARGS__; \
      return values;                                                                 \
    }                                                                                \
    static constexpr std::string_view TypeName() { return #E; }                      \
  }

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires {
  EnumNames<E>::Values();
};

template <NamedEnum E>
std::string_view EnumName(E value) {
  for (const auto& [v, name] : EnumNames<E>::Values()) {
    if (v == value) return name;
  }
  return "?";
}

// The JSON form of a value type (codec.h). A type of its own declares its specialisation beside
// it and defines the members in its .cpp file.
template <class T>
struct Codec;

template <class T>
struct ClassBuilder;
struct ClassInfo;

// The class's field and operation table, built on first use (class_info.h).
template <class T>
const ClassInfo& ClassOf();

// Gives a record or a static-only class its name.
#define RECORD(T) static constexpr std::string_view kClassName = #T
