// The character stage of the main scene: the catalogue holder, the camera that looks at the
// stage and one distinct display object per character.
#pragma once

#include "platform/object/game_object.h"

// Fills `stage` (the menu handler's CharacterSelection object) with the display objects and
// creates the catalogue and its camera; must run before the main-menu canvas is built.
void BuildCharacterStage(GameObject& stage);
