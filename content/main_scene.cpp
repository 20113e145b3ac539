// Scene 1, the main scene: the coin bank and the sound manager first (the menu handler uses
// both as soon as it is created), the player and scenery, then the menu handler itself.
#include "core/sound_manager.h"
#include "core/store_manager.h"
#include "frontend/menu_handler.h"
#include "platform/audio/audio_source.h"
#include "platform/physics/character_controller.h"
#include "platform/render/light.h"
#include "platform/render/particle_system.h"
#include "platform/scene/world.h"

namespace {
AudioSource* AddSource(GameObject& object, bool loop) {
  auto* source = object.AddComponent<AudioSource>();
  source->loop = loop;
  source->playOnAwake = false;
  return source;
}

void BuildSoundManager() {
  GameObject* object = GameObject::Create("SoundManager");
  auto* sound = object->AddComponent<SoundManager>();
  sound->ButtonAudioSource = AddSource(*object, false);
  sound->LevelCompleteAudioSource = AddSource(*object, false);
  sound->LevelFailAudioSource = AddSource(*object, false);
  sound->GameMusicAudioSource = AddSource(*object, true);
}

struct PlayerParts {
  GameObject* player = nullptr;
  GameObject* flashLight = nullptr;
  Light* spotLight = nullptr;
  Light* fireWoodLight = nullptr;
  ParticleSystem* fireParticle = nullptr;
};

// A stand-in for the first-person player until its package arrives: the tag, the capsule and
// the lights the HUD switches.
PlayerParts BuildPlayer() {
  PlayerParts parts;
  parts.player = GameObject::Create("Player");
  parts.player->tag = "Player";
  parts.player->transform.localPosition = {0, 1, 0};
  parts.player->AddComponent<CharacterController>();

  parts.flashLight = GameObject::Create("FlashLight", parts.player);
  GameObject* spot = GameObject::Create("SpotLight", parts.flashLight);
  parts.spotLight = spot->AddComponent<Light>();
  parts.spotLight->type = LightType::Spot;
  parts.spotLight->range = 25;
  parts.spotLight->spotAngle = 45;
  parts.spotLight->intensity = 1.6f;

  GameObject* torch = GameObject::Create("FireWoodTorch", parts.player);
  torch->SetActive(false);
  parts.fireWoodLight = torch->AddComponent<Light>();
  parts.fireWoodLight->type = LightType::Point;
  parts.fireWoodLight->range = 8;
  parts.fireWoodLight->color = {1, 0.6f, 0.25f, 1};
  parts.fireParticle = torch->AddComponent<ParticleSystem>();
  return parts;
}

void BuildMainScene() {
  GameObject::Create("StoreManager")->AddComponent<StoreManager>();
  BuildSoundManager();

  PlayerParts player = BuildPlayer();
  GameObject* environment = GameObject::Create("Environment");
  environment->SetActive(false);
  GameObject* characters = GameObject::Create("Characters");
  characters->SetActive(false);

  auto* menu = GameObject::Create("MenuHandler")->AddComponent<MenuHandler>();
  menu->Player = player.player;
  menu->FlashLight = player.flashLight;
  menu->SpotLight = player.spotLight;
  menu->FireWoodPointLight = player.fireWoodLight;
  menu->FireParticle = player.fireParticle;
  menu->Environment = environment;
  menu->CharacterSelection = characters;
}

[[maybe_unused]] const bool registered = [] {
  SceneManager::RegisterScene(1, "Main", BuildMainScene);
  return true;
}();
}  // namespace
