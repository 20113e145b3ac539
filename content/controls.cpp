/*
 * Supplies the pause screen's rows in display order, with "-" where an action has no gamepad
 * input.
 */
#include "content/controls.h"

const std::vector<Control>& GameControls() {
  // Built once on the first call and kept until exit, so callers may hold the returned reference.
  static const std::vector<Control> controls = {
      {"Look around", "Mouse, Left/Right arrows", "Right stick, d-pad"},
      {"Walk", "W A S D, Up/Down arrows", "Left stick, d-pad"},
      {"Run", "Shift", "Left shoulder"},
      {"Jump", "Space", "A"},
      {"Fire", "Left click, Ctrl", "Right shoulder, trigger"},
      {"Use", "E", "X"},
      {"Flashlight", "F", "Y"},
      {"Head lamp", "L", "-"},
      {"Night vision", "N", "-"},
      {"Weapon", "1 to 9, Q for the next", "-"},
      {"Map", "M", "-"},
      {"Hint", "H, the next one each press", "-"},
      {"Pause, free the cursor", "Esc", "B, Back"},
      {"Full screen", "F11", "-"},
  };
  return controls;
}
