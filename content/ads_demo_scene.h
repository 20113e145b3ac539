// The build index of the ads demo scene, which `game --ads-demo` starts in.
#pragma once

inline constexpr int kAdsDemoScene = 3;
