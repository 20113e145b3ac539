/*
 * Starts a one-shot clip through AudioSource::PlayClipAtPoint, then sets the pitch, blend and
 * distances on the source it returns.
 */
#include "platform/packages/first_person/play_audio_at_pos.h"

#include "platform/audio/audio_source.h"

AudioSource* PlayAudioAtPos::PlayClipAt(const AudioClipPtr& clip, Vector3 position, float volume,
                                        float spatialBlend, float pitch, float minDistance,
                                        float maxDistance) {
  AudioSource* source = AudioSource::PlayClipAtPoint(clip, position, volume);
  // Without a source there is nothing to configure; callers must expect null before touching the
  // result.
  if (!source) return nullptr;
  source->spatialBlend = spatialBlend;
  source->pitch = pitch;
  source->minDistance = minDistance;
  source->maxDistance = maxDistance;
  // Started again so the device hears the pitch from the first sample.
  if (pitch != 1) source->Play();
  return source;
}
