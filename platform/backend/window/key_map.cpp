/*
 * Translates SDL's keys, mouse buttons and controller buttons into the engine's KeyCode, and raw
 * stick readings into a float. The functions keep no state and do not call each other. Several
 * inputs may give the same KeyCode, and an input without a counterpart gives KeyCode::None.
 */
#include "platform/backend/window/key_map.h"

#include <algorithm>
#include <cmath>

KeyCode KeyFromSdl(SDL_Keycode key) {
  // Counts on the letters standing in unbroken order both in SDL and in KeyCode: SDLK_c is SDLK_a
  // + 2 and so gives KeyCode::A + 2. The digits below work the same way.
  if (key >= SDLK_a && key <= SDLK_z)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (key - SDLK_a));
  if (key >= SDLK_0 && key <= SDLK_9)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (key - SDLK_0));
  switch (key) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
      return KeyCode::Escape;
    case SDLK_SPACE:
      return KeyCode::Space;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return KeyCode::Return;
    case SDLK_TAB:
      return KeyCode::Tab;
    case SDLK_LSHIFT:
    // Left and right modifiers fold into the left one, so the game cannot tell them apart.
    case SDLK_RSHIFT:
      return KeyCode::LeftShift;
    case SDLK_LCTRL:
    case SDLK_RCTRL:
      return KeyCode::LeftControl;
    case SDLK_UP:
      return KeyCode::UpArrow;
    case SDLK_DOWN:
      return KeyCode::DownArrow;
    case SDLK_LEFT:
      return KeyCode::LeftArrow;
    case SDLK_RIGHT:
      return KeyCode::RightArrow;
    case SDLK_F9:
      return KeyCode::F9;
    case SDLK_F11:
      return KeyCode::F11;
    default:
      return KeyCode::None;
  }
}

KeyCode KeyFromMouseButton(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_LEFT:
      return KeyCode::Mouse0;
    case SDL_BUTTON_RIGHT:
      return KeyCode::Mouse1;
    case SDL_BUTTON_MIDDLE:
      return KeyCode::Mouse2;
    default:
      return KeyCode::None;
  }
}

KeyCode KeyFromControllerButton(SDL_GameControllerButton button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
      return KeyCode::Space;
    case SDL_CONTROLLER_BUTTON_B:
    case SDL_CONTROLLER_BUTTON_BACK:
      return KeyCode::Escape;
    case SDL_CONTROLLER_BUTTON_X:
      return KeyCode::E;
    case SDL_CONTROLLER_BUTTON_Y:
      return KeyCode::F;
    case SDL_CONTROLLER_BUTTON_START:
      return KeyCode::Return;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
      return KeyCode::LeftShift;
    // The same code as the left mouse button gives.
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
      return KeyCode::Mouse0;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return KeyCode::UpArrow;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return KeyCode::DownArrow;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return KeyCode::LeftArrow;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return KeyCode::RightArrow;
    default:
      return KeyCode::None;
  }
}

float StickValue(Sint16 raw) {
  constexpr float kDeadZone = 0.15f;
  // -32768 / 32767 lies just below -1, so the low end is clamped; the high end reaches exactly 1.
  float value = std::max(-1.0f, raw / 32767.0f);
  if (std::abs(value) < kDeadZone) return 0;
  // Rescaled so the stick still reaches 1 at its edge.
  float sign = value < 0 ? -1.0f : 1.0f;
  // Starts from 0 at the rim of the dead zone, so there is no jump there: a raw 16384 is about 0.5
  // and gives (0.5 - 0.15) / 0.85, about 0.41.
  return sign * (std::abs(value) - kDeadZone) / (1 - kDeadZone);
}
