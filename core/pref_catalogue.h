// Every key the game keeps in the preference store, with its type and the default a read
// names. The store is the game's whole persisted state; this table is its schema.
#pragma once

#include <string>
#include <string_view>
#include <vector>

enum class PrefType { Int, Float };

namespace PrefKeys {
inline constexpr std::string_view UnlockedLevel = "UnlockedLevel";
inline constexpr std::string_view Mission = "Mission";
inline constexpr std::string_view TotalCoinsEarned = "TotalCoinsEarned";
inline constexpr std::string_view FirstTimeEntry = "FirstTimeEntry";
inline constexpr std::string_view SoundLevel = "SoundLevel";
inline constexpr std::string_view MusicLevel = "MusicLevel";
inline constexpr std::string_view UnlockedCharacter = "UnlockedCharacter";
inline constexpr std::string_view ConsentGDPR = "consetGDPR";
// How far the mouse turns the view; read by the first-person walker, set in Settings.
inline constexpr std::string_view LookSensitivity = "LookSensitivity";

// "UnlockedCharacter" followed by the plain decimal index: 12 gives "UnlockedCharacter12".
std::string UnlockedCharacterKey(int characterIndex);
}  // namespace PrefKeys

struct PrefEntry {
  std::string_view key;  // for the per-character keys, the prefix
  PrefType type = PrefType::Int;
  bool perCharacter = false;
};

class PrefCatalogue {
 public:
  static const std::vector<PrefEntry>& Entries();
  // The entry a stored key belongs to (per-character keys by their prefix and a decimal
  // index), or nullptr for a key the game never writes.
  static const PrefEntry* Find(std::string_view key);
  // The default a read of `key` names now. "UnlockedLevel" follows the unlocked-level count
  // held in memory; every other key has a fixed default.
  static float DefaultOf(const PrefEntry& entry);
  // Logs a warning for every stored catalogue key whose stored type differs from its entry, so
  // a hand-edited or older file is explained instead of silently read as the default.
  static int ReportMistypedKeys();
};
