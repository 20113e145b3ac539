// JSON form of an optional field: null while unset, otherwise the value itself.
#pragma once

#include <optional>

#include "platform/reflect/codec.h"

template <Encodable T>
struct Codec<std::optional<T>> {
  static std::string TypeName() { return Codec<T>::TypeName() + " or null"; }
  static Json Encode(const std::optional<T>& value) {
    return value ? Codec<T>::Encode(*value) : Json();
  }
  static Status Decode(std::optional<T>& out, const Json& j) {
    if (j.is_null()) {
      out.reset();
      return {};
    }
    T value{};
    if (Status decoded = Codec<T>::Decode(value, j); !decoded)
      return Status::Error(decoded.What() + " or null", decoded.Where(), decoded.Fix());
    out = std::move(value);
    return {};
  }
};
