// Builds every entry of the level table into the template "Level <n>": ground on both sides of
// a river that kills, the camp, tower, tower light, bridge and finish volumes with their goal
// markers, the stage groups and the objects each stored stage switches, the creature, and the
// level's own UI (cut-scene cards, objectives, save panel, skip and hint buttons).
#include <cmath>
#include <string>
#include <vector>

#include "content/level_extras.h"
#include "content/levels_table.h"
#include "content/scene_bindings.h"
#include "content/scene_pieces.h"
#include "content/ui_builder.h"
#include "frontend/enable_disable_handler.h"
#include "gameplay/bridge_mission_trigger.h"
#include "gameplay/camp_trigger.h"
#include "gameplay/cold_hazard.h"
#include "gameplay/creature_hazard.h"
#include "gameplay/game_complete_trigger.h"
#include "gameplay/kill_volume.h"
#include "gameplay/level_manager.h"
#include "gameplay/tower_light_tigger.h"
#include "gameplay/tower_mission_trigger.h"
#include "platform/app/at_startup.h"
#include "platform/packages/minimap.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/particle_system.h"
#include "platform/scene/world.h"
#include "platform/ui/button.h"
#include "platform/ui/button_keys.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace {
constexpr float kWallHeight = 3;
constexpr float kRiverDepth = 5;
constexpr float kBridgeWidth = 3;
constexpr float kTowerHeight = 12;
const Vector3 kVolumeSize{4, 3, 4};
const Color kWallColor{0.25f, 0.2f, 0.15f, 1};
const Color kWaterColor{0.05f, 0.12f, 0.2f, 1};
const Color kPlankColor{0.45f, 0.3f, 0.15f, 1};
const Color kTowerColor{0.35f, 0.33f, 0.3f, 1};
const Color kTentColor{0.55f, 0.45f, 0.25f, 1};
const Color kCreatureColor{0.08f, 0.06f, 0.06f, 1};
const Color kFireColor{1, 0.55f, 0.2f, 1};
const Color kRed{1, 0.1f, 0.05f, 1};
const Color kGreen{0.1f, 1, 0.25f, 1};
const Color kCardShade{0, 0, 0, 0.92f};
const Color kPanelShade{0, 0, 0, 0.7f};
const Color kObjectiveColor{0.95f, 0.9f, 0.7f, 1};
const Color kLinePlate{0.02f, 0.03f, 0.05f, 0.8f};

GameObject* AddMesh(GameObject& parent, std::string name, const LevelBlock& block) {
  GameObject* object = Place(parent, std::move(name), block.position);
  object->transform.SetLocalScale(block.size);
  auto* renderer = object->AddComponent<MeshRenderer>();
  renderer->mesh = block.mesh;
  auto material = std::make_shared<Material>();
  material->color = block.color;
  // Trees wear bark.
  if (block.mesh == MeshKind::Tree) material->texture = "bark";
  renderer->sharedMaterial = std::move(material);
  // The collider is a unit box: the object's scale gives it its size.
  if (block.solid) object->AddComponent<BoxCollider>();
  return object;
}

// A slab of solid ground tilted from its foot up to its top, its upper face through both. It is
// thick enough to reach down into the ground under its top end: a slope is earth, not a plank
// over open air.
void AddRamp(GameObject& parent, std::string name, const LevelRamp& ramp) {
  const float thickness = std::abs(ramp.top.y - ramp.foot.y) + 0.5f;
  const Quaternion tilt = Quaternion::LookRotation((ramp.top - ramp.foot).Normalized());
  const Vector3 middle = (ramp.foot + ramp.top) / 2 - tilt * Vector3::up() * (thickness / 2);
  GameObject* slope = AddMesh(parent, std::move(name),
                              {MeshKind::Box,
                               middle,
                               {ramp.width, thickness, Vector3::Distance(ramp.foot, ramp.top)},
                               ramp.color,
                               true});
  slope->transform.SetLocalRotation(tilt);
}

BoxCollider* AddVolume(GameObject& object, Vector3 size) {
  auto* volume = object.AddComponent<BoxCollider>();
  volume->SetIsTrigger(true);
  volume->size = size;
  volume->center = {0, size.y / 2, 0};
  return volume;
}

// A goal volume with its minimap marker.
template <class Trigger>
GameObject* AddGoal(GameObject& parent, std::string name, Vector3 position, bool markerShown) {
  GameObject* goal = Place(parent, std::move(name), position);
  AddVolume(*goal, kVolumeSize);
  goal->AddComponent<Trigger>();
  goal->AddComponent<MiniMapItem>()->SetEnabled(markerShown);
  return goal;
}

Light* AddLight(GameObject& parent, std::string name, Vector3 position, Color color, float range) {
  auto* light = Place(parent, std::move(name), position)->AddComponent<Light>();
  light->color = color;
  light->range = range;
  return light;
}

GameObject* AddGroup(GameObject& parent, std::string name, Shown shown) {
  GameObject* group = GameObject::Create(std::move(name), &parent);
  group->SetActive(shown == Shown::Active);
  return group;
}

void BuildGround(GameObject& root, const LevelDesign& level) {
  GameObject* ground = GameObject::Create("Ground", &root);
  const float width = 2 * level.halfWidth;
  const float riverNear = level.riverZ - level.riverWidth / 2;
  const float riverFar = level.riverZ + level.riverWidth / 2;
  const float nearDepth = riverNear - level.nearEdge;
  const float farDepth = level.farEdge - riverFar;
  AddMesh(*ground, "Near Bank",
          {MeshKind::Box,
           {0, -0.5f, level.nearEdge + nearDepth / 2},
           {width, 1, nearDepth},
           level.groundColor,
           true});
  AddMesh(*ground, "Far Bank",
          {MeshKind::Box,
           {0, -0.5f, riverFar + farDepth / 2},
           {width, 1, farDepth},
           level.groundColor,
           true});
  const float depth = level.farEdge - level.nearEdge;
  const float middleZ = (level.farEdge + level.nearEdge) / 2;
  const float wallY = kWallHeight / 2;
  AddMesh(*ground, "West Wall",
          {MeshKind::Box, {-level.halfWidth, wallY, middleZ}, {1, kWallHeight, depth}, kWallColor});
  AddMesh(*ground, "East Wall",
          {MeshKind::Box, {level.halfWidth, wallY, middleZ}, {1, kWallHeight, depth}, kWallColor});
  AddMesh(*ground, "South Wall",
          {MeshKind::Box, {0, wallY, level.nearEdge}, {width, kWallHeight, 1}, kWallColor});
  AddMesh(*ground, "North Wall",
          {MeshKind::Box, {0, wallY, level.farEdge}, {width, kWallHeight, 1}, kWallColor});

  // Deep water on the ground drowns the player as the river does.
  for (size_t i = 0; i < level.water.size(); ++i) {
    const LevelWater& pool = level.water[i];
    GameObject* water = Place(root, "Water " + std::to_string(i + 1), pool.center);
    AddVolume(*water, {pool.size.x, 1.5f, pool.size.z})->center = {0, 0.25f, 0};
    water->AddComponent<KillVolume>();
    AddMesh(*water, "Surface",
            {MeshKind::Plane, {0, 0.03f, 0}, {pool.size.x, 1, pool.size.z}, kWaterColor, false});
  }

  // Falling into the river is the end: the volume fills the gap below the banks.
  GameObject* river = Place(root, "River", {0, -1 - kRiverDepth, level.riverZ});
  AddVolume(*river, {width, kRiverDepth, level.riverWidth});
  river->AddComponent<KillVolume>();
  AddMesh(*river, "Water",
          {MeshKind::Plane,
           {0, kRiverDepth - 0.2f, 0},
           {width, 1, level.riverWidth},
           kWaterColor,
           false});
}

// Flames licking up from the logs, and sparks flying higher.
void AddCampFireParticles(GameObject& fire) {
  auto* flames = fire.AddComponent<ParticleSystem>();
  flames->startLifetime = 1.1f;
  flames->emissionRate = 45;
  flames->startColor = {1, 0.35f, 0.08f, 1};
  flames->startSpeed = 1.3f;
  flames->startSize = 0.7f;
  flames->radius = 0.35f;
  GameObject* sparks = GameObject::Create("Sparks", &fire);
  auto* flying = sparks->AddComponent<ParticleSystem>();
  flying->shape = ParticleShape::Sparks;
  flying->startLifetime = 2.5f;
  flying->emissionRate = 12;
  flying->startColor = {1, 0.7f, 0.25f, 1};
  flying->startSpeed = 2.2f;
  flying->startSize = 0.3f;
  flying->radius = 0.3f;
}

// The banks are earth and grass, not a flat colour.
void TextureBanks(GameObject& ground) {
  for (const char* bank : {"Near Bank", "Far Bank"})
    if (GameObject* object = ground.FindChild(bank))
      object->GetComponent<MeshRenderer>()->sharedMaterial->texture = "ground";
}

void BuildCamp(GameObject& root, const LevelDesign& level) {
  GameObject* camp = Place(root, "Camp", level.camp + Vector3{0, 0, -3});
  GameObject* fire = AddMesh(*camp, "Camp Fire",
                             {MeshKind::Cylinder, {0, 0.2f, 0}, {1, 0.4f, 1}, kFireColor, false});
  fire->AddComponent<WarmthSource>();
  AddLight(*fire, "Fire Light", {0, 1, 0}, kFireColor, 12)->intensity = 2;
  AddCampFireParticles(*fire);
  AddMesh(*camp, "Tent", {MeshKind::Ramp, {-3, 1, 1}, {2.5f, 2, 3}, kTentColor});
  AddMesh(*camp, "Tent 2", {MeshKind::Ramp, {3, 1, 1}, {2.5f, 2, 3}, kTentColor});
}

// Text boxes of the level UI share one look; all but the first card start hidden.
GameObject* AddLine(GameObject& ui, std::string name, const std::string& text, Vector2 position,
                    int fontSize, Shown shown) {
  Text* label = AddText(ui, std::move(name), text, position, {1000, 70}, fontSize);
  label->color = kObjectiveColor;
  label->gameObject()->SetActive(shown == Shown::Active);
  return label->gameObject();
}

// A hidden line of text on a plate of `size`; a text wider than the plate wraps on it.
GameObject* AddPlatedLine(GameObject& ui, std::string name, const std::string& text,
                          Vector2 position, int fontSize, Vector2 size) {
  GameObject* line = AddLine(ui, std::move(name), text, position, fontSize, Shown::Hidden);
  line->GetComponent<RectTransform>()->sizeDelta = size;
  line->AddComponent<Image>()->color = kLinePlate;
  return line;
}

// Showing one line of the group hides the others shown at the same place.
void ShowOneAtATime(const std::vector<Ref<GameObject>>& group) {
  for (const Ref<GameObject>& line : group)
    line->AddComponent<EnableDisableHandler>()->enableActions.AddListener([group, line] {
      for (const Ref<GameObject>& other : group)
        if (other && other != line) other->SetActive(false);
    });
}

void BuildLevelUi(GameObject& root, const LevelDesign& level, LevelManager& manager) {
  GameObject* ui = GameObject::Create("Level UI", &root);
  // Under the gameplay canvas, so the HUD, the screens and the fade stay on top.
  MakeCanvas(*ui, 9);
  manager.BG = AddPanel(*ui, "BG", kCardShade);
  for (size_t card = 0; card < level.cutSceneCards.size(); ++card) {
    if (level.cutSceneCards[card].empty()) continue;
    // On a plate too: a skipped cut-scene's cards go on changing over play.
    GameObject* line = AddLine(*ui, "Card " + std::to_string(card), level.cutSceneCards[card],
                               {0, 0}, 40, card == 0 ? Shown::Active : Shown::Hidden);
    line->GetComponent<RectTransform>()->sizeDelta = {1160, 96};
    line->AddComponent<Image>()->color = kLinePlate;
    manager.CutSceneTexts.push_back(line);
  }
  GameObject* skip = AddButton(*ui, "SkipBtn", "SKIP", {540, -300}, {160, 70})->gameObject();
  // The objective at the top, the notice of what was done below it: each on a dark plate that
  // keeps it readable over the night, and at most one of each on screen. The notice is narrower,
  // a long one wrapping on two lines that its plate holds, so that the open map beside it hides
  // none of its letters.
  for (size_t i = 0; i < level.objectives.size(); ++i)
    manager.MissionsObjective.push_back(AddPlatedLine(
        *ui, "Objective " + std::to_string(i), level.objectives[i], {0, 315}, 28, {780, 56}));
  for (size_t i = 0; i < level.completedNotices.size(); ++i) {
    std::string name = "Completed " + std::to_string(i);
    manager.MissionsCompletedObjective.push_back(
        AddPlatedLine(*ui, name, level.completedNotices[i], {0, 160}, 32, {620, 88}));
  }
  ShowOneAtATime(manager.MissionsObjective);
  ShowOneAtATime(manager.MissionsCompletedObjective);
  std::vector<SceneBinding> bindings = {
      {BindingEvent::Click, "Level UI/SkipBtn", "", "LevelManager", "skipButton", {}}};
  // The hints belong to play: hidden through the opening, shown when play begins. H presses
  // them one after the other, since a player looking around cannot point at them. In a row at
  // the lower left, right of the night-vision button, clear of the map that slides in above.
  GameObject* hints = AddPanel(*ui, "Hints", {0, 0, 0, 0}, Shown::Hidden);
  auto* hintKey = hints->AddComponent<ButtonKeys>();
  hintKey->key = KeyCode::H;
  hintKey->inTurn = true;
  for (size_t i = 0; i < level.secondaryObjectives.size(); ++i) {
    const std::string name = "HintBtn " + std::to_string(i + 1);
    hintKey->buttons.push_back(AddButton(*hints, name, "HINT " + std::to_string(i + 1),
                                         {-420 + 150 * static_cast<float>(i), -150}, {140, 70}));
    bindings.push_back({BindingEvent::Click,
                        std::string(kLevelHintsPath) + "/" + name,
                        "",
                        "LevelManager",
                        "ShowSecondaryObjectives",
                        {static_cast<int>(i)}});
  }
  // After the hints, so that it covers them while it shows.
  manager.SaveMissionPanel = AddPanel(*ui, "SaveMissionPanel", kPanelShade, Shown::Hidden);
  AddText(*manager.SaveMissionPanel, "Label", "Saving progress...", {0, 0}, {600, 80}, 40);
  ApplyBindings(root, bindings);

  // Play has begun: the cut-scene's background, cards, camera and skip control go; the hints
  // come.
  Ref<LevelManager> self = &manager;
  Ref<GameObject> skipRef = skip;
  Ref<GameObject> hintsRef = hints;
  manager.OnCutSceneEndEvent.AddListener([self, skipRef, hintsRef] {
    if (!self) return;
    for (const auto& card : self->CutSceneTexts)
      if (card) card->SetActive(false);
    if (self->BG) self->BG->SetActive(false);
    if (self->CutSceneCamera) self->CutSceneCamera->SetActive(false);
    if (skipRef) skipRef->SetActive(false);
    if (hintsRef) hintsRef->SetActive(true);
  });
}

void BuildLevel(GameObject& root, const LevelDesign& level, int index) {
  auto* manager = root.AddComponent<LevelManager>();
  manager->PrimaryObjectives = level.primaryObjective;
  manager->SecondaryObjectives = level.secondaryObjectives;
  manager->ContainsCutScene = level.containsCutScene;
  manager->CutSceneDelay = level.cutSceneDelay;
  if (level.coldGraceSeconds > 0)
    root.AddComponent<ColdHazard>()->graceSeconds = level.coldGraceSeconds;

  BuildGround(root, level);
  if (GameObject* ground = root.FindChild("Ground")) TextureBanks(*ground);
  for (size_t i = 0; i < level.scenery.size(); ++i)
    AddMesh(root, "Scenery " + std::to_string(i + 1), level.scenery[i]);
  for (size_t i = 0; i < level.ramps.size(); ++i)
    AddRamp(root, "Slope " + std::to_string(i + 1), level.ramps[i]);

  manager->PlayerSpawnPoint = Place(root, "PlayerSpawnPoint", level.spawnPoints[0]);
  manager->PlayerSpawnPointMission1 = Place(root, "PlayerSpawnPointMission1", level.spawnPoints[1]);
  manager->PlayerSpawnPointMission2 = Place(root, "PlayerSpawnPointMission2", level.spawnPoints[2]);
  manager->PlayerSpawnPointMission3 = Place(root, "PlayerSpawnPointMission3", level.spawnPoints[3]);

  BuildCamp(root, level);

  // Stage groups: each holds its stage's goal volume and marker, so only the current stage's
  // goal is live (a stage can be neither skipped nor written backwards). The camp gate stands
  // until the camp is reached; the tower torches, the path lamps and the bridge appear one
  // stage after another. The finish waits, switched off, in the last group until the bridge
  // stage switches it on.
  GameObject* mission1 = AddGroup(root, "Mission1", Shown::Active);
  GameObject* camp = AddGoal<CampTrigger>(*mission1, "CampTrigger", level.camp, false);
  manager->CampTrigger = camp;
  AddMesh(*mission1, "Camp Gate",
          {MeshKind::Box,
           {0, kWallHeight / 2, level.campGateZ},
           {2 * level.halfWidth, kWallHeight, 1},
           kWallColor});
  GameObject* mission2 = AddGroup(root, "Mission2", Shown::Hidden);
  AddGoal<TowerMissionTrigger>(*mission2, "TowerMissionTrigger", level.tower, true);
  const Vector3 gateToTower = level.tower - Vector3{level.tower.x, 0, level.campGateZ};
  for (int i = 1; i <= 3; ++i)
    AddLight(*mission2, "Torch " + std::to_string(i),
             Vector3{level.tower.x, 2, level.campGateZ} + gateToTower * (i / 4.0f), kFireColor, 8);
  GameObject* mission3 = AddGroup(root, "Mission3", Shown::Hidden);
  AddGoal<TowerLightTigger>(*mission3, "TowerLightTigger", level.towerLight, true);
  const Vector3 towerToLight = level.towerLight - level.tower;
  for (int i = 1; i <= 3; ++i)
    AddLight(*mission3, "Path Lamp " + std::to_string(i),
             level.tower + towerToLight * (i / 4.0f) + Vector3{0, 2, 0}, kObjectiveColor, 6);
  GameObject* mission4 = AddGroup(root, "Mission4", Shown::Hidden);
  AddMesh(*mission4, "Bridge",
          {MeshKind::Box,
           {level.bridgeX, -0.25f, level.riverZ},
           {kBridgeWidth, 0.5f, level.riverWidth + 2},
           kPlankColor});
  const Vector3 bridgeStart{level.bridgeX, 0, level.riverZ - level.riverWidth / 2 - 3};
  GameObject* bridge =
      AddGoal<BridgeMissionTrigger>(*mission4, "BridgeMissionTrigger", bridgeStart, true);
  GameObject* mission5 = AddGroup(root, "Mission5", Shown::Active);
  AddMesh(*mission5, "Finish Flag",
          {MeshKind::Cylinder, level.finish + Vector3{2, 2, 2}, {0.2f, 4, 0.2f}, kRed, false});
  GameObject* finish =
      AddGoal<GameCompleteTrigger>(*mission5, "GameCompleteTrigger", level.finish, true);
  finish->SetActive(false);
  manager->GameCompleteTrigger = finish;
  manager->Mission1 = mission1;
  manager->Mission2 = mission2;
  manager->Mission3 = mission3;
  manager->Mission4 = mission4;
  manager->Mission5 = mission5;

  AddMesh(root, "Tower",
          {MeshKind::Box,
           level.tower + Vector3{0, kTowerHeight / 2, 5},
           {5, kTowerHeight, 5},
           kTowerColor});
  AddMesh(
      root, "Lamp Post",
      {MeshKind::Cylinder, level.towerLight + Vector3{0, 2.5f, 3}, {0.4f, 5, 0.4f}, kTowerColor});
  GameObject* redLight =
      AddLight(root, "RedLight", level.towerLight + Vector3{0, 5.2f, 3}, kRed, 15)->gameObject();
  GameObject* greenLight =
      AddLight(root, "GreenLight", level.towerLight + Vector3{0, 5.2f, 3}, kGreen, 15)
          ->gameObject();
  greenLight->SetActive(false);
  manager->RedLight = redLight;
  manager->GreenLight = greenLight;

  GameObject* creature = Place(root, "Drumlock", level.creatureHome);
  creature->SetActive(false);
  AddMesh(*creature, "Body",
          {MeshKind::Capsule, {0, 1.2f, 0}, {1.2f, 2.4f, 1.2f}, kCreatureColor, false});
  auto* hunter = creature->AddComponent<CreatureHazard>();
  hunter->huntRange = level.creatureHuntRange;
  hunter->biteDamage = level.creatureBiteDamage;
  hunter->seedSalt = index;
  manager->Drumlock = creature;

  GameObject* cutSceneCamera = Place(root, "CutSceneCamera", level.camp + Vector3{0, 10, -14});
  cutSceneCamera->AddComponent<Camera>()->depth = 5;
  cutSceneCamera->transform.LookAt(level.camp);
  manager->CutSceneCamera = cutSceneCamera;
  GameObject* lampScene = Place(root, "TowerLightCutScene", level.towerLight + Vector3{-4, 4, -6});
  lampScene->AddComponent<Camera>()->depth = 6;
  lampScene->transform.LookAt(level.towerLight + Vector3{0, 5, 3});
  lampScene->SetActive(false);
  manager->TowerLightCutScene = lampScene;

  BuildLevelUi(root, level, *manager);

  // What a stored stage switches when play starts: each stage's group (its goal inside), the
  // lamp's colour and the creature from the tower stage on. The bridge stays down for the
  // finish stage: its group comes back on without its goal, which is switched off first.
  manager->Mission1Things = {mission1};
  manager->Mission2Things = {mission2, creature};
  manager->Mission3Things = {mission3, redLight, creature};
  manager->Mission4Things = {mission4, bridge, greenLight, creature};
  manager->Mission5Things = {mission4, finish, greenLight, creature};

  BuildLevelExtras(root, level);
}

AT_STARTUP {
  // The table is read when a level is first built, after start-up has loaded the files.
  for (int index = 0; index < kLevelFiles; ++index)
    Templates::Register(LevelTemplateName(index), [index](GameObject& root) {
      BuildLevel(root, LevelDesigns()[index], index);
    });
}
}  // namespace
