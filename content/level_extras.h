// What each level holds besides its story: pickups, the trigger volumes wired to events, and
// the weather and light that keep the night moving (flicker, storm, lighthouse, clouds, wind);
// and the same weather over the main scene's menu scenery.
#pragma once

#include "platform/object/game_object.h"

struct LevelDesign;

// Adds them to a level root that the level builder has already filled.
void BuildLevelExtras(GameObject& root, const LevelDesign& level, int levelIndex);

// Clouds, a turning beacon and a flickering lantern under the main scene's Environment object.
void BuildMenuWeather(GameObject& environment);
