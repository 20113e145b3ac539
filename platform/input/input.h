// Keys, buttons, axes and the pointer as the game reads them. A backend (headless runner or
// window) feeds raw state between frames; BeginFrame turns it into this frame's edges.
#pragma once

#include <string>
#include <string_view>

#include "platform/object/math.h"

enum class KeyCode {
  None,
  Escape,
  Space,
  Return,
  Tab,
  LeftShift,
  LeftControl,
  UpArrow,
  DownArrow,
  LeftArrow,
  RightArrow,
  A,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  Alpha0,
  Alpha1,
  Alpha2,
  Alpha3,
  Alpha4,
  Alpha5,
  Alpha6,
  Alpha7,
  Alpha8,
  Alpha9,
  Mouse0,
  Mouse1,
  Mouse2,
  F9,
  F11,
  Count
};

class Input {
 public:
  static bool GetKey(KeyCode key);
  static bool GetKeyDown(KeyCode key);
  static bool GetKeyUp(KeyCode key);
  // Named buttons ("Jump", "Fire1", "Use", "Light") map onto keys; see input.cpp.
  static bool GetButton(std::string_view button);
  static bool GetButtonDown(std::string_view button);
  // "Horizontal" and "Vertical" (A/D, W/S and the up and down arrows add to them), "Mouse X"
  // and "Mouse Y" (the mouse's motion this frame while the cursor is locked), "Stick X" and
  // "Stick Y" (the left stick), "Look X" and "Look Y" (the right stick, a turning rate; the left
  // and right arrows add to "Look X"), "Mouse ScrollWheel". Key parts are kept within -1..1.
  static float GetAxis(std::string_view axis);
  static Vector2 mousePosition();
  static bool anyKeyDown();

  // Backend side.
  static void SetKey(KeyCode key, bool down);
  static void SetAxis(std::string_view axis, float value);
  static void SetMousePosition(Vector2 position);
  static void BeginFrame();
  static void Reset();

  static KeyCode KeyFromName(std::string_view name);  // KeyCode::None when unknown
  static std::string_view KeyName(KeyCode key);
  static bool IsKnownAxis(std::string_view axis);
  static bool IsKnownButton(std::string_view button);
};
