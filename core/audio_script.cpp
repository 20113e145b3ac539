/*
 * Keeps itself going: each play books the next, and the first sound comes 60 seconds after Start,
 * not at once.
 */
#include "core/audio_script.h"

#include "platform/audio/audio_source.h"
#include "platform/reflect/class_info.h"

namespace {
constexpr double kRepeatSeconds = 60.0;
}

void AudioScript::Start() {
  Schedule();
}

void AudioScript::Schedule() {
  myAudio = GetComponent<AudioSource>();
  Invoke([this] { playAudio(); }, kRepeatSeconds);
}

void AudioScript::playAudio() {
  myAudio->Play();
  Schedule();
}

REGISTER_CLASS(AudioScript);
