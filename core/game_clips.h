// The game's audio clips by name, synthesised and registered once when the program starts so
// that scenes and the config file can name them.
#pragma once

#include <string_view>

namespace GameClips {
inline constexpr std::string_view ButtonClick = "Button Click";
inline constexpr std::string_view MenuMusic = "Menu Music";
inline constexpr std::string_view GameplayMusic = "Gameplay Music";
inline constexpr std::string_view LevelComplete = "Level Complete";
inline constexpr std::string_view LevelFail = "Level Fail";
inline constexpr std::string_view OwlHoot = "Owl Hoot";

// Synthesises every clip and registers it under its name. Registering again replaces them.
void RegisterAll();
}  // namespace GameClips
