/*
 * Start launches Storm, which loops without end, switching the bolt on and off. Each flash starts
 * Soundfx as a routine of its own, so the wait for thunder does not lengthen the flash. Soundfx
 * keeps its rolls in the component's fields and reads them back after its wait.
 */
#include "atmosphere/lightning.h"

#include "platform/audio/audio_source.h"
#include "platform/random/random.h"
#include "platform/reflect/class_info.h"

namespace {
constexpr int kThunderSounds = 4;
constexpr float kQuietestThunder = 0.2f;
constexpr float kLoudestThunder = 1;
}  // namespace

void Lightning::Start() {
  StartCoroutine(Storm());
}

Routine Lightning::Storm() {
  for (;;) {
    co_await Seconds{Random::Range(offMin, offMax)};
    if (GameObject* bolt = LightningBolt.get()) {
      bolt->SetActive(true);
      bolt->transform.Rotate({0, static_cast<float>(Random::Range(1, 360)), 0});
    }
    StartCoroutine(Soundfx());
    co_await Seconds{Random::Range(onMin, onMax)};
    // Looked up again, since the bolt may have gone during the wait.
    if (GameObject* bolt = LightningBolt.get()) bolt->SetActive(false);
  }
}

Routine Lightning::Soundfx() {
  ThunderRND = Random::Range(1, kThunderSounds + 1);
  ThunderVol = Random::Range(kQuietestThunder, kLoudestThunder);
  // Loud thunder is near thunder: it follows the flash sooner, at once from 7/9 up.
  ThunderWait = 9 - ThunderVol * 3 * 3 - 2;
  // At volume 0.2 the wait is 9 - 1.8 - 2 = 5.2 seconds; at 0.5 it is 2.5.
  co_await Seconds{ThunderWait};
  if (AudioSource* source = Thunder(ThunderRND)) {
    source->volume = ThunderVol;
    source->Play();
  }
  // Thunder maps 0 to no source.
  ThunderRND = 0;
}

AudioSource* Lightning::Thunder(int which) const {
  switch (which) {
    case 1:
      return ThunderAudioA.get();
    case 2:
      return ThunderAudioB.get();
    case 3:
      return ThunderAudioC.get();
    case 4:
      return ThunderAudioD.get();
    default:
      return nullptr;
  }
}

REGISTER_CLASS(Lightning);
