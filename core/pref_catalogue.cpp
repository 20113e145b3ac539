/*
 * Maps stored keys back to their table entries and checks stored values against the types in the
 * table. Find scans the list that Entries builds, and ReportMistypedKeys passes each key of a
 * store snapshot through Find, then names the result of DefaultOf in its warning. Nothing here
 * writes to the store.
 */
#include "core/pref_catalogue.h"

#include <fmt/format.h>

#include <charconv>

#include "core/game_constants.h"
#include "platform/log/log.h"
#include "platform/prefs/prefs.h"
#include "platform/reflect/codec.h"

std::string PrefKeys::UnlockedCharacterKey(int characterIndex) {
  return std::string(UnlockedCharacter) + std::to_string(characterIndex);
}

// Built on the first call and kept until the program ends, so the pointers Find returns into it
// stay valid.
const std::vector<PrefEntry>& PrefCatalogue::Entries() {
  static const std::vector<PrefEntry> entries = {
      {PrefKeys::UnlockedLevel, PrefType::Int, false},
      {PrefKeys::Mission, PrefType::Int, false},
      {PrefKeys::TotalCoinsEarned, PrefType::Int, false},
      {PrefKeys::FirstTimeEntry, PrefType::Int, false},
      {PrefKeys::SoundLevel, PrefType::Float, false},
      {PrefKeys::MusicLevel, PrefType::Float, false},
      {PrefKeys::UnlockedCharacter, PrefType::Int, true},
      {PrefKeys::ConsentGDPR, PrefType::Int, false},
      {PrefKeys::LookSensitivity, PrefType::Float, false},
  };
  return entries;
}

const PrefEntry* PrefCatalogue::Find(std::string_view key) {
  for (const auto& entry : Entries()) {
    if (!entry.perCharacter) {
      if (key == entry.key) return &entry;
      continue;
    }
    if (!key.starts_with(entry.key)) continue;
    std::string_view digits = key.substr(entry.key.size());
    // Requiring a digit first also turns away a sign: from_chars would read "-1" as a number.
    if (digits.empty() || digits[0] < '0' || digits[0] > '9') continue;
    // UnlockedCharacterKey writes no leading zeros, so "UnlockedCharacter0" passes here while
    // "UnlockedCharacter012" is skipped.
    if (digits.size() > 1 && digits[0] == '0') continue;
    int index = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
    // The whole suffix must be a number that fits an int: "12x" stops before the x, and too large
    // an index sets the error.
    if (error == std::errc() && end == digits.data() + digits.size()) return &entry;
  }
  return nullptr;
}

float PrefCatalogue::DefaultOf(const PrefEntry& entry) {
  if (entry.key == PrefKeys::UnlockedLevel) {
    return static_cast<float>(GameConstants::TotalLevelsUnlocked);
  }
  if (entry.key == PrefKeys::SoundLevel || entry.key == PrefKeys::MusicLevel ||
      entry.key == PrefKeys::LookSensitivity)
    return 1.0f;
  return 0.0f;
}

int PrefCatalogue::ReportMistypedKeys() {
  int mistyped = 0;
  const Json stored = PlayerPrefs::Snapshot();
  for (const auto& [key, value] : stored.items()) {
    const PrefEntry* entry = Find(key);
    if (!entry) continue;
    // An integer stored under a float key counts as a mismatch, just as a string would.
    const bool typeMatches =
        entry->type == PrefType::Int ? value.is_number_integer() : value.is_number_float();
    if (typeMatches) continue;
    ++mistyped;
    Debug::LogWarning(fmt::format(
        "stored preference \"{}\" holds {} but the game keeps {} values there; reads use the "
        "default {} until the game writes it again",
        key, value.dump(), entry->type == PrefType::Int ? "integer" : "float", DefaultOf(*entry)));
  }
  return mistyped;
}
