// The steps the mission triggers and the level share: who the player is, where the spawned
// level and the gameplay handler are (looked up afresh at every step), the save interlude, the
// goal marker and the stored stage.
#pragma once

#include <vector>

#include "platform/object/game_object.h"

class Collider;
class GameplayHandler;
class LevelManager;

namespace MissionSteps {
inline constexpr std::string_view kPlayerTag = "Player";

// Only the player's own collider moves the story on; the tag must match exactly.
bool IsPlayer(const Collider& other);
GameplayHandler* Gameplay();
LevelManager* Level();

void SetActive(const std::vector<Ref<GameObject>>& objects, size_t index, bool active);
void ShowHud(bool shown);
// The save panel over a hidden HUD, and its end three seconds later.
void BeginSaveInterlude();
void EndSaveInterlude();
// Removes the goal marker on the trigger's own object from the minimap at once.
void RemoveMarker(GameObject& trigger);
// Shows the night-vision buttons and lets the flashlight switch to night vision.
void MakeNightVisionAvailable();
// Writes the stage without flushing the store; the engine's periodic save keeps it.
void StoreMission(int mission);
// The tower and bridge goals once reached: a second's pause, the save interlude, `advance` on
// the level (when it is still there), stage `mission` stored, and the trigger's object destroyed
// two seconds later.
Routine SaveStage(Component& trigger, int mission, void (*advance)(LevelManager& level));
}  // namespace MissionSteps
