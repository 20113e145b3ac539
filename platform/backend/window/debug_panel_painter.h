// Draws the open developer panels over the game with Dear ImGui, after the UI model, and tells
// the window which clicks are theirs.
#pragma once

#include <functional>
#include <vector>

#include "platform/object/math.h"

// Returns the actions of the buttons pressed this frame; the caller runs them on the main loop.
std::vector<std::function<void()>> DrawDebugPanels(Vector2 screenSize);
// Whether a point (window pixels, from the top left) lies on a panel drawn in the last frame.
bool DebugPanelsContain(Vector2 point);
