// The audio device that plays through SDL: the engine's voices go to a mixer the SDL callback
// drains. Without an audio output it opens nothing and the game stays silent.
#pragma once

#include <SDL.h>

#include <memory>

#include "platform/audio/audio_device.h"
#include "platform/backend/window/voice_mixer.h"

class SdlAudioDevice final : public AudioDevice {
 public:
  // Null when SDL has no audio output to open (the caller keeps the silent device).
  static std::unique_ptr<SdlAudioDevice> Open();
  ~SdlAudioDevice() override;

  void Play(uint64_t voice, const AudioClipPtr& clip, float volume, float pitch, bool loop,
            double fromSeconds) override;
  void Stop(uint64_t voice) override;
  void SetVolume(uint64_t voice, float volume) override;
  void SetMasterVolume(float volume) override;

 private:
  SdlAudioDevice() = default;
  static void Callback(void* self, Uint8* stream, int length);

  SDL_AudioDeviceID device_ = 0;
  VoiceMixer mixer_;
};
