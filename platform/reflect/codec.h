// Conversion of field values to and from JSON for the config loader, the scenario runner
// and scene bindings. Each supported type says its name for error messages.
#pragma once

#include <array>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/io/input_file.h"
#include "platform/object/math.h"
#include "platform/object/ref.h"
#include "platform/reflect/describe.h"
#include "platform/status/status.h"

// Declared here because Record needs the name, while the definition is in class_info.h, which
// includes this header.
template <class T>
struct ClassBuilder;

// A record is a plain struct that describes its fields with a static Describe(auto&).
template <class T>
concept Record = std::is_class_v<T> && requires(ClassBuilder<T>& b) {
  T::Describe(b);
};

// Tests for TypeName() alone. A codec that lacks Encode or Decode still satisfies this and fails
// to compile only where they are used.
template <class T>
concept Encodable = requires {
  Codec<T>::TypeName();
};

template <>
struct Codec<bool> {
  static std::string TypeName() { return "bool"; }
  static Json Encode(bool v) { return v; }
  static Status Decode(bool& out, const Json& j) {
    // Only JSON true and false are accepted; 0, 1 and "true" are refused.
    if (!j.is_boolean()) return Status::Error("expected bool (true or false)");
    out = j.get<bool>();
    return {};
  }
};

// One codec serves every integer width and signedness, all named "int" in messages. bool is
// excluded because it is an integral type too and has its own codec above.
template <class T>
requires(std::is_integral_v<T> && !std::is_same_v<T, bool>) struct Codec<T> {
  static std::string TypeName() { return "int"; }
  static Json Encode(T v) { return v; }
  static Status Decode(T& out, const Json& j) {
    // A whole number written as a float is accepted: 3.0 reads as 3, and 3.5 is refused. NaN also
    // fails the floor comparison, since it never equals itself.
    if (j.is_number_float()) {
      double d = j.get<double>();
      if (d != std::floor(d)) return Status::Error("expected int, got a fraction");
      // Compared against powers of two, which doubles hold exactly: the type's max does not.
      const double limit = std::ldexp(1.0, std::numeric_limits<T>::digits);
      // A signed 32-bit type has 31 digits, so limit is 2147483648: -2147483648 fits and
      // 2147483648 does not. The upper end is exclusive, the lower inclusive. Infinity is stopped
      // here too, before the cast, which is undefined for values that don't fit.
      const double lowest = std::numeric_limits<T>::is_signed ? -limit : 0.0;
      if (d < lowest || d >= limit) return Status::Error("int out of range");
      out = static_cast<T>(d);
      return {};
    }
    if (!j.is_number_integer()) return Status::Error("expected int");
    // Read as unsigned first, since a value above the int64_t maximum would not survive
    // get<int64_t>(). std::in_range compares by value across signedness, so 300 is refused for an
    // 8-bit type instead of being cut down.
    if (j.is_number_unsigned()) {
      auto u = j.get<uint64_t>();
      if (!std::in_range<T>(u)) return Status::Error("int out of range");
      out = static_cast<T>(u);
      return {};
    }
    auto i = j.get<int64_t>();
    if (!std::in_range<T>(i)) return Status::Error("int out of range");
    out = static_cast<T>(i);
    return {};
  }
};

template <class T>
requires std::is_floating_point_v<T>
struct Codec<T> {
  static std::string TypeName() { return "float"; }
  static Json Encode(T v) { return v; }
  static Status Decode(T& out, const Json& j) {
    if (!j.is_number()) return Status::Error("expected float");
    double d = j.get<double>();
    // The range is tested while the value is still a double, because narrowing one that doesn't
    // fit is undefined. For a float, 1e39 is refused. Digits beyond T's precision are simply
    // rounded.
    if (!std::isfinite(d) || std::abs(d) > std::numeric_limits<T>::max())
      return Status::Error("float out of range");
    out = static_cast<T>(d);
    return {};
  }
};

template <>
struct Codec<std::string> {
  static std::string TypeName() { return "string"; }
  static Json Encode(const std::string& v) { return v; }
  static Status Decode(std::string& out, const Json& j) {
    if (!j.is_string()) return Status::Error("expected string");
    out = j.get<std::string>();
    return {};
  }
};

template <NamedEnum E>
struct Codec<E> {
  // Lists the accepted names after the type's own name, in the form "Type (A|B|C)", so each
  // decoding error shows what may be written.
  static std::string TypeName() {
    std::string names;
    for (const auto& [v, name] : EnumNames<E>::Values()) {
      if (!names.empty()) names += "|";
      names += name;
    }
    return std::string(EnumNames<E>::TypeName()) + " (" + names + ")";
  }
  static Json Encode(E v) { return std::string(EnumName(v)); }
  static Status Decode(E& out, const Json& j) {
    if (!j.is_string()) return Status::Error("expected " + TypeName());
    auto text = j.get<std::string>();
    // Names must match exactly, including case. If two values shared a name, the first listed
    // would be read.
    for (const auto& [v, name] : EnumNames<E>::Values()) {
      if (name == text) {
        out = v;
        return {};
      }
    }
    return Status::Error("unknown name \"" + Excerpt(text) + "\", expected " + TypeName());
  }
};

template <>
struct Codec<Vector2> {
  static std::string TypeName() { return "vector [x, y]"; }
  static Json Schema() {
    return {{"type", "array"}, {"items", {{"type", "number"}}}, {"minItems", 2}, {"maxItems", 2}};
  }
  static Json Encode(Vector2 v) { return Json::array({v.x, v.y}); }
  static Status Decode(Vector2& out, const Json& j) {
    // The tests run left to right, so the elements are touched only once j is known to be an array
    // of two.
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number())
      return Status::Error("expected " + TypeName());
    out = {j[0].get<float>(), j[1].get<float>()};
    return {};
  }
};

template <>
struct Codec<Vector3> {
  static std::string TypeName() { return "vector [x, y, z]"; }
  static Json Encode(Vector3 v) { return Json::array({v.x, v.y, v.z}); }
  static Status Decode(Vector3& out, const Json& j) {
    if (!j.is_array() || j.size() != 3) return Status::Error("expected " + TypeName());
    Vector3 result;
    // The first pair is spelled out to give the list its element type; the others can then be bare
    // braces. The pointers lead into result, so a bad third number leaves out as it was. An
    // element's own error is replaced by the expected shape of the whole vector.
    for (auto [at, part] : {std::pair{0, &result.x}, {1, &result.y}, {2, &result.z}})
      if (!Codec<float>::Decode(*part, j[at])) return Status::Error("expected " + TypeName());
    out = result;
    return {};
  }
};

template <>
struct Codec<Color> {
  static std::string TypeName() { return "colour [r, g, b, a]"; }
  static Json Encode(Color c) { return Json::array({c.r, c.g, c.b, c.a}); }
  static Status Decode(Color& out, const Json& j) {
    // Alpha starts at 1, so a colour of three numbers is opaque: [1, 0, 0] becomes 1, 0, 0, 1.
    // Encode writes all four parts regardless.
    Color result{0, 0, 0, 1};
    float* parts[] = {&result.r, &result.g, &result.b, &result.a};
    bool read = j.is_array() && (j.size() == 4 || j.size() == 3);
    // read guards the loop: a value of the wrong shape is never indexed, and the first bad part
    // ends it.
    for (size_t i = 0; read && i < j.size(); ++i) read = Codec<float>::Decode(*parts[i], j[i]).Ok();
    if (!read) return Status::Error("expected " + TypeName());
    out = result;
    return {};
  }
};

template <Encodable T>
struct Codec<std::vector<T>> {
  static std::string TypeName() { return "array of " + Codec<T>::TypeName(); }
  static Json Encode(const std::vector<T>& v) {
    Json j = Json::array();
    for (const auto& e : v) j.push_back(Codec<T>::Encode(e));
    return j;
  }
  static Status Decode(std::vector<T>& out, const Json& j) {
    if (!j.is_array()) return Status::Error("expected " + TypeName());
    // The elements start as default T values, not as the ones now in out. A partial record in the
    // list therefore takes its unnamed fields from the defaults, and the old contents are replaced
    // as a whole. An empty JSON array gives an empty vector.
    std::vector<T> result(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
      if (Status decoded = Codec<T>::Decode(result[i], j[i]); !decoded)
        return std::move(decoded).In("[" + std::to_string(i) + "]");
    }
    out = std::move(result);
    return {};
  }
};

template <Encodable T, size_t N>
struct Codec<std::array<T, N>> {
  static std::string TypeName() {
    return "array of " + std::to_string(N) + " " + Codec<T>::TypeName();
  }
  static Json Encode(const std::array<T, N>& v) {
    Json j = Json::array();
    for (const auto& e : v) j.push_back(Codec<T>::Encode(e));
    return j;
  }
  static Status Decode(std::array<T, N>& out, const Json& j) {
    if (!j.is_array() || j.size() != N) return Status::Error("expected " + TypeName());
    // Starts from the current elements, unlike the vector codec, so a partial record at position i
    // changes only the fields it names. Working on a copy means that a failure at any element
    // leaves out untouched.
    std::array<T, N> result = out;
    for (size_t i = 0; i < N; ++i) {
      // The index in the error counts from 0, so a bad third element is marked "[2]".
      if (Status decoded = Codec<T>::Decode(result[i], j[i]); !decoded)
        return std::move(decoded).In("[" + std::to_string(i) + "]");
    }
    out = std::move(result);
    return {};
  }
};
