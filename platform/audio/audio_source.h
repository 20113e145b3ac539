// A source that plays one clip at a time. Playback runs on unscaled time, as sound does while the
// game is frozen; a source that does not loop stops by itself once its clip has played through.
#pragma once

#include <cstdint>

#include "platform/audio/audio_clip.h"
#include "platform/object/game_object.h"
#include "platform/reflect/describe.h"

class AudioSource : public Component {
  COMPONENT(AudioSource)
 public:
  AudioClipPtr clip;
  float volume = 1;
  float pitch = 1;
  bool loop = false;
  // Plays the clip each time the source becomes active and enabled.
  bool playOnAwake = true;
  float spatialBlend = 0;  // 0: heard everywhere alike, 1: fully positional
  float minDistance = 1;
  float maxDistance = 500;

  // Starts the clip from the beginning (also when it was playing or paused).
  void Play();
  void Stop();
  // Holds the position; UnPause goes on from it.
  void Pause();
  void UnPause();
  bool isPlaying() const { return playing_; }
  // Seconds into the clip.
  double time() const { return time_; }
  void SetTime(double seconds);

  // Plays `clip` once at `position` on a temporary object that is destroyed when the clip ends.
  // Returns that source so callers can set pitch and distances; null without a clip.
  static AudioSource* PlayClipAtPoint(const AudioClipPtr& clip, Vector3 position, float volume = 1);

  void OnEnable() override;
  void OnDisable() override;

  static void Describe(auto& c) {
    c.EnabledProperty();
    c.Field("clip", &AudioSource::clip)
        .Field("volume", &AudioSource::volume)
        .Field("pitch", &AudioSource::pitch)
        .Field("loop", &AudioSource::loop)
        .Field("playOnAwake", &AudioSource::playOnAwake)
        .Field("spatialBlend", &AudioSource::spatialBlend)
        .Field("minDistance", &AudioSource::minDistance)
        .Field("maxDistance", &AudioSource::maxDistance);
    c.Property("isPlaying", &AudioSource::isPlaying);
    c.Property("time", &AudioSource::time, &AudioSource::SetTime);
  }

 private:
  friend class AudioSystem;
  // Advances playback to the unscaled time `now`; stops a clip that has ended.
  void Advance(double now);

  bool playing_ = false;
  bool paused_ = false;
  bool oneShot_ = false;
  double time_ = 0;
  double advancedAt_ = 0;  // unscaled time up to which time_ is counted
  uint64_t voice_ = 0;
  float sentVolume_ = 1;
};
