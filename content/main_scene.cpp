// Scene 1, the main scene: the coin bank and the sound manager first (the menu handler uses
// both as soon as it is created), the player and scenery, then the menu handler itself.
#include "content/character_stage.h"
#include "content/level_extras.h"
#include "core/game_scenes.h"
#include "core/sound_manager.h"
#include "core/store_manager.h"
#include "frontend/menu_handler.h"
#include "gameplay/battery_cell_handler.h"
#include "gameplay/play_gate.h"
#include "gameplay/toggle_light.h"
#include "platform/app/at_startup.h"
#include "platform/audio/audio_source.h"
#include "platform/packages/first_person/fps_player_template.h"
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

// A dim lamp on the player's head that needs no battery, switched with L; it starts off.
void AddHeadLamp(GameObject& player) {
  GameObject* head = player.FindChild(fps_player::kHead);
  if (!head) return;
  GameObject* lamp = GameObject::Create("HeadLamp", head);
  auto* light = lamp->AddComponent<Light>();
  light->type = LightType::Spot;
  light->range = 6;
  light->spotAngle = 60;
  light->intensity = 0.4f;
  light->color = {1, 0.92f, 0.8f, 1};
  auto* toggle = head->AddComponent<ToggleLight>();
  toggle->Spot1ight = lamp;
  toggle->onOff = false;
}

// The first-person player from its package, and the parts of it the HUD switches.
PlayerParts BuildPlayer() {
  PlayerParts parts;
  parts.player = Templates::Instantiate(fps_player::kTemplate);
  parts.player->transform.SetLocalPosition({0, 0, 0});
  parts.flashLight = parts.player->FindChild(fps_player::kFlashLight);
  if (GameObject* spot = parts.player->FindChild(fps_player::kSpotLight))
    parts.spotLight = spot->GetComponent<Light>();
  if (GameObject* flame = parts.player->FindChild(fps_player::kTorchLight)) {
    parts.fireWoodLight = flame->GetComponent<Light>();
    parts.fireParticle = flame->GetComponent<ParticleSystem>();
  }
  // The battery runs down from the moment play begins; the level's start enables it.
  parts.flashLight->AddComponent<BatteryCellHandler>()->SetEnabled(false);
  AddHeadLamp(*parts.player);
  return parts;
}

void BuildMainScene() {
  // The player stands still and takes no input until a level is spawned and in play.
  PlayGate::Install();
  GameObject::Create("StoreManager")->AddComponent<StoreManager>();
  BuildSoundManager();

  PlayerParts player = BuildPlayer();
  GameObject* environment = GameObject::Create("Environment");
  environment->SetActive(false);
  GameObject* characters = GameObject::Create("Characters");
  characters->SetActive(false);
  BuildCharacterStage(*characters);
  BuildStageWeather(*characters);

  auto* menu = GameObject::Create("MenuHandler")->AddComponent<MenuHandler>();
  menu->Player = player.player;
  menu->FlashLight = player.flashLight;
  menu->SpotLight = player.spotLight;
  menu->FireWoodPointLight = player.fireWoodLight;
  menu->FireParticle = player.fireParticle;
  menu->Environment = environment;
  menu->CharacterSelection = characters;
}

AT_STARTUP {
  SceneManager::RegisterScene(GameScenes::kMain, "Main", BuildMainScene);
}
}  // namespace
