// The gameplay canvas's level part: the gameplay handler with its pause button, fuel bar and
// fade image, and the pause, level-complete and level-fail screens.
#pragma once

#include "platform/object/game_object.h"

// Adds them to the canvas `root`, the pause button and fuel bar under `hud`.
void BuildGameplayScreens(GameObject& root, GameObject& hud);
