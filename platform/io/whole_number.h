// Whole numbers typed by a person (command line, scenario lines): decimal digits with an
// optional leading minus, nothing else, and within the limits of what they count.
#pragma once

#include <charconv>
#include <optional>
#include <string_view>
#include <system_error>

// Empty when `text` is not a whole number or lies outside [min, max]. A number too large for
// T is outside too, never wrapped around.
template <class T>
std::optional<T> ParseWholeNumber(std::string_view text, T min, T max) {
  if (text.empty() || text.front() == '+') return std::nullopt;
  T value{};
  auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (status != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (value < min || value > max) return std::nullopt;
  return value;
}
