/*
 * Opens a mono float output at the clips' rate and hands voice commands to a mixer, which SDL's
 * audio thread drains through the callback. Open() returns a running device, or logs a warning and
 * returns null.
 */
#include "platform/backend/window/sdl_audio_device.h"

#include <span>

#include "platform/log/log.h"

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::Open() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Debug::LogWarning(std::string("no audio, the game runs silent: ") + SDL_GetError());
    return nullptr;
  }
  std::unique_ptr<SdlAudioDevice> device(new SdlAudioDevice());
  SDL_AudioSpec wanted{};
  wanted.freq = AudioClip::kFrequency;
  wanted.format = AUDIO_F32SYS;
  wanted.channels = 1;
  wanted.samples = 512;
  wanted.callback = &SdlAudioDevice::Callback;
  // The callback receives this raw pointer, so the device has to stay at its heap address while
  // the output is open.
  wanted.userdata = device.get();
  // SDL converts to whatever the output wants, so the mixer always works in the clips' format.
  device->device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
  if (device->device_ == 0) {
    Debug::LogWarning(std::string("no audio device, the game runs silent: ") + SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  // SDL opens devices paused; the callback starts from here, once device_ is set.
  SDL_PauseAudioDevice(device->device_, 0);
  return device;
}

SdlAudioDevice::~SdlAudioDevice() {
  // Closing ends the callback before mixer_, a member destroyed after this body, goes away.
  SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioDevice::Callback(void* self, Uint8* stream, int length) {
  // The length counts bytes: 2048 of them are 512 mono samples.
  std::span<float> out(reinterpret_cast<float*>(stream), length / sizeof(float));
  static_cast<SdlAudioDevice*>(self)->mixer_.Mix(out);
}

void SdlAudioDevice::Play(uint64_t voice, const AudioClipPtr& clip, float volume, float pitch,
                          bool loop, double fromSeconds) {
  // A clip's first play synthesises it here, on the main thread, not in the audio callback.
  if (clip) clip->Samples();
  mixer_.Play(voice, clip, volume, pitch, loop, fromSeconds);
}

void SdlAudioDevice::Stop(uint64_t voice) {
  mixer_.Stop(voice);
}

void SdlAudioDevice::SetVolume(uint64_t voice, float volume) {
  mixer_.SetVolume(voice, volume);
}

void SdlAudioDevice::SetMasterVolume(float volume) {
  mixer_.SetMasterVolume(volume);
}
