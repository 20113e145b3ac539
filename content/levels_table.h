// The ten level maps as data: where the spawn points, goals, river and bridge lie, the stage
// gates and scenery blocks, the story cards and objective texts, and the hazards' tuning.
// levels_builder.cpp turns each entry into the template "Level <n>".
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/object/math.h"
#include "platform/render/renderer.h"

// A piece of scenery; solid pieces get a box collider of their size.
struct LevelBlock {
  MeshKind mesh = MeshKind::Box;
  Vector3 position;
  Vector3 size = Vector3::one();
  Color color;
  bool solid = true;
};

struct LevelDesign {
  std::string title;
  // The map spans x from -halfWidth to halfWidth and z from nearEdge to farEdge. A river runs
  // across it at riverZ; only the bridge of stage 4 crosses it.
  float halfWidth = 40;
  float nearEdge = -40;
  float farEdge = 40;
  float riverZ = 20;
  float riverWidth = 6;
  Color groundColor;
  // Feet positions for stages 0, 1, 2 (and 4) and 3.
  std::array<Vector3, 4> spawnPoints;
  Vector3 camp;
  Vector3 tower;
  Vector3 towerLight;
  float bridgeX = 0;  // the bridge runs along z over the river at this x
  Vector3 finish;
  // A wall across the map at this z keeps the player on the camp side until the camp is reached.
  float campGateZ = -15;
  Vector3 creatureHome;
  float creatureHuntRange = 18;
  float creatureBiteDamage = 20;
  // Seconds away from a fire before the cold bites; 0: a mild night without cold.
  float coldGraceSeconds = 0;
  std::vector<LevelBlock> scenery;

  bool containsCutScene = true;
  float cutSceneDelay = 2;
  std::array<std::string, 5> cutSceneCards;
  std::string primaryObjective;
  std::array<std::string, 4> objectives;
  std::array<std::string, 3> completedNotices;
  std::vector<std::string> secondaryObjectives;
};

// Entry i is level index i.
const std::vector<LevelDesign>& LevelDesigns();
// "Level 1" for index 0, and so on.
std::string LevelTemplateName(int levelIndex);
