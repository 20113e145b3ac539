// How a test parameter's fields read in test names and failure messages: a named enumeration by
// its name, any other enumeration by its number, an empty optional as "none", the rest as
// GoogleTest prints them.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <type_traits>

#include "platform/reflect/codec.h"

namespace testsupport {

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <class T>
std::string Printed(const T& value) {
  if constexpr (std::is_enum_v<T>) {
    if constexpr (requires { EnumNames<T>::Values(); })
      return std::string(EnumName(value));
    else
      return std::to_string(static_cast<long long>(value));
  } else if constexpr (IsOptional<T>::value) {
    return value ? Printed(*value) : std::string("none");
  } else {
    return testing::PrintToString(value);
  }
}

}  // namespace testsupport
