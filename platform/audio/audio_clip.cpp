/*
 * Keeps one process-wide library of clips under their names and turns clip fields into those names
 * and back. Registration fills the library, Find and Decode read it, and shared pointers keep a
 * clip alive for its holders after its name is taken by another.
 */
#include "platform/audio/audio_clip.h"

#include <map>
#include <nlohmann/json.hpp>

#include "platform/io/input_file.h"

namespace {
std::map<std::string, AudioClipPtr, std::less<>>& Library() {
  static std::map<std::string, AudioClipPtr, std::less<>> clips;
  return clips;
}
}  // namespace

AudioClipPtr AudioClips::Register(std::string name, AudioClip clip) {
  clip.name = name;
  auto shared = std::make_shared<const AudioClip>(std::move(clip));
  // The map and the caller share one clip; the name was copied into the clip above because it is
  // moved away here.
  Library().insert_or_assign(std::move(name), shared);
  return shared;
}

AudioClipPtr AudioClips::Register(std::string name, double length) {
  AudioClip clip;
  clip.length = length;
  return Register(std::move(name), std::move(clip));
}

AudioClipPtr AudioClips::Register(std::string name, double length,
                                  std::function<std::vector<float>()> synthesise) {
  AudioClip clip;
  clip.length = length;
  clip.synthesise = std::move(synthesise);
  return Register(std::move(name), std::move(clip));
}

const std::vector<float>& AudioClip::Samples() const {
  // If `synthesise` throws, the flag stays unset and the next call tries again.
  std::call_once(*synthesised_, [this] {
    if (synthesise) samples = synthesise();
  });
  return samples;
}

AudioClipPtr AudioClips::Find(std::string_view name) {
  auto it = Library().find(name);
  return it == Library().end() ? nullptr : it->second;
}

std::vector<std::string> AudioClips::Names() {
  std::vector<std::string> names;
  for (const auto& [name, clip] : Library()) names.push_back(name);
  return names;
}

Json Codec<AudioClipPtr>::Schema() {
  return {{"type", {"string", "null"}}};
}
Json Codec<AudioClipPtr>::Encode(const AudioClipPtr& clip) {
  return clip ? Json(clip->name) : Json();
}
Status Codec<AudioClipPtr>::Decode(AudioClipPtr& out, const Json& j) {
  if (j.is_null()) {
    out = nullptr;
    return {};
  }
  if (!j.is_string()) return Status::Error("expected " + TypeName() + " or null");
  AudioClipPtr found = AudioClips::Find(j.get<std::string>());
  // Reported before `out` is touched, so a failed decode leaves the old clip in place.
  if (!found) return Status::Error("no audio clip named \"" + Excerpt(j.get<std::string>()) + "\"");
  out = std::move(found);
  return {};
}
