#include "core/game_clips.h"

#include <string>
#include <utility>
#include <vector>

#include "core/sound_synth.h"
#include "platform/audio/audio_clip.h"

namespace {
void Register(std::string_view name, std::vector<float> samples) {
  AudioClip clip;
  clip.length = static_cast<double>(samples.size()) / AudioClip::kFrequency;
  clip.samples = std::move(samples);
  AudioClips::Register(std::string(name), std::move(clip));
}

static_assert(SoundSynth::kSampleRate == AudioClip::kFrequency);

// Before main: config values and scene fields name these clips, and the config is checked
// against the clip library before any scene is built.
[[maybe_unused]] const bool registered = [] {
  GameClips::RegisterAll();
  return true;
}();
}  // namespace

void GameClips::RegisterAll() {
  Register(ButtonClick, SoundSynth::ButtonClick());
  Register(MenuMusic, SoundSynth::MenuMusic());
  Register(GameplayMusic, SoundSynth::GameplayMusic());
  Register(LevelComplete, SoundSynth::LevelCompleteJingle());
  Register(LevelFail, SoundSynth::LevelFailJingle());
  Register(OwlHoot, SoundSynth::OwlHoot());
}
