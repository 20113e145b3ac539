/*
 * Builds the player object in code and registers the builder as a template at startup. The root
 * carries the body, walker and player; the head below it carries the main camera, and the weapon
 * camera and weapons hang from the head, so they follow where it looks. Each part is handed to the
 * component that needs it as soon as it exists. Weapons are added in a fixed order, because other
 * code picks them by index.
 */
#include "platform/packages/first_person/fps_player_template.h"

#include "platform/app/at_startup.h"
#include "platform/packages/first_person/fps_player.h"
#include "platform/packages/first_person/fps_walker.h"
#include "platform/packages/first_person/player_weapons.h"
#include "platform/packages/first_person/weapon_behavior.h"
#include "platform/packages/night_vision.h"
#include "platform/physics/character_controller.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/particle_system.h"
#include "platform/render/renderer.h"
#include "platform/scene/world.h"

namespace {
constexpr float kBodyHeight = 1.8f;

// Makes an inactive child for one weapon and appends it to weaponOrder, so the order of calls
// decides its index. The object is switched off before the behaviour goes on, so the behaviour is
// never added to an active object.
WeaponBehavior* AddWeapon(GameObject& weapons, const char* name, PlayerWeapons& set) {
  GameObject* object = GameObject::Create(name, &weapons);
  object->SetActive(false);
  auto* behaviour = object->AddComponent<WeaponBehavior>();
  set.weaponOrder.push_back(object);
  return behaviour;
}

Light* AddLight(GameObject& parent, const char* name, LightType type, float range) {
  auto* light = GameObject::Create(name, &parent)->AddComponent<Light>();
  light->type = type;
  light->range = range;
  return light;
}

void BuildFlashLight(GameObject& weapons, PlayerWeapons& set) {
  WeaponBehavior* flash = AddWeapon(weapons, "FlashLight", set);
  flash->FlashLightbool = true;
  // Set on both weapons that give light, this one and the torch, but not on the rifle.
  flash->FlashandFireWoodTorch = true;
  GameObject& object = *flash->gameObject();
  object.transform.SetLocalPosition({0.25f, -0.25f, 0.4f});

  GameObject* cone = GameObject::Create("LightCone", &object);
  // The cylinder mesh stands along its Y axis: lay it along the beam, thin and 4 m long.
  cone->transform.SetLocalPosition({0, 0, 2});
  // Turning 90 degrees about X lays the mesh's Y axis along Z. Centred at z = 2 and 4 m long, the
  // cone then runs from the flashlight's origin to 4 m ahead.
  cone->transform.SetLocalRotation(Quaternion::Euler(90, 0, 0));
  cone->transform.SetLocalScale({0.6f, 4, 0.6f});
  auto* coneRenderer = cone->AddComponent<MeshRenderer>();
  coneRenderer->mesh = MeshKind::Cylinder;
  coneRenderer->sharedMaterial->color = {1, 0.95f, 0.7f, 0.15f};
  flash->lightCone = coneRenderer;

  // Two lights share the flashlight: a narrow spot reaching 25 for the beam, and a weak point
  // light reaching 2.5 for what is close by. The behaviour keeps a reference to each.
  Light* spot = AddLight(object, "SpotLight", LightType::Spot, 25);
  spot->spotAngle = 45;
  spot->intensity = 3;
  flash->spotLight = spot;
  Light* glow = AddLight(object, "PointLight", LightType::Point, 2.5f);
  glow->intensity = 0.5f;
  flash->pointLight = glow;
  flash->lightOn = true;
}

void BuildFireWoodTorch(GameObject& weapons, PlayerWeapons& set) {
  WeaponBehavior* torch = AddWeapon(weapons, "FireWoodTorch", set);
  torch->FireWoodTorch = true;
  torch->FlashandFireWoodTorch = true;
  GameObject& object = *torch->gameObject();
  object.transform.SetLocalPosition({0.3f, -0.2f, 0.5f});
  Light* flame = AddLight(object, "Flame", LightType::Point, 50);
  flame->intensity = 5;
  flame->color = {1, 0.6f, 0.25f, 1};
  // A small flame at the torch's head; fuel picked up makes it burn longer, so taller.
  auto* particles = flame->gameObject()->AddComponent<ParticleSystem>();
  particles->startLifetime = 2;
  particles->startColor = {1, 0.5f, 0.1f, 1};
  particles->emissionRate = 40;
  particles->startSpeed = 0.12f;
  particles->startSize = 0.09f;
  particles->radius = 0.03f;
}

void BuildKar98(GameObject& weapons, PlayerWeapons& set) {
  WeaponBehavior* rifle = AddWeapon(weapons, "Kar98", set);
  // The rifle is in the order from the start but not yet owned, so index 2 is valid before it is
  // picked up.
  rifle->haveWeapon = false;
  GameObject& object = *rifle->gameObject();
  object.transform.SetLocalPosition({0.2f, -0.3f, 0.6f});
  // The renderer sits on the weapon object itself, so this scale shapes the rifle, and a child
  // added here would be stretched with it.
  object.transform.SetLocalScale({0.08f, 0.08f, 1.1f});
  object.AddComponent<MeshRenderer>()->sharedMaterial->color = {0.35f, 0.22f, 0.12f, 1};
}

void BuildFPSPlayer(GameObject& root) {
  root.tag = "Player";
  auto* body = root.AddComponent<CharacterController>();
  body->radius = 0.4f;
  body->height = kBodyHeight;
  // The root is at the feet, so the centre is lifted by half the height: 0.9 for 1.8, which makes
  // the capsule span 0 to 1.8.
  body->center = {0, kBodyHeight / 2, 0};
  auto* walker = root.AddComponent<FPSWalker>();
  walker->controller = body;
  auto* player = root.AddComponent<FPSPlayer>();
  player->walker = walker;

  GameObject* head = GameObject::Create(std::string(fps_player::kHead), &root);
  head->transform.SetLocalPosition({0, fps_player::kEyeHeight, 0});
  head->tag = "MainCamera";
  head->AddComponent<Camera>();
  walker->head = head;

  GameObject* weaponCamera = GameObject::Create("WeaponCamera", head);
  auto* lens = weaponCamera->AddComponent<Camera>();
  lens->depth = 1;
  lens->nearClipPlane = 0.01f;
  // Starts switched off. FPSPlayer::NightVision looks for the effect on this very object, so it
  // has to stay beside the weapon camera.
  weaponCamera->AddComponent<NightVisionEffect>()->SetEnabled(false);
  player->weaponCamera = weaponCamera;

  GameObject* weapons = GameObject::Create("Weapons", head);
  auto* set = weapons->AddComponent<PlayerWeapons>();
  // These three calls must keep the order of the indices in the header: flashlight 0, torch 1,
  // rifle 2. Swapping them would make firstWeapon and batteryGaugeHiddenWeapon below point at the
  // wrong weapons.
  BuildFlashLight(*weapons, *set);
  BuildFireWoodTorch(*weapons, *set);
  BuildKar98(*weapons, *set);
  set->firstWeapon = fps_player::kFlashLightWeapon;
  set->batteryGaugeHiddenWeapon = fps_player::kTorchWeapon;
  player->weapons = set;
}

AT_STARTUP {
  Templates::Register(std::string(fps_player::kTemplate), BuildFPSPlayer);
}
}  // namespace
