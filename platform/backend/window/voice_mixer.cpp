/*
 * Each voice is a read position moving through a clip's samples. Play, Stop and SetVolume edit the
 * voice map, and Mix walks it, adding every voice into one buffer and erasing those that have
 * ended. One mutex guards the map and the master volume, so a change from another thread lands
 * between two Mix calls, not inside one.
 */
#include "platform/backend/window/voice_mixer.h"

#include <algorithm>
#include <cmath>

// An empty clip still ends whatever the id was playing, and keeps the sample count in Mix above
// zero.
void VoiceMixer::Play(uint64_t voice, AudioClipPtr clip, float volume, float pitch, bool loop,
                      double fromSeconds) {
  std::lock_guard lock(mutex_);
  if (!clip || clip->Samples().empty()) {
    voices_.erase(voice);
    return;
  }
  voices_[voice] = {std::move(clip), volume, pitch > 0 ? pitch : 1, loop,
                    std::max(0.0, fromSeconds) * AudioClip::kFrequency};
}

void VoiceMixer::Stop(uint64_t voice) {
  std::lock_guard lock(mutex_);
  voices_.erase(voice);
}

void VoiceMixer::SetVolume(uint64_t voice, float volume) {
  std::lock_guard lock(mutex_);
  if (auto found = voices_.find(voice); found != voices_.end()) found->second.volume = volume;
}

void VoiceMixer::SetMasterVolume(float volume) {
  std::lock_guard lock(mutex_);
  master_ = std::clamp(volume, 0.0f, 1.0f);
}

size_t VoiceMixer::VoiceCount() const {
  std::lock_guard lock(mutex_);
  return voices_.size();
}

void VoiceMixer::Mix(std::span<float> out) {
  std::fill(out.begin(), out.end(), 0.0f);
  std::lock_guard lock(mutex_);
  for (auto it = voices_.begin(); it != voices_.end();) {
    Voice& voice = it->second;
    const std::vector<float>& samples = voice.clip->Samples();
    auto size = static_cast<double>(samples.size());
    bool ended = false;
    for (float& sample : out) {
      if (voice.position >= size) {
        if (!voice.loop) {
          ended = true;
          break;
        }
        // The remainder keeps the overshoot, so a loop stays in step: position 10.5 in a 10-sample
        // clip resumes at 0.5.
        voice.position = std::fmod(voice.position, size);
      }
      sample += samples[static_cast<size_t>(voice.position)] * voice.volume;
      voice.position += voice.pitch;
    }
    // A clip finishing exactly with the buffer is dropped now, not counted until the next Mix.
    if (!ended && !voice.loop && voice.position >= size) ended = true;
    it = ended ? voices_.erase(it) : std::next(it);
  }
  for (float& sample : out) sample = std::clamp(sample * master_, -1.0f, 1.0f);
}
