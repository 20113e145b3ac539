// Playback of every audio source, stepped once a frame on the late-systems hook, and the device
// that hears it. Main thread only.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "platform/audio/audio_device.h"

class AudioSource;

class AudioSystem {
 public:
  // Whether some source is playing the clip with that name now.
  static bool IsPlaying(std::string_view clipName);
  static std::vector<AudioSource*> Playing();
  // Replaces the device (the silent one until the window backend installs another).
  static void SetDevice(std::unique_ptr<AudioDevice> device);
  static AudioDevice& Device();
  static uint64_t NextVoice();

  // The late-systems hook: advances playback to the current unscaled time.
  static void Step();
  static void Track(AudioSource* source);
  static void Forget(AudioSource* source);
};
