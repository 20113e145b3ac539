#include "core/game_clips.h"

#include <string>
#include <utility>
#include <vector>

#include "core/sound_synth.h"
#include "platform/app/at_startup.h"
#include "platform/audio/audio_clip.h"

namespace {
void Register(std::string_view name, SoundSynth::Score score) {
  double seconds = score.Seconds();
  AudioClips::Register(std::string(name), seconds,
                       [score = std::move(score)] { return score.Render(); });
}

static_assert(SoundSynth::kSampleRate == AudioClip::kFrequency);

// Before main: config values and scene fields name these clips, and the config is checked
// against the clip library before any scene is built. Only the scores are made here.
AT_STARTUP {
  GameClips::RegisterAll();
}
}  // namespace

void GameClips::RegisterAll() {
  Register(ButtonClick, SoundSynth::ButtonClickScore());
  Register(MenuMusic, SoundSynth::MenuMusicScore());
  Register(GameplayMusic, SoundSynth::GameplayMusicScore());
  Register(LevelComplete, SoundSynth::LevelCompleteJingleScore());
  Register(LevelFail, SoundSynth::LevelFailJingleScore());
  Register(OwlHoot, SoundSynth::OwlHootScore());
}
