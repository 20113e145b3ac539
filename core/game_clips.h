// The game's audio clips by name, registered when the program starts so that scenes and the
// config file can name them. A clip's samples are synthesised the first time it is played
// where sound is heard (never in headless runs).
#pragma once

#include <string_view>

namespace GameClips {
inline constexpr std::string_view ButtonClick = "Button Click";
inline constexpr std::string_view MenuMusic = "Menu Music";
inline constexpr std::string_view GameplayMusic = "Gameplay Music";
inline constexpr std::string_view LevelComplete = "Level Complete";
inline constexpr std::string_view LevelFail = "Level Fail";
inline constexpr std::string_view OwlHoot = "Owl Hoot";

// Registers every clip under its name, with its length and its score to render on first use.
// Registering again replaces them.
void RegisterAll();
}  // namespace GameClips
