// The night camp drawn behind the menus: a clearing with tents, pines and a camp fire, and the
// camera that looks at it. It lives in the menu canvas, so it goes when the menu does; its
// camera, switched on after the player's, is the picture behind the menu screens.
#pragma once

#include "platform/object/game_object.h"

void BuildMenuBackdrop(GameObject& canvas);
