// The build indices of the game's own scenes: content/ registers them, the screens load them.
#pragma once

namespace GameScenes {
inline constexpr int kStartup = 0;
inline constexpr int kMain = 1;
// A restart from an end screen passes through here so that the main scene is loaded afresh.
inline constexpr int kLoader = 2;
}  // namespace GameScenes
