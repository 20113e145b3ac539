// Mixes the playing voices' clip samples into an output buffer; the SDL audio callback calls it
// from the audio thread while the main thread starts and stops voices.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <span>

#include "platform/audio/audio_clip.h"

class VoiceMixer {
 public:
  void Play(uint64_t voice, AudioClipPtr clip, float volume, float pitch, bool loop,
            double fromSeconds);
  void Stop(uint64_t voice);
  void SetVolume(uint64_t voice, float volume);
  void SetMasterVolume(float volume);
  // Fills `out` (mono, AudioClip::kFrequency) with the sum of the voices, clamped to -1..1.
  // Voices that do not loop end when their clip does.
  void Mix(std::span<float> out);
  size_t VoiceCount() const;

 private:
  struct Voice {
    AudioClipPtr clip;
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    double position = 0;  // in samples, fractional with pitch
  };
  mutable std::mutex mutex_;
  std::map<uint64_t, Voice> voices_;
  float master_ = 1;
};
