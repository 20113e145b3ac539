#include "content/levels_table.h"

namespace {
const Color kPine{0.12f, 0.3f, 0.16f, 1};
const Color kBirch{0.8f, 0.8f, 0.72f, 1};
const Color kRock{0.42f, 0.42f, 0.45f, 1};
const Color kAsh{0.3f, 0.28f, 0.26f, 1};
const Color kIce{0.75f, 0.85f, 0.95f, 1};
const Color kMud{0.32f, 0.25f, 0.16f, 1};

LevelBlock Tree(float x, float z, Color color = kPine) {
  return {MeshKind::Tree, {x, 3, z}, {1.2f, 6, 1.2f}, color, true};
}
LevelBlock Rock(float x, float z, float size) {
  return {MeshKind::Rock, {x, size / 2, z}, {size, size, size}, kRock, true};
}
LevelBlock Slab(float x, float z, Vector3 size, Color color) {
  return {MeshKind::Box, {x, size.y / 2, z}, size, color, true};
}

std::vector<LevelDesign> Build() {
  std::vector<LevelDesign> levels;

  LevelDesign pine;
  pine.title = "Pine Hollow";
  pine.halfWidth = 30, pine.nearEdge = -45, pine.farEdge = 45, pine.riverZ = 25,
  pine.riverWidth = 6;
  pine.groundColor = {0.16f, 0.22f, 0.12f, 1};
  pine.spawnPoints = {{{0, 0, -38}, {6, 0, -21}, {-8, 0, -7}, {10, 0, 2}}};
  pine.camp = {4, 0, -26}, pine.campGateZ = -15;
  pine.tower = {-8, 0, 0}, pine.towerLight = {10, 0, 8};
  pine.bridgeX = 0, pine.finish = {0, 0, 36};
  pine.creatureHome = {-24, 0, 16}, pine.creatureHuntRange = 18, pine.creatureBiteDamage = 20;
  pine.scenery = {Tree(-14, -30),   Tree(-18, -24), Tree(16, -34),
                  Rock(14, -10, 2), Tree(-20, 4),   Tree(22, 12)};
  pine.cutSceneDelay = 2;
  pine.cutSceneCards = {
      "The road ends at Pine Hollow.", "Your brother never came back from the camp.",
      "Something walks these woods at night.", "They call it the Drumlock. It hates the light.",
      "Find the camp before the fire dies."};
  pine.primaryObjective = "Reach the old camp, then signal from the tower.";
  pine.objectives = {"Find the camp", "Climb to the watch tower", "Switch the tower light",
                     "Cross the bridge"};
  pine.completedNotices = {"Camp found", "Your brother's notes: the tower still has power",
                           "The light is green: the bridge is down"};
  pine.secondaryObjectives = {"Keep the flashlight charged: battery cells lie near the tents.",
                              "The river is deep. Cross only by the bridge."};
  levels.push_back(pine);

  LevelDesign birch;
  birch.title = "Birch Ridge";
  birch.halfWidth = 35, birch.nearEdge = -50, birch.farEdge = 40, birch.riverZ = 18,
  birch.riverWidth = 8;
  birch.groundColor = {0.2f, 0.22f, 0.14f, 1};
  birch.spawnPoints = {{{-20, 0, -44}, {-12, 0, -26}, {15, 0, -15}, {-5, 0, -5}}};
  birch.camp = {-12, 0, -32}, birch.campGateZ = -20;
  birch.tower = {15, 0, -8}, birch.towerLight = {-5, 0, 2};
  birch.bridgeX = 20, birch.finish = {20, 0, 32};
  birch.creatureHome = {30, 0, 8}, birch.creatureHuntRange = 18, birch.creatureBiteDamage = 22;
  birch.scenery = {Tree(-28, -40, kBirch), Tree(-2, -38, kBirch), Tree(6, -30, kBirch),
                   Rock(-20, -10, 3),      Tree(26, -14, kBirch), Tree(-24, 10, kBirch)};
  birch.cutSceneDelay = 3;
  birch.cutSceneCards = {"Birch Ridge, two nights later.", "The hikers' radio went quiet here.",
                         "White trees, black shadows.", "The Drumlock followed you up the ridge.",
                         "Light the camp and hold on."};
  birch.primaryObjective = "Find the hikers' camp and call for help from the ridge tower.";
  birch.objectives = {"Find the hikers' camp", "Reach the ridge tower", "Turn on the beacon",
                      "Cross the rope bridge"};
  birch.completedNotices = {"Camp found", "A map: the tower beacon still works",
                            "Beacon on: the rope bridge is open"};
  birch.secondaryObjectives = {"Fuel for the torch is stacked by the birches.",
                               "Night vision drains the battery fast."};
  levels.push_back(birch);

  LevelDesign lake;
  lake.title = "Hollow Lake";
  lake.halfWidth = 28, lake.nearEdge = -40, lake.farEdge = 50, lake.riverZ = 30,
  lake.riverWidth = 5;
  lake.groundColor = {0.14f, 0.2f, 0.18f, 1};
  lake.spawnPoints = {{{10, 0, -34}, {5, 0, -20}, {-10, 0, 1}, {12, 0, 11}}};
  lake.camp = {0, 0, -24}, lake.campGateZ = -12;
  lake.tower = {-10, 0, 8}, lake.towerLight = {12, 0, 18};
  lake.bridgeX = -6, lake.finish = {-6, 0, 42};
  lake.creatureHome = {-24, 0, 22}, lake.creatureHuntRange = 16, lake.creatureBiteDamage = 18;
  lake.scenery = {Rock(-16, -30, 2.5f), Tree(18, -28), Tree(20, -6), Rock(-20, -2, 2), Tree(0, 20)};
  // The third level opens straight into play: no cards, no delay.
  lake.cutSceneDelay = 0;
  lake.primaryObjective = "Cross the lake shore to the far landing.";
  lake.objectives = {"Find the shore camp", "Reach the boathouse tower", "Light the lamp",
                     "Cross the jetty"};
  lake.completedNotices = {"Camp found", "The boathouse key was in the tent",
                           "Lamp lit: the jetty gate opens"};
  lake.secondaryObjectives = {"The lake edge is a trap: stay on the planks."};
  levels.push_back(lake);

  LevelDesign quarry;
  quarry.title = "Old Quarry";
  quarry.halfWidth = 40, quarry.nearEdge = -45, quarry.farEdge = 45, quarry.riverZ = 22,
  quarry.riverWidth = 7;
  quarry.groundColor = {0.3f, 0.27f, 0.22f, 1};
  quarry.spawnPoints = {{{-30, 0, -40}, {-26, 0, -26}, {20, 0, -12}, {-6, 0, 10}}};
  quarry.camp = {-20, 0, -30}, quarry.campGateZ = -18;
  quarry.tower = {20, 0, -5}, quarry.towerLight = {0, 0, 10};
  quarry.bridgeX = -15, quarry.finish = {-15, 0, 36};
  quarry.creatureHome = {34, 0, 14}, quarry.creatureHuntRange = 20, quarry.creatureBiteDamage = 25;
  quarry.coldGraceSeconds = 180;
  quarry.scenery = {Slab(-36, -24, {4, 3, 10}, kRock), Slab(0, -36, {8, 4, 4}, kRock),
                    Rock(10, -26, 3), Slab(32, -2, {4, 6, 12}, kRock), Rock(-30, 4, 4)};
  quarry.cutSceneDelay = 2.5f;
  quarry.cutSceneCards = {"The Old Quarry.", "The miners left in a hurry.",
                          "The cold here goes into the bones.",
                          "Stay near a fire, or the night takes you.", "Find the miners' camp."};
  quarry.primaryObjective = "Warm up at the miners' camp and restart the crane light.";
  quarry.objectives = {"Find the miners' camp", "Reach the crane tower", "Restart the crane light",
                       "Cross the gravel bridge"};
  quarry.completedNotices = {"Camp found", "The foreman's log: the crane has a lamp",
                             "Crane light on: the gravel bridge is lowered"};
  quarry.secondaryObjectives = {"Away from a fire the cold hurts after a few minutes.",
                                "The quarry pond kills: use the bridge."};
  levels.push_back(quarry);

  LevelDesign creek;
  creek.title = "Frozen Creek";
  creek.halfWidth = 32, creek.nearEdge = -40, creek.farEdge = 48, creek.riverZ = 28,
  creek.riverWidth = 6;
  creek.groundColor = {0.6f, 0.65f, 0.7f, 1};
  creek.spawnPoints = {{{0, 0, -35}, {-2, 0, -22}, {12, 0, -7}, {-14, 0, 7}}};
  creek.camp = {-8, 0, -24}, creek.campGateZ = -14;
  creek.tower = {12, 0, 0}, creek.towerLight = {-14, 0, 14};
  creek.bridgeX = 10, creek.finish = {10, 0, 40};
  creek.creatureHome = {26, 0, 20}, creek.creatureHuntRange = 18, creek.creatureBiteDamage = 20;
  creek.coldGraceSeconds = 150;
  creek.scenery = {Slab(-20, -30, {6, 1, 6}, kIce), Tree(14, -30), Tree(20, -24), Rock(-24, -4, 2),
                   Slab(0, 16, {5, 1, 3}, kIce)};
  creek.cutSceneDelay = 2;
  creek.cutSceneCards = {"Frozen Creek.", "The ice sings under your boots.",
                         "The trappers' fire went out days ago.", "Tracks in the snow. Big ones.",
                         "Find the trappers' camp."};
  creek.primaryObjective = "Reach the trappers' camp and light the signal on the far bank.";
  creek.objectives = {"Find the trappers' camp", "Reach the ice tower", "Light the signal",
                      "Cross the frozen bridge"};
  creek.completedNotices = {"Camp found", "A trapper's note: the signal tower",
                            "Signal lit: the bridge is passable"};
  creek.secondaryObjectives = {"The creek ice is thin: it will not hold you."};
  levels.push_back(creek);

  LevelDesign bluff;
  bluff.title = "Watcher's Bluff";
  bluff.halfWidth = 36, bluff.nearEdge = -48, bluff.farEdge = 44, bluff.riverZ = 20,
  bluff.riverWidth = 6;
  bluff.groundColor = {0.22f, 0.2f, 0.14f, 1};
  bluff.spawnPoints = {{{25, 0, -42}, {12, 0, -28}, {-15, 0, -16}, {10, 0, 0}}};
  bluff.camp = {18, 0, -30}, bluff.campGateZ = -20;
  bluff.tower = {-15, 0, -10}, bluff.towerLight = {10, 0, 6};
  bluff.bridgeX = -20, bluff.finish = {-20, 0, 36};
  bluff.creatureHome = {-28, 0, 12}, bluff.creatureHuntRange = 20, bluff.creatureBiteDamage = 24;
  bluff.scenery = {Rock(30, -30, 3), Tree(0, -40), Tree(-10, -34), Slab(-30, -4, {4, 8, 4}, kRock),
                   Tree(24, 10)};
  bluff.cutSceneDelay = 2;
  bluff.cutSceneCards = {"Watcher's Bluff.", "The old watchman kept a lamp lit for fifty years.",
                         "Last winter it went dark.", "Now the creature hunts the bluff.",
                         "Find the watchman's camp."};
  bluff.primaryObjective = "Relight the watchman's lamp on the bluff.";
  bluff.objectives = {"Find the watchman's camp", "Reach the watch tower", "Relight the lamp",
                      "Cross the gorge bridge"};
  bluff.completedNotices = {"Camp found", "The watchman's diary: the lamp switch",
                            "Lamp relit: the gorge bridge swings down"};
  bluff.secondaryObjectives = {"The gorge is a long fall.", "The creature avoids the light."};
  levels.push_back(bluff);

  LevelDesign ash;
  ash.title = "Ashen Woods";
  ash.halfWidth = 30, ash.nearEdge = -42, ash.farEdge = 46, ash.riverZ = 24, ash.riverWidth = 8;
  ash.groundColor = {0.18f, 0.17f, 0.16f, 1};
  ash.spawnPoints = {{{-20, 0, -36}, {-10, 0, -22}, {6, 0, -6}, {-18, 0, 4}}};
  ash.camp = {-10, 0, -28}, ash.campGateZ = -16;
  ash.tower = {0, 0, -2}, ash.towerLight = {-18, 0, 10};
  ash.bridgeX = 15, ash.finish = {15, 0, 38};
  ash.creatureHome = {22, 0, 14}, ash.creatureHuntRange = 16, ash.creatureBiteDamage = 26;
  ash.coldGraceSeconds = 200;
  ash.scenery = {Tree(-26, -28, kAsh), Tree(6, -34, kAsh), Tree(18, -26, kAsh),
                 Tree(-22, -8, kAsh),  Tree(20, 2, kAsh),  Rock(-4, 14, 2)};
  ash.cutSceneDelay = 3;
  ash.cutSceneCards = {"The Ashen Woods.", "The fire came through last summer.",
                       "Nothing grows back.", "Only the creature lives here now.",
                       "Find the rangers' camp."};
  ash.primaryObjective = "Reach the rangers' camp and switch on the fire tower light.";
  ash.objectives = {"Find the rangers' camp", "Reach the fire tower", "Switch on the tower light",
                    "Cross the burnt bridge"};
  ash.completedNotices = {"Camp found", "A ranger's radio: the fire tower",
                          "Tower light on: the bridge is clear"};
  ash.secondaryObjectives = {"Burnt trees hide the creature well."};
  levels.push_back(ash);

  LevelDesign fen;
  fen.title = "Misty Fen";
  fen.halfWidth = 38, fen.nearEdge = -40, fen.farEdge = 50, fen.riverZ = 26, fen.riverWidth = 7;
  fen.groundColor = {0.16f, 0.2f, 0.16f, 1};
  fen.spawnPoints = {{{0, 0, -36}, {4, 0, -20}, {-20, 0, -5}, {18, 0, 6}}};
  fen.camp = {10, 0, -26}, fen.campGateZ = -14;
  fen.tower = {-20, 0, 2}, fen.towerLight = {18, 0, 12};
  fen.bridgeX = 0, fen.finish = {0, 0, 42};
  fen.creatureHome = {-30, 0, 20}, fen.creatureHuntRange = 18, fen.creatureBiteDamage = 20;
  fen.scenery = {Slab(-20, -30, {8, 0.5f, 8}, kMud), Tree(24, -34), Rock(30, -20, 2), Tree(-32, -4),
                 Slab(10, 0, {6, 0.5f, 6}, kMud)};
  fen.cutSceneDelay = 2;
  fen.cutSceneCards = {"Misty Fen.", "The mist never lifts here.", "You hear it before you see it.",
                       "Keep the torch burning.", "Find the fishermen's camp."};
  fen.primaryObjective = "Find the fishermen's camp and light the fen tower.";
  fen.objectives = {"Find the fishermen's camp", "Reach the fen tower", "Light the fen lamp",
                    "Cross the boardwalk"};
  fen.completedNotices = {"Camp found", "A fisherman's map: the fen tower",
                          "Fen lamp lit: the boardwalk is down"};
  fen.secondaryObjectives = {"The channel is deep and cold.",
                             "Night vision cuts through the mist."};
  levels.push_back(fen);

  LevelDesign dam;
  dam.title = "Broken Dam";
  dam.halfWidth = 34, dam.nearEdge = -46, dam.farEdge = 46, dam.riverZ = 18, dam.riverWidth = 9;
  dam.groundColor = {0.26f, 0.26f, 0.24f, 1};
  dam.spawnPoints = {{{-25, 0, -42}, {-24, 0, -30}, {18, 0, -18}, {-16, 0, 4}}};
  dam.camp = {-18, 0, -32}, dam.campGateZ = -22;
  dam.tower = {18, 0, -12}, dam.towerLight = {-10, 0, 4};
  dam.bridgeX = 25, dam.finish = {25, 0, 36};
  dam.creatureHome = {28, 0, 8}, dam.creatureHuntRange = 18, dam.creatureBiteDamage = 28;
  dam.coldGraceSeconds = 160;
  dam.scenery = {Slab(0, -40, {20, 5, 2}, kRock), Rock(10, -30, 3),
                 Slab(-30, -10, {4, 4, 12}, kRock), Rock(4, 8, 2.5f)};
  dam.cutSceneDelay = 2;
  dam.cutSceneCards = {"The Broken Dam.", "The valley flooded the night the dam broke.",
                       "The engineers never left.", "Something lives in the spillway.",
                       "Find the engineers' camp."};
  dam.primaryObjective = "Reach the engineers' camp and restore the dam's warning light.";
  dam.objectives = {"Find the engineers' camp", "Reach the control tower",
                    "Restore the warning light", "Cross the spillway bridge"};
  dam.completedNotices = {"Camp found", "The engineer's log: the warning light",
                          "Warning light on: the spillway bridge is lowered"};
  dam.secondaryObjectives = {"The spillway current drags you under."};
  levels.push_back(dam);

  LevelDesign last;
  last.title = "Last Light";
  last.halfWidth = 40, last.nearEdge = -50, last.farEdge = 50, last.riverZ = 30,
  last.riverWidth = 10;
  last.groundColor = {0.12f, 0.12f, 0.16f, 1};
  last.spawnPoints = {{{0, 0, -45}, {6, 0, -32}, {-25, 0, -15}, {25, 0, 4}}};
  last.camp = {0, 0, -34}, last.campGateZ = -24;
  last.tower = {-25, 0, -8}, last.towerLight = {25, 0, 10};
  last.bridgeX = -10, last.finish = {-10, 0, 44};
  last.creatureHome = {0, 0, 18}, last.creatureHuntRange = 20, last.creatureBiteDamage = 30;
  last.coldGraceSeconds = 120;
  last.scenery = {Tree(-30, -40), Tree(30, -40), Rock(-14, -30, 3),
                  Tree(-36, 4),   Tree(36, -6),  Rock(12, 20, 2)};
  last.cutSceneDelay = 3;
  last.cutSceneCards = {"The last valley.", "Every light you lit led you here.",
                        "The Drumlock's den is across the river.", "One more fire. One more tower.",
                        "Find the last camp."};
  last.primaryObjective = "Light the last tower and leave the valley.";
  last.objectives = {"Find the last camp", "Reach the old lighthouse", "Light the lighthouse",
                     "Cross the long bridge"};
  last.completedNotices = {"Camp found", "Your brother's last note: the lighthouse",
                           "The lighthouse burns: the long bridge is down"};
  last.secondaryObjectives = {"The cold is worst here.", "The long bridge is the only way out."};
  levels.push_back(last);

  return levels;
}
}  // namespace

const std::vector<LevelDesign>& LevelDesigns() {
  static const std::vector<LevelDesign> levels = Build();
  return levels;
}

std::string LevelTemplateName(int levelIndex) {
  return "Level " + std::to_string(levelIndex + 1);
}
