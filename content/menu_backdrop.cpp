/*
 * Builds the night camp seen behind the menus: ground, fire, tents, a seat, a ring of pines and a
 * camera of its own. Everything hangs under one "Backdrop" object, so positions here are relative
 * to the camp, with the fire at its origin and the ground's surface at height zero. The code runs
 * once per canvas; the movement afterwards comes from the particle systems and the flickering
 * light it attaches.
 */
#include "content/menu_backdrop.h"

#include <cmath>
#include <string>

#include "atmosphere/flickering_lights.h"
#include "content/scene_pieces.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/particle_system.h"
#include "platform/render/renderer.h"

namespace {
// Far from where levels and the character stage stand, so neither ever sees it.
const Vector3 kCampPosition{400, 0, 400};
const Color kGround{0.16f, 0.2f, 0.12f, 1};
const Color kTent{0.55f, 0.42f, 0.22f, 1};
const Color kTentDark{0.25f, 0.3f, 0.42f, 1};
const Color kLog{0.3f, 0.2f, 0.12f, 1};
const Color kPine{0.12f, 0.22f, 0.14f, 1};
const Color kStone{0.35f, 0.34f, 0.32f, 1};
const Color kFire{1, 0.5f, 0.18f, 1};
const Color kNight{0.03f, 0.05f, 0.11f, 1};

void AddFire(GameObject& camp) {
  GameObject* fire = Place(camp, "Camp Fire", {0, 0, 0});
  for (int i = 0; i < 3; ++i) {
    GameObject* log = AddShape(*fire, "Log " + std::to_string(i), {0, 0.12f, 0},
                               {0.16f, 0.9f, 0.16f}, MeshKind::Cylinder, kLog, "bark");
    // A log points both ways from its middle, so turns of 0, 60 and 120 degrees spread six ends
    // evenly round the fire.
    log->transform.SetLocalRotation(Quaternion::Euler(80, 60.0f * i, 0));
  }
  for (int i = 0; i < 8; ++i) {
    // Eight stones stand 45 degrees apart; stone 2, a quarter of the way round, lands at x 0, z
    // 0.7.
    float a = i * 6.2831853f / 8;
    AddShape(*fire, "Stone " + std::to_string(i), {std::cos(a) * 0.7f, 0.1f, std::sin(a) * 0.7f},
             {0.3f, 0.22f, 0.28f}, MeshKind::Rock, kStone);
  }
  auto* flames = Place(*fire, "Flames", {0, 0.2f, 0})->AddComponent<ParticleSystem>();
  flames->startLifetime = 1.1f;
  flames->emissionRate = 45;
  flames->startColor = {1, 0.35f, 0.08f, 1};
  flames->startSpeed = 1.2f;
  flames->startSize = 0.65f;
  flames->radius = 0.3f;
  auto* sparks = Place(*fire, "Sparks", {0, 0.3f, 0})->AddComponent<ParticleSystem>();
  sparks->shape = ParticleShape::Sparks;
  sparks->startLifetime = 2.5f;
  sparks->emissionRate = 12;
  sparks->startColor = {1, 0.7f, 0.25f, 1};
  sparks->startSpeed = 2;
  sparks->startSize = 0.3f;
  sparks->radius = 0.25f;
  auto* light = Place(*fire, "Fire Light", {0, 1, 0})->AddComponent<Light>();
  light->color = kFire;
  light->intensity = 2.6f;
  // Enough to reach the farthest pines, which stand 15 from the fire.
  light->range = 16;
  auto* flicker = light->gameObject()->AddComponent<FlickeringLights>();
  flicker->waveform = WaveForm::noise;
  flicker->baseStart = 2.3f;
  flicker->amplitude = 0.5f;
  flicker->frequency = 1.5f;
}
}  // namespace

void BuildMenuBackdrop(GameObject& canvas) {
  GameObject* camp = GameObject::Create("Backdrop", &canvas);
  camp->transform.SetLocalPosition(kCampPosition);
  // One unit thick and centred half a unit down, which puts its top face at height zero.
  AddShape(*camp, "Ground", {0, -0.5f, 0}, {80, 1, 80}, MeshKind::Box, kGround, "ground");
  AddFire(*camp);
  GameObject* tent = AddShape(*camp, "Tent", {-3.2f, 1, 2.2f}, {2.6f, 2, 3}, MeshKind::Ramp, kTent);
  tent->transform.SetLocalRotation(Quaternion::Euler(0, 200, 0));
  GameObject* tent2 =
      AddShape(*camp, "Tent 2", {3.4f, 1, 3.2f}, {2.4f, 2, 2.8f}, MeshKind::Ramp, kTentDark);
  tent2->transform.SetLocalRotation(Quaternion::Euler(0, 150, 0));
  AddShape(*camp, "Seat", {1.6f, 0.2f, -1.2f}, {1.6f, 0.35f, 0.35f}, MeshKind::Box, kLog, "bark")
      ->transform.SetLocalRotation(Quaternion::Euler(0, 30, 0));
  // A ring of pines round the clearing, farther out than the camera stands.
  for (int i = 0; i < 18; ++i) {
    float a = i * 6.2831853f / 18 + 0.2f;
    // Sines of the index make the ring uneven yet the same on every run: reach stays within 9 to
    // 15 and height within 5 to 9. Pine 0 stands 12 out and is 9 tall. The camera is about 7 from
    // the fire, so even the nearest pine is beyond it.
    float reach = 12 + 3 * std::sin(i * 2.7f);
    float height = 7 + 2 * std::cos(i * 1.3f);
    AddShape(*camp, "Pine " + std::to_string(i),
             {std::cos(a) * reach, height / 2, std::sin(a) * reach}, {2.2f, height, 2.2f},
             MeshKind::Tree, kPine, "bark");
  }

  // Seen from a little way off and above, the fire to the right of the menu's buttons.
  GameObject* eye = Place(*camp, "BackdropCamera", {-3, 2.2f, -6.5f});
  auto* camera = eye->AddComponent<Camera>();
  camera->depth = 1;
  camera->backgroundColor = kNight;
  // The target is a world position, hence the canvas and camp offsets, which add up correctly only
  // while the canvas is neither rotated nor scaled. Aiming left of the fire is what moves the fire
  // to the right of the picture.
  eye->transform.LookAt(canvas.transform.position() + kCampPosition + Vector3{-3.6f, 1.1f, 2});
}
