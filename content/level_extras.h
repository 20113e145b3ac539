// What each level holds besides its story: pickups, the trigger volumes wired to events, and
// the weather and light that keep the night moving (flicker, storm, lighthouse, clouds, wind);
// and the same weather round the main menu's character stage.
#pragma once

#include "platform/object/game_object.h"

struct LevelDesign;

// Adds them to a level root that the level builder has already filled.
void BuildLevelExtras(GameObject& root, const LevelDesign& level);

// A flickering lantern beside the character stage, a beacon turning far behind it and clouds
// above, all under the stage object so they show only while the character screen does.
void BuildStageWeather(GameObject& stage);
