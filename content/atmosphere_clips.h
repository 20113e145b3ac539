// The sounds of the levels' weather and pickups: four thunder rolls and the pickup chime,
// synthesised and registered by name when the program starts.
#pragma once

#include <array>
#include <string_view>

namespace AtmosphereClips {
inline constexpr std::array<std::string_view, 4> Thunder = {"Thunder A", "Thunder B", "Thunder C",
                                                            "Thunder D"};
inline constexpr std::string_view PickupChime = "Pickup Chime";
}  // namespace AtmosphereClips
