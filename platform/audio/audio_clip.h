// Audio clips by name. The headless model needs a clip's name and length; the window backend
// plays its samples (mono, 22050 Hz), which a synthesised clip makes on first use.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/reflect/describe.h"
#include "platform/status/status.h"

struct AudioClip {
  static constexpr int kFrequency = 22050;
  std::string name;
  double length = 0;  // seconds
  // Makes the samples; empty for a clip registered with its samples.
  std::function<std::vector<float>()> synthesise;
  // The samples, made by `synthesise` on the first call (from any thread, once; later calls
  // cost an atomic load). The device that plays a clip calls it on the main thread.
  const std::vector<float>& Samples() const;
  // As given, or as made so far: empty until the first Samples() of a synthesised clip.
  mutable std::vector<float> samples;

 private:
  std::shared_ptr<std::once_flag> synthesised_ = std::make_shared<std::once_flag>();
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

class AudioClips {
 public:
  // Registering a name again replaces the clip for later lookups; sources keep the old one.
  static AudioClipPtr Register(std::string name, AudioClip clip);
  // A clip of `length` seconds without samples.
  static AudioClipPtr Register(std::string name, double length);
  // A clip of `length` seconds whose samples `synthesise` makes when first needed.
  static AudioClipPtr Register(std::string name, double length,
                               std::function<std::vector<float>()> synthesise);
  static AudioClipPtr Find(std::string_view name);
  static std::vector<std::string> Names();
};

// A clip field is written as the clip's name (null for none).
template <>
struct Codec<AudioClipPtr> {
  static std::string TypeName() { return "audio clip name"; }
  static Json Schema();
  static Json Encode(const AudioClipPtr& clip);
  static Status Decode(AudioClipPtr& out, const Json& j);
};
