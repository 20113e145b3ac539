/*
 * Counts playback time itself, so a source ends on time even with the silent device. Play and
 * UnPause take a fresh voice and note the current unscaled time; Advance, called from the audio
 * system's step, adds the time since then and loops or stops at the clip's end. Disabling a source
 * stops it and takes it off the system's list.
 */
#include "platform/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_system.h"
#include "platform/log/log.h"
#include "platform/reflect/class_info.h"
#include "platform/time/time.h"

REGISTER_CLASS(AudioSource);

void AudioSource::OnEnable() {
  AudioSystem::Track(this);
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
  Stop();
  AudioSystem::Forget(this);
}

void AudioSource::Play() {
  if (!isActiveAndEnabled()) {
    Debug::LogWarning("cannot play a disabled audio source on \"" + gameObject()->Path() + "\"");
    return;
  }
  if (!clip) return;
  if (playing_ || paused_) AudioSystem::Device().Stop(voice_);
  AudioSystem::Track(this);
  playing_ = true;
  paused_ = false;
  time_ = 0;
  advancedAt_ = Time::unscaledTime;
  voice_ = AudioSystem::NextVoice();
  sentVolume_ = volume;
  AudioSystem::Device().Play(voice_, clip, volume, pitch, loop, 0);
}

void AudioSource::Stop() {
  if (playing_ || paused_) AudioSystem::Device().Stop(voice_);
  playing_ = false;
  paused_ = false;
  time_ = 0;
}

void AudioSource::Pause() {
  if (!playing_) return;
  AudioSystem::Device().Stop(voice_);
  playing_ = false;
  paused_ = true;
}

void AudioSource::UnPause() {
  if (!paused_ || !isActiveAndEnabled()) return;
  paused_ = false;
  playing_ = true;
  // The time spent paused is not counted: paused at 10 and resumed at 15, a step at 15.1 adds 0.1
  // seconds at pitch 1.
  advancedAt_ = Time::unscaledTime;
  voice_ = AudioSystem::NextVoice();
  sentVolume_ = volume;
  AudioSystem::Device().Play(voice_, clip, volume, pitch, loop, time_);
}

void AudioSource::SetTime(double seconds) {
  double length = clip ? clip->length : 0;
  time_ = std::clamp(seconds, 0.0, length);
}

void AudioSource::Advance(double now) {
  if (!playing_) return;
  double seconds = now - advancedAt_;
  advancedAt_ = now;
  if (volume != sentVolume_) {
    sentVolume_ = volume;
    AudioSystem::Device().SetVolume(voice_, volume);
  }
  double length = clip ? clip->length : 0;
  // Half a second at pitch 2 adds one second; a negative pitch counts as 0 and holds the position.
  time_ += seconds * std::max(0.0f, pitch);
  // Frame times are sums of floats: the clip ends when its length is reached to within 1 µs.
  if (time_ < length - 1e-6) return;
  // Without a clip, or with length 0, playback ends on the first step even when looping, so fmod
  // never divides by zero. At length 2, a time of 4.5 wraps to 0.5.
  if (loop && length > 0) {
    time_ = std::fmod(time_, length);
    return;
  }
  Stop();
  if (oneShot_) Destroy(gameObject());
}

AudioSource* AudioSource::PlayClipAtPoint(const AudioClipPtr& clip, Vector3 position,
                                          float volume) {
  if (!clip) {
    Debug::LogWarning("PlayClipAtPoint without a clip");
    return nullptr;
  }
  GameObject* object = GameObject::Create("One shot audio");
  object->transform.SetPosition(position);
  auto* source = object->AddComponent<AudioSource>();
  // Otherwise enabling the source again would replay the clip.
  source->playOnAwake = false;
  source->clip = clip;
  source->volume = volume;
  source->spatialBlend = 1;
  source->oneShot_ = true;
  source->Play();
  return source;
}
