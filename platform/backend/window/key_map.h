// SDL keys and game controller inputs as the engine's keys and axes.
#pragma once

#include <SDL.h>

#include "platform/input/input.h"

KeyCode KeyFromSdl(SDL_Keycode key);
KeyCode KeyFromMouseButton(Uint8 button);
// The key a controller button presses: A jumps, B and Back go back, X uses, Y lights, the
// shoulders run.
KeyCode KeyFromControllerButton(SDL_GameControllerButton button);
// A stick reading (-32768 to 32767) as -1 to 1, with a dead zone around the centre.
float StickValue(Sint16 raw);
