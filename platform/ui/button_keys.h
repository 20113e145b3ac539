// A key for buttons: a player looking around with a locked cursor cannot point at the HUD's
// buttons, so a key presses them. When the key goes down it presses the first of its buttons
// that the player could click now (shown, not covered, usable); with `inTurn`, the next such
// button after the one it pressed last, round and round.
#pragma once

#include <vector>

#include "platform/input/input.h"
#include "platform/object/game_object.h"

class Button;

class ButtonKeys : public Component {
  COMPONENT(ButtonKeys)
 public:
  KeyCode key = KeyCode::None;
  std::vector<Ref<Button>> buttons;
  bool inTurn = false;

  void Update() override;

 private:
  // Whether the player sees this button and could point at it where it is drawn now.
  static bool Shown(Button* button);
  size_t next_ = 0;  // where an in-turn search starts
};
