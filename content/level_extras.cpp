/*
 * Dresses an already built level with pickups, warnings, dark zones, weather and moving light, and
 * puts similar weather round the menu's character stage. Everything here runs while the scene is
 * being built: objects go under the given root, their components take settings from the
 * LevelDesign or the constants below, and listeners are attached that act later, during play.
 * Several helpers find objects by name or path, such as "Level UI" or "Drumlock", so the level
 * builder must create those first and the names must match in both places. Where a lookup finds
 * nothing, the extra that needs it is skipped.
 */
#include "content/level_extras.h"

#include <array>
#include <string>

#include "atmosphere/flickering_lights.h"
#include "atmosphere/lighthouse.h"
#include "atmosphere/lightning.h"
#include "atmosphere/look_at.h"
#include "atmosphere/scroll_uv_clouds.h"
#include "atmosphere/wind_rot.h"
#include "content/atmosphere_clips.h"
#include "content/levels_table.h"
#include "content/scene_pieces.h"
#include "content/ui_builder.h"
#include "frontend/menu_handler.h"
#include "gameplay/dark_stretch.h"
#include "gameplay/generic_trigger_handler.h"
#include "gameplay/mission_steps.h"
#include "gameplay/simple_pickup.h"
#include "gameplay/simple_trigger_handler.h"
#include "gameplay/trigger_filter.h"
#include "platform/audio/audio_source.h"
#include "platform/physics/collider.h"
#include "platform/render/light.h"
#include "platform/render/particle_system.h"
#include "platform/render/renderer.h"
#include "platform/ui/text.h"

namespace {
// Used for the menu stage alone; a level's cloud speed comes from its LevelDesign.
constexpr Vector2 kStageCloudSpeed{0.008f, 0.003f};
constexpr float kCloudHeight = 45;
// One unit above the roof of the level builder's tower, which is 12 high; change the two together.
constexpr float kTowerTop = 13;
const Color kCellPickupColor{0.4f, 0.95f, 0.45f, 1};
const Color kWoodPickupColor{0.5f, 0.32f, 0.15f, 1};
const Color kGogglesColor{0.15f, 0.3f, 0.15f, 1};
const Color kCrateColor{0.4f, 0.3f, 0.2f, 1};
const Color kCloudColor{0.55f, 0.58f, 0.65f, 0.6f};
const Color kBoltColor{0.85f, 0.9f, 1, 1};
const Color kBeamColor{1, 0.95f, 0.75f, 1};
const Color kEyeColor{1, 0.15f, 0.05f, 1};
const Color kWarningColor{1, 0.55f, 0.35f, 1};
// Trail blazes painted to shine only through night vision.
const Color kBlazeColor{0.6f, 1, 0.6f, 1};

// A pickup sits on a crate at about waist height, where the use action reaches it.
SimplePickup* AddPickup(GameObject& root, std::string name, Vector3 ground, MeshKind mesh,
                        Color color) {
  // The crate's centre is at 0.4 with a height of 0.8, so it stands on the ground point and its
  // top is at 0.8. The item, 0.5 high and centred at 1.05, spans 0.8 to 1.3 and rests exactly on
  // it.
  AddShape(root, name + " Crate", ground + Vector3{0, 0.4f, 0}, {0.8f, 0.8f, 0.8f}, MeshKind::Box,
           kCrateColor)
      ->AddComponent<BoxCollider>();
  // The name is moved away here, so the crate's name has to be made from it before this.
  GameObject* item = AddShape(root, std::move(name), ground + Vector3{0, 1.05f, 0},
                              {0.5f, 0.5f, 0.5f}, mesh, color);
  item->AddComponent<BoxCollider>();
  auto* pickup = item->AddComponent<SimplePickup>();
  pickup->pickupSound = AudioClips::Find(AtmosphereClips::PickupChime);
  return pickup;
}

// A second pickup of a kind is "Battery Cell 2", and so on.
std::string PickupName(const char* kind, int& count) {
  // The counter belongs to the caller and goes up on each call: from 0 it becomes 1 and gives the
  // bare kind, from 1 it becomes 2 and adds the number.
  return ++count == 1 ? kind : std::string(kind) + " " + std::to_string(count);
}

void BuildPickups(GameObject& root, const LevelDesign& level) {
  // One counter for each kind, starting afresh for each level, keeps the item names distinct under
  // the root.
  int cells = 0, wood = 0, goggles = 0;
  for (const LevelPickup& spot : level.pickups) {
    switch (spot.kind) {
      case PickupKind::BatteryCell:
        AddPickup(root, PickupName("Battery Cell", cells), spot.position, MeshKind::Cylinder,
                  kCellPickupColor)
            ->FlashLightCell = true;
        break;
      case PickupKind::FireWood:
        AddPickup(root, PickupName("Fire Wood", wood), spot.position, MeshKind::Box,
                  kWoodPickupColor)
            ->Fuel = true;
        break;
      case PickupKind::NightVisionGoggles: {
        // A charged cell in them, and night vision from then on.
        SimplePickup* pair = AddPickup(root, PickupName("Night Vision Goggles", goggles),
                                       spot.position, MeshKind::Sphere, kGogglesColor);
        pair->FlashLightCell = true;
        // The listener captures nothing, so it does not depend on this level's objects.
        pair->Pickup.AddListener([] { MissionSteps::MakeNightVisionAvailable(); });
        break;
      }
    }
  }
}

// The river bank warns the player while they stand on it.
void BuildRiverWarning(GameObject& root, const LevelDesign& level) {
  // Without the level UI there is nowhere to show the line, so the trigger volume is left out too.
  GameObject* ui = root.FindChild("Level UI");
  if (!ui) return;
  Text* label = AddText(*ui, "River Warning", "The water is deep and fast. Find the bridge.",
                        {0, -220}, {900, 60}, 30);
  label->color = kWarningColor;
  // The listeners outlive this function, so they hold a Ref and test it before each use instead of
  // keeping the bare label pointer.
  Ref<GameObject> warning = label->gameObject();
  warning->SetActive(false);

  const float bankDepth = 4;
  GameObject* bank =
      Place(root, "River Bank", {0, 0, level.riverZ - level.riverWidth / 2 - bankDepth / 2});
  auto* volume = bank->AddComponent<BoxCollider>();
  volume->SetIsTrigger(true);
  volume->size = {2 * level.halfWidth, 3, bankDepth};
  volume->center = {0, 1.5f, 0};
  auto* trigger = bank->AddComponent<GenericTriggerHandler>();
  trigger->withTag = true;
  trigger->CollisionTag = std::string(MissionSteps::kPlayerTag);
  trigger->onEnter.AddListener([warning] {
    if (warning) warning->SetActive(true);
  });
  trigger->onExit.AddListener([warning] {
    if (warning) warning->SetActive(false);
  });
}

ScrollUV_Clouds* BuildClouds(GameObject& root, const LevelDesign& level) {
  // The sheet is centred between the level's two ends, and the extra 60 on width and depth makes
  // it overhang by 30 on every side, so its border lies beyond the walls.
  const float depth = level.farEdge - level.nearEdge;
  GameObject* sky =
      AddShape(root, "Clouds", {0, kCloudHeight, (level.farEdge + level.nearEdge) / 2},
               {2 * level.halfWidth + 60, 1, depth + 60}, MeshKind::Plane, kCloudColor);
  sky->GetComponent<MeshRenderer>()->material().texture = "clouds";
  auto* clouds = sky->AddComponent<ScrollUV_Clouds>();
  clouds->horizontalScrollSpeed = level.cloudSpeedX;
  clouds->verticalScrollSpeed = level.cloudSpeedY;
  return clouds;
}

// Up on the tower the wind drops: the clouds stand still while the player is there.
void BuildTowerCalm(GameObject& root, const LevelDesign& level, ScrollUV_Clouds& clouds) {
  MenuHandler* menu = MenuHandler::menuHandler.get();
  // The player is needed now, not just in play, because the trigger is given one of its scripts to
  // compare with. With no menu handler or player there is no calm zone.
  GameObject* player = menu ? menu->Player.get() : nullptr;
  if (!player) return;
  // The level builder stands the tower 5 units beyond level.tower, and the same offset centres
  // this volume on it. At 9 units wide against the tower's 5, it reaches 2 units past each face.
  GameObject* calm = Place(root, "Tower Calm", level.tower + Vector3{0, 0, 5});
  auto* volume = calm->AddComponent<BoxCollider>();
  volume->SetIsTrigger(true);
  volume->size = {9, 4, 9};
  volume->center = {0, 2, 0};
  auto* trigger = calm->AddComponent<SimpleTriggerHandler>();
  trigger->isInRoot = true;
  trigger->withComponent = true;
  trigger->collisionWith = FirstScript(*player);
  Ref<ScrollUV_Clouds> sky = &clouds;
  // Entering and leaving share this one action, so it works as a switch: the first call stops the
  // clouds and the next sets them moving again. It depends on enter and exit taking turns.
  auto flip = [sky] {
    if (sky) sky->DoActivateTrigger();
  };
  trigger->onEnter.AddListener(flip);
  trigger->onExit.AddListener(flip);
}

FlickeringLights* Flicker(GameObject* lightObject, WaveForm waveform, float base, float amplitude,
                          float frequency, float phase = 0) {
  // Callers pass FindChild results straight in, so a light that is not there is simply passed
  // over.
  if (!lightObject) return nullptr;
  auto* flicker = lightObject->AddComponent<FlickeringLights>();
  flicker->waveform = waveform;
  flicker->baseStart = base;
  flicker->amplitude = amplitude;
  flicker->frequency = frequency;
  flicker->phase = phase;
  return flicker;
}

// The paths repeat names given by the level builder; renaming a light there silently ends its
// flicker. The torches get phases 0.3, 0.6 and 0.9 so that they do not pulse in step. In each call
// base and amplitude add up to 1.
void BuildFlicker(GameObject& root) {
  Flicker(root.FindChild("Camp/Camp Fire/Fire Light"), WaveForm::noise, 0.85f, 0.15f, 1);
  for (int torch = 1; torch <= 3; ++torch)
    Flicker(root.FindChild("Mission2/Torch " + std::to_string(torch)), WaveForm::sin, 0.9f, 0.1f,
            1.5f, 0.3f * static_cast<float>(torch));
  // The red lamp blinks until the player turns it green.
  Flicker(root.FindChild("RedLight"), WaveForm::sqr, 0.5f, 0.5f, 1);
}

void BuildStorm(GameObject& root, const LevelDesign& level) {
  GameObject* sky = Place(root, "Storm", {0, 0, (level.farEdge + level.nearEdge) / 2});
  GameObject* bolt = Place(*sky, "LightningBolt", {});
  // Off to one side, so each bolt's turn puts it somewhere else round the horizon.
  AddShape(*bolt, "Flash", {level.halfWidth + 25, 30, 0}, {0.6f, 40, 0.6f}, MeshKind::Box,
           kBoltColor);
  // A directional light shines the same from anywhere, so its rotation matters and its position
  // does not. As a child of the bolt it goes on and off with it.
  auto* flash = Place(*bolt, "Flash Light", {0, 60, 0})->AddComponent<Light>();
  flash->type = LightType::Directional;
  flash->color = kBoltColor;
  flash->intensity = 1.2f;
  flash->gameObject()->transform.SetLocalRotation(Quaternion::Euler(70, 0, 0));
  bolt->SetActive(false);
  // Rain falls round the player for the whole storm.
  auto* rain = Place(*sky, "Rain", {})->AddComponent<ParticleSystem>();
  rain->shape = ParticleShape::Rain;
  rain->startLifetime = 1;
  // With a lifetime of one second, about 1800 drops are alive at a time; raising either value
  // raises that number in proportion.
  rain->emissionRate = 1800;
  rain->startColor = {0.7f, 0.75f, 0.85f, 0.45f};
  rain->startSpeed = 14;
  rain->startSize = 0.6f;
  rain->radius = 14;

  auto* storm = sky->AddComponent<Lightning>();
  storm->LightningBolt = bolt;
  // Gathers the four separate thunder fields so the loop can fill them by index. The loop runs
  // over the clip list, so that list may hold at most four names; with fewer, the remaining fields
  // stay as they were.
  Ref<AudioSource>* slots[] = {&storm->ThunderAudioA, &storm->ThunderAudioB, &storm->ThunderAudioC,
                               &storm->ThunderAudioD};
  for (size_t i = 0; i < AtmosphereClips::Thunder.size(); ++i) {
    auto* source =
        Place(*sky, std::string(AtmosphereClips::Thunder[i]), {})->AddComponent<AudioSource>();
    // Thunder must wait for the storm to call for it instead of sounding as soon as the level
    // appears.
    source->playOnAwake = false;
    source->clip = AudioClips::Find(AtmosphereClips::Thunder[i]);
    *slots[i] = source;
  }
}

// A lamp turning on top of a tower, its beam shown as a faint cone.
void AddBeacon(GameObject& parent, std::string name, Vector3 position) {
  GameObject* beacon = Place(parent, std::move(name), position);
  beacon->AddComponent<Lighthouse>();
  // The lamp is a child so that the turning parent carries it round while its own tilt stays
  // fixed. Tilted 8 degrees down, the beam drops about 11 units over its range of 80, so from 13
  // up it ends near the ground.
  GameObject* lamp = Place(*beacon, "Lamp", {});
  lamp->transform.SetLocalRotation(Quaternion::Euler(8, 90, 0));
  auto* spot = lamp->AddComponent<Light>();
  spot->type = LightType::Spot;
  spot->color = kBeamColor;
  spot->range = 80;
  spot->spotAngle = 12;
  spot->intensity = 2.5f;
  // Centred 20 ahead and 40 long, the visible beam starts at the lamp and covers half of the
  // light's range.
  AddShape(*lamp, "Beam Cone", {0, 0, 20}, {1.5f, 1.5f, 40}, MeshKind::Cylinder,
           {kBeamColor.r, kBeamColor.g, kBeamColor.b, 0.12f});
}

// The camp's weather vane turns in the night wind.
void BuildWeatherVane(GameObject& root, const LevelDesign& level) {
  const Vector3 foot = level.camp + Vector3{5, 0, -5};
  AddShape(root, "Vane Pole", foot + Vector3{0, 1.5f, 0}, {0.1f, 3, 0.1f}, MeshKind::Cylinder,
           kCrateColor);
  // The pole is 3 high, so the vane sits just above its tip. The turning script is on this empty
  // parent, which makes the off-centre arrow swing about the pole's axis.
  GameObject* vane = Place(root, "Weather Vane", foot + Vector3{0, 3.1f, 0});
  vane->AddComponent<wind_rot>();
  AddShape(*vane, "Arrow", {0, 0, 0.3f}, {0.08f, 0.2f, 0.9f}, MeshKind::Box, kCrateColor);
}

// Stretches too dark to cross unequipped, each with its trail posts, the water inside it (seen
// only with what the stretch needs) and its warning line.
void BuildDarkStretches(GameObject& root, const LevelDesign& level) {
  // Unlike the river bank, a dark stretch is still built when there is no level UI; it just gets
  // no warning line.
  GameObject* ui = root.FindChild("Level UI");
  for (size_t i = 0; i < level.darkStretches.size(); ++i) {
    const LevelDark& dark = level.darkStretches[i];
    const std::string name = "Dark Stretch " + std::to_string(i + 1);
    GameObject* zone = Place(root, name, dark.center);
    auto* stretch = zone->AddComponent<DarkStretch>();
    stretch->need = dark.need;
    stretch->size = dark.size;
    stretch->lurkerDamage = dark.lurkerDamage;
    // The posts take the colour of what the stretch calls for: the blaze colour for night vision,
    // otherwise the green of the battery cells.
    const Color markerColor = dark.need == DarkNeed::NightVision ? kBlazeColor : kCellPickupColor;
    // Markers are given in level coordinates but the posts are children of the zone, so the centre
    // is subtracted: centre (10, 0, 40) and marker (12, 0, 44) give (2, 0.6, 4). The 0.6 is half a
    // post's height and stands it on its point.
    for (size_t m = 0; m < dark.markers.size(); ++m)
      stretch->revealed.push_back(AddShape(*zone, "Marker " + std::to_string(m + 1),
                                           dark.markers[m] - dark.center + Vector3{0, 0.6f, 0},
                                           {0.15f, 1.2f, 0.15f}, MeshKind::Cylinder, markerColor));
    // The level builder numbers pools from 1, so index 0 is "Water 1". A pool belongs to a stretch
    // by its centre alone, not by overlap. Just the "Surface" child is listed, because the parent
    // carries the KillVolume, which must go on working while the water is unseen.
    for (size_t w = 0; w < level.water.size(); ++w)
      if (stretch->Contains(level.water[w].center))
        if (GameObject* surface = root.FindChild("Water " + std::to_string(w + 1) + "/Surface"))
          stretch->revealed.push_back(surface);
    if (ui) {
      // Between the objective and the notices, clear of the HUD's buttons.
      Text* line = AddText(*ui, name + " Warning", dark.warning, {0, 235}, {960, 56}, 26);
      line->color = kWarningColor;
      stretch->warning = line->gameObject();
    }
  }
}

// The creature's glowing eyes never leave the player.
void BuildCreatureEyes(GameObject& root) {
  GameObject* creature = root.FindChild("Drumlock");
  MenuHandler* menu = MenuHandler::menuHandler.get();
  if (!creature || !menu) return;
  GameObject* eyes = Place(*creature, "Eyes", {0, 2.1f, 0});
  // The script sits on the shared parent, so both eyes swing round together and keep their
  // spacing, whichever way the body faces.
  eyes->AddComponent<lookAt>()->player = menu->Player;
  for (float side : {-0.18f, 0.18f})
    AddShape(*eyes, side < 0 ? "Left Eye" : "Right Eye", {side, 0, 0.55f}, {0.12f, 0.12f, 0.12f},
             MeshKind::Sphere, kEyeColor);
}
}  // namespace

void BuildLevelExtras(GameObject& root, const LevelDesign& level) {
  BuildPickups(root, level);
  BuildRiverWarning(root, level);
  BuildDarkStretches(root, level);
  ScrollUV_Clouds* clouds = BuildClouds(root, level);
  // Needs the cloud script made just above, so the clouds must be built first.
  BuildTowerCalm(root, level, *clouds);
  BuildFlicker(root);
  if (level.storm) BuildStorm(root, level);
  // The 5 along z puts the lamp over the tower's middle, matching the offset the level builder
  // uses.
  if (level.lighthouse) AddBeacon(root, "Lighthouse Beam", level.tower + Vector3{0, kTowerTop, 5});
  BuildWeatherVane(root, level);
  BuildCreatureEyes(root);
}

// There is no LevelDesign for the menu, so sizes, places and speeds are fixed here, relative to
// the stage object.
void BuildStageWeather(GameObject& stage) {
  GameObject* sky =
      AddShape(stage, "Clouds", {0, kCloudHeight, 0}, {200, 1, 200}, MeshKind::Plane, kCloudColor);
  sky->GetComponent<MeshRenderer>()->material().texture = "clouds";
  auto* clouds = sky->AddComponent<ScrollUV_Clouds>();
  clouds->horizontalScrollSpeed = kStageCloudSpeed.x;
  clouds->verticalScrollSpeed = kStageCloudSpeed.y;

  AddBeacon(stage, "Beacon", {-30, 12, 60});

  auto* lantern = Place(stage, "Lantern", {1.2f, 1.6f, -0.6f})->AddComponent<Light>();
  lantern->color = {1, 0.7f, 0.35f, 1};
  lantern->range = 10;
  // The same flicker settings as the camp fire in the levels.
  Flicker(lantern->gameObject(), WaveForm::noise, 0.85f, 0.15f, 1);
}
