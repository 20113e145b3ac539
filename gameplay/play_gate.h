// When the level is in play: a level's game state, no loading overlay, no pause or end screen
// open, the spawned level's opening over, no cut-scene running and the level not yet ended.
// The hazards harm the player and the player takes input only then; on the pause and end
// screens, behind the overlay and during a cut-scene the world holds still.
#pragma once

namespace PlayGate {
bool InPlay();
// A level is spawned, so the player has ground to stand on and its body moves.
bool LevelSpawned();
// Points the first-person player's input and simulation hooks at the two tests above.
void Install();
}  // namespace PlayGate
