/*
 * Checks how SDL keys, mouse buttons, controller buttons and stick positions become the game's own
 * input. Keys and mouse buttons are compared with the expected key codes directly. Controller
 * buttons are instead sent through Input, which shows that the key they map to triggers the
 * intended game button. Inputs without a mapping must give KeyCode::None.
 */
#include "platform/backend/window/key_map.h"

#include <gtest/gtest.h>

#include <tuple>

namespace {

TEST(KeyFromSdl, MapsEveryLetterAndDigitInOrder) {
  // SDL's letter and digit codes are consecutive ASCII values, so the offset gives the name:
  // SDLK_c is 2 past SDLK_a and must be "C", and SDLK_7 must be "Alpha7".
  for (SDL_Keycode key = SDLK_a; key <= SDLK_z; ++key)
    EXPECT_EQ(Input::KeyName(KeyFromSdl(key)), std::string(1, char('A' + (key - SDLK_a))));
  for (SDL_Keycode key = SDLK_0; key <= SDLK_9; ++key)
    EXPECT_EQ(Input::KeyName(KeyFromSdl(key)), "Alpha" + std::to_string(key - SDLK_0));
}

TEST(KeyFromSdl, MapsTheNamedKeys) {
  // Several SDL keys may share one code, such as both Shift keys. The last two rows are keys
  // without a mapping.
  const std::tuple<SDL_Keycode, KeyCode> cases[] = {
      {SDLK_ESCAPE, KeyCode::Escape},     {SDLK_AC_BACK, KeyCode::Escape},
      {SDLK_SPACE, KeyCode::Space},       {SDLK_RETURN, KeyCode::Return},
      {SDLK_KP_ENTER, KeyCode::Return},   {SDLK_TAB, KeyCode::Tab},
      {SDLK_LSHIFT, KeyCode::LeftShift},  {SDLK_RSHIFT, KeyCode::LeftShift},
      {SDLK_LCTRL, KeyCode::LeftControl}, {SDLK_UP, KeyCode::UpArrow},
      {SDLK_DOWN, KeyCode::DownArrow},    {SDLK_LEFT, KeyCode::LeftArrow},
      {SDLK_RIGHT, KeyCode::RightArrow},  {SDLK_F11, KeyCode::F11},
      {SDLK_F1, KeyCode::None},           {SDLK_CAPSLOCK, KeyCode::None},
  };
  for (auto [sdl, expected] : cases) EXPECT_EQ(KeyFromSdl(sdl), expected) << SDL_GetKeyName(sdl);
}

TEST(KeyFromMouseButton, MapsTheThreeButtons) {
  EXPECT_EQ(KeyFromMouseButton(SDL_BUTTON_LEFT), KeyCode::Mouse0);
  EXPECT_EQ(KeyFromMouseButton(SDL_BUTTON_RIGHT), KeyCode::Mouse1);
  EXPECT_EQ(KeyFromMouseButton(SDL_BUTTON_MIDDLE), KeyCode::Mouse2);
  EXPECT_EQ(KeyFromMouseButton(SDL_BUTTON_X1), KeyCode::None);
}

TEST(KeyFromControllerButton, GivesTheGameButtonsTheirKeys) {
  const std::tuple<SDL_GameControllerButton, const char*> cases[] = {
      {SDL_CONTROLLER_BUTTON_A, "Jump"},           {SDL_CONTROLLER_BUTTON_B, "Cancel"},
      {SDL_CONTROLLER_BUTTON_BACK, "Cancel"},      {SDL_CONTROLLER_BUTTON_X, "Use"},
      {SDL_CONTROLLER_BUTTON_Y, "Light"},          {SDL_CONTROLLER_BUTTON_START, "Submit"},
      {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, "Run"}, {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, "Fire1"},
  };
  for (auto [button, gameButton] : cases) {
    // Clears the key held from the previous row; otherwise the Back button would pass on the
    // "Cancel" that B had pressed.
    Input::Reset();
    Input::SetKey(KeyFromControllerButton(button), true);
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetButton(gameButton)) << gameButton;
  }
  Input::Reset();
  EXPECT_EQ(KeyFromControllerButton(SDL_CONTROLLER_BUTTON_GUIDE), KeyCode::None);
}

TEST(StickValue, IgnoresTheDeadZoneAndStillReachesTheEdges) {
  // The raw range is lopsided, -32768 to 32767, yet both ends have to come out as a full 1.
  const std::tuple<Sint16, float> cases[] = {
      {0, 0.0f}, {3000, 0.0f}, {-3000, 0.0f}, {32767, 1.0f}, {-32768, -1.0f},
  };
  for (auto [raw, expected] : cases) EXPECT_NEAR(StickValue(raw), expected, 1e-4f) << raw;
  // Just past the dead zone the value starts near zero, not with a jump.
  EXPECT_GT(StickValue(5200), 0.0f);
  // 5200 of 32767 is about 0.16, so this holds only if the value is rescaled from the edge of the
  // dead zone.
  EXPECT_LT(StickValue(5200), 0.05f);
  EXPECT_NEAR(StickValue(16384), -StickValue(-16384), 1e-4f);
}

}  // namespace
