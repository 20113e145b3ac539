// Where sound is heard: the audio system tells the device what starts, stops and changes.
// Headless runs use the silent device; the window backend installs one that plays.
#pragma once

#include <cstdint>

#include "platform/audio/audio_clip.h"

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  // `voice` names one playing source until it is stopped.
  virtual void Play(uint64_t voice, const AudioClipPtr& clip, float volume, float pitch, bool loop,
                    double fromSeconds) = 0;
  virtual void Stop(uint64_t voice) = 0;
  virtual void SetVolume(uint64_t voice, float volume) = 0;
  virtual void SetMasterVolume(float volume) = 0;
};

class SilentAudioDevice final : public AudioDevice {
 public:
  void Play(uint64_t, const AudioClipPtr&, float, float, bool, double) override {}
  void Stop(uint64_t) override {}
  void SetVolume(uint64_t, float) override {}
  void SetMasterVolume(float) override {}
};
