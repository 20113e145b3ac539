// One-shot sounds at a world position with the hearing settings the game passes.
#pragma once

#include "platform/audio/audio_clip.h"
#include "platform/object/math.h"

class AudioSource;

struct PlayAudioAtPos {
  // Plays `clip` once at `position`; the temporary source removes itself when the clip ends.
  // Returns null (and plays nothing) without a clip.
  static AudioSource* PlayClipAt(const AudioClipPtr& clip, Vector3 position, float volume,
                                 float spatialBlend = 1, float pitch = 1, float minDistance = 1,
                                 float maxDistance = 500);
};
