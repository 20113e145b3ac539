/*
 * Holds what all sources share: the list of tracked sources, the current device, the master volume
 * last sent and the voice counter. Sources join the list when enabled or played and leave it when
 * disabled. Each step sends a changed master volume, then advances the listed sources, which talk
 * to the device themselves.
 */
#include "platform/audio/audio_system.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/time/time.h"

namespace {
std::vector<AudioSource*>& Tracked() {
  static std::vector<AudioSource*> sources;
  return sources;
}
std::unique_ptr<AudioDevice>& CurrentDevice() {
  static std::unique_ptr<AudioDevice> device = std::make_unique<SilentAudioDevice>();
  return device;
}
// Outside the clamped range of 0 to 1, so the first step sends the master volume.
float sentMaster = -1;
uint64_t voices = 0;
}  // namespace

bool AudioSystem::IsPlaying(std::string_view clipName) {
  return std::any_of(Tracked().begin(), Tracked().end(), [&](AudioSource* s) {
    return s->isPlaying() && s->clip && s->clip->name == clipName;
  });
}

std::vector<AudioSource*> AudioSystem::Playing() {
  std::vector<AudioSource*> playing;
  for (AudioSource* s : Tracked())
    if (s->isPlaying()) playing.push_back(s);
  return playing;
}

void AudioSystem::SetDevice(std::unique_ptr<AudioDevice> device) {
  CurrentDevice() = device ? std::move(device) : std::make_unique<SilentAudioDevice>();
  // The new device has not been told the master volume; the next step sends it.
  sentMaster = -1;
}

AudioDevice& AudioSystem::Device() {
  return *CurrentDevice();
}

uint64_t AudioSystem::NextVoice() {
  // The first voice is 1, so a source's initial `voice_` of 0 names no sound.
  return ++voices;
}

void AudioSystem::Track(AudioSource* source) {
  // Keeps one entry per source, since OnEnable and Play both add it.
  if (std::find(Tracked().begin(), Tracked().end(), source) == Tracked().end())
    Tracked().push_back(source);
}

void AudioSystem::Forget(AudioSource* source) {
  std::erase(Tracked(), source);
}

void AudioSystem::Step() {
  float master = std::clamp(AudioListener::volume, 0.0f, 1.0f);
  if (master != sentMaster) {
    sentMaster = master;
    Device().SetMasterVolume(master);
  }
  // By index: Advance stops sources and destroys one-shot ones only at the end of the frame, so
  // the list keeps its shape, and the walk copies nothing.
  auto& sources = Tracked();
  for (size_t i = 0; i < sources.size(); ++i) sources[i]->Advance(Time::unscaledTime);
}
