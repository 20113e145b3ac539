// The game's controls, one table for the pause screen's list (the README's Controls table
// shows the same rows).
#pragma once

#include <vector>

struct Control {
  const char* action;
  const char* keyboardAndMouse;
  const char* gamepad;
};

const std::vector<Control>& GameControls();
