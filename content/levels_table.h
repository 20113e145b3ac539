// The ten level maps as data, one file per level in content/levels/ (level01.json ...): where
// the spawn points, goals, river and bridge lie, the stage gates, scenery blocks (raised ground
// among them), slopes, water and the stretches too dark to cross unequipped, the pickups, the
// weather, the story cards and objective texts, and the hazards' tuning. Each file is read with
// the same codec and field checks as the configuration; levels_builder.cpp turns each entry
// into the template "Level <n>".
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "gameplay/dark_stretch.h"
#include "platform/object/math.h"
#include "platform/reflect/describe.h"
#include "platform/render/renderer.h"
#include "platform/status/status.h"

// A piece of scenery; solid pieces get a box collider of their size.
struct LevelBlock {
  RECORD(LevelBlock);
  MeshKind mesh = MeshKind::Box;
  Vector3 position;
  Vector3 size = Vector3::one();
  Color color;
  bool solid = true;

  static void Describe(auto& c) {
    c.Field("mesh", &LevelBlock::mesh)
        .Field("position", &LevelBlock::position)
        .Field("size", &LevelBlock::size)
        .Field("color", &LevelBlock::color)
        .Field("solid", &LevelBlock::solid);
  }
};

// Deep water on the ground (a lake, a pond, a bog, the sea): a box the player drowns in.
struct LevelWater {
  RECORD(LevelWater);
  Vector3 center;  // on the ground
  Vector3 size = {4, 1, 4};

  static void Describe(auto& c) {
    c.Field("center", &LevelWater::center).Field("size", &LevelWater::size);
  }
};

// Solid ground sloping from `foot` up to `top`, both on its surface along its middle: the way up
// a hill or a bluff, no steeper than the player climbs.
struct LevelRamp {
  RECORD(LevelRamp);
  Vector3 foot;
  Vector3 top;
  float width = 4;
  Color color;

  static void Describe(auto& c) {
    c.Field("foot", &LevelRamp::foot)
        .Field("top", &LevelRamp::top)
        .Field("width", &LevelRamp::width)
        .Field("color", &LevelRamp::color);
  }
};

// A stretch too dark to cross without the flashlight or night vision (see dark_stretch.h):
// `center` on the ground, `markers` the trail posts that show only with what it needs (and
// the water inside it shows only so too), `warning` the line shown while the player lacks it.
struct LevelDark {
  RECORD(LevelDark);
  DarkNeed need = DarkNeed::Flashlight;
  Vector3 center;
  Vector3 size = {10, 4, 10};
  float lurkerDamage = 0;
  std::vector<Vector3> markers;
  std::string warning;

  static void Describe(auto& c) {
    c.Field("need", &LevelDark::need)
        .Field("center", &LevelDark::center)
        .Field("size", &LevelDark::size)
        .Field("lurkerDamage", &LevelDark::lurkerDamage)
        .Field("markers", &LevelDark::markers)
        .Field("warning", &LevelDark::warning);
  }
};

enum class PickupKind { BatteryCell, FireWood, NightVisionGoggles };
DECLARE_ENUM_NAMES(PickupKind, {{PickupKind::BatteryCell, "BatteryCell"},
                                {PickupKind::FireWood, "FireWood"},
                                {PickupKind::NightVisionGoggles, "NightVisionGoggles"}});

struct LevelPickup {
  RECORD(LevelPickup);
  PickupKind kind = PickupKind::BatteryCell;
  Vector3 position;  // on the ground; the item sits on a crate

  static void Describe(auto& c) {
    c.Field("kind", &LevelPickup::kind).Field("position", &LevelPickup::position);
  }
};

struct LevelDesign {
  RECORD(LevelDesign);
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
  std::vector<LevelWater> water;
  std::vector<LevelRamp> ramps;
  std::vector<LevelDark> darkStretches;
  std::vector<LevelPickup> pickups;
  bool storm = false;
  bool lighthouse = false;
  float cloudSpeedX = 0.01f;
  float cloudSpeedY = 0.004f;

  bool containsCutScene = true;
  float cutSceneDelay = 2;
  std::array<std::string, 5> cutSceneCards;
  std::string primaryObjective;
  std::array<std::string, 4> objectives;
  std::array<std::string, 3> completedNotices;
  std::vector<std::string> secondaryObjectives;

  static void Describe(ClassBuilder<LevelDesign>& c);
};

// The game's ten levels, one file each.
inline constexpr int kLevelFiles = 10;

// Entry i is level index i, once LoadLevelDesigns has read the files.
const std::vector<LevelDesign>& LevelDesigns();
// Reads every level file of `folder` (level01.json to level10.json) into the table. On any
// error the table is left as it was and the message names the file and the key.
Status LoadLevelDesigns(const std::filesystem::path& folder);
// Reads one level file: every field must be there and hold its type.
Status ReadLevelFile(const std::filesystem::path& file, LevelDesign& out);
std::string LevelFileName(int levelIndex);
// "Level 1" for index 0, and so on.
std::string LevelTemplateName(int levelIndex);
