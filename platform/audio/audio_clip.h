// Audio clips by name. The headless model needs a clip's name and length; the window backend
// plays the samples the game synthesises at start-up (mono, 22050 Hz).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/reflect/codec.h"

struct AudioClip {
  static constexpr int kFrequency = 22050;
  std::string name;
  double length = 0;  // seconds
  std::vector<float> samples;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

class AudioClips {
 public:
  // Registering a name again replaces the clip for later lookups; sources keep the old one.
  static AudioClipPtr Register(std::string name, AudioClip clip);
  // A clip of `length` seconds without samples.
  static AudioClipPtr Register(std::string name, double length);
  static AudioClipPtr Find(std::string_view name);
  static std::vector<std::string> Names();
};

// A clip field is written as the clip's name (null for none).
template <>
struct Codec<AudioClipPtr> {
  static std::string TypeName() { return "audio clip name"; }
  static Json Encode(const AudioClipPtr& clip) { return clip ? Json(clip->name) : Json(); }
  static std::string Decode(AudioClipPtr& out, const Json& j) {
    if (j.is_null()) {
      out = nullptr;
      return {};
    }
    if (!j.is_string()) return "expected " + TypeName() + " or null";
    AudioClipPtr found = AudioClips::Find(j.get<std::string>());
    if (!found) return "no audio clip named \"" + j.get<std::string>() + "\"";
    out = std::move(found);
    return {};
  }
};
