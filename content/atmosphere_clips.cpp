#include "content/atmosphere_clips.h"

#include <string>
#include <utility>
#include <vector>

#include "core/sound_synth.h"
#include "platform/app/at_startup.h"
#include "platform/audio/audio_clip.h"

namespace {
using SoundSynth::Envelope;
using SoundSynth::Wave;

// The score now, its samples when a clip is first played where sound is heard.
void Register(std::string_view name, SoundSynth::Score score) {
  double seconds = score.Seconds();
  AudioClips::Register(std::string(name), seconds,
                       [score = std::move(score)] { return score.Render(); });
}

// A crack, then a rumble of low noise and a low tone rolling away; each roll has its own length
// and noise so the four never sound alike.
SoundSynth::Score ThunderRoll(int roll) {
  SoundSynth::Score score;
  score.peak = 0.9f;
  const float length = 3.0f + 0.8f * static_cast<float>(roll);
  const auto seed = static_cast<uint32_t>(101 + roll);
  score.Add({0.0f, 0.25f, 0.0f, 0.8f, Wave::Noise, {0.002f, 0.08f, 0.2f, 0.1f}}, seed);
  score.Add({0.05f, length, 0.0f, 0.45f, Wave::Noise, {0.3f, 1.0f, 0.5f, length * 0.5f}},
            seed + 10);
  score.Add({0.1f,
             length,
             38.0f + 4.0f * static_cast<float>(roll),
             0.4f,
             Wave::Triangle,
             {0.4f, 1.2f, 0.4f, length * 0.5f}});
  return score;
}

SoundSynth::Score PickupChime() {
  SoundSynth::Score score;
  const Envelope ding{0.005f, 0.08f, 0.3f, 0.15f};
  score.Add({0.0f, 0.18f, SoundSynth::Semitone(7), 0.5f, Wave::Sine, ding});
  score.Add({0.09f, 0.3f, SoundSynth::Semitone(14), 0.45f, Wave::Sine, ding});
  return score;
}

AT_STARTUP {
  for (size_t roll = 0; roll < AtmosphereClips::Thunder.size(); ++roll)
    Register(AtmosphereClips::Thunder[roll], ThunderRoll(static_cast<int>(roll)));
  Register(AtmosphereClips::PickupChime, PickupChime());
}
}  // namespace
