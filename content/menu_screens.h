// The character selection, shop and settings panels of the main-menu canvas, and the scene
// bindings of their rewarded buttons.
#pragma once

#include <vector>

#include "content/scene_bindings.h"
#include "platform/object/game_object.h"

void BuildCharacterSelectionScreen(GameObject& panel);
void BuildShopScreen(GameObject& panel);
void BuildSettingsScreen(GameObject& panel);
std::vector<SceneBinding> MenuScreensBindings();
