// Run-time values the whole game shares (chosen level, restart and popup flags, fixed
// numbers) and the preference operations every writer of the store goes through.
#pragma once

#include <string>

#include "platform/reflect/describe.h"

class GameConstants {
 public:
  RECORD(GameConstants);

  static inline int CurrentLevel = 0;
  static inline int TotalLevelsUnlocked = 1;
  static inline int TotalLevelsInGame = 10;
  static inline int FirstTimeEntryCoins = 100;
  static inline int CurrentSelectedCharacter = 0;
  static inline bool PostProcessingStatus = false;
  static inline bool isInGameplay = false;
  static inline int LoaderScene = 0;
  static inline int Restart = 0;
  static inline int ThanksPopUp = 0;

  static inline const std::string LevelsUnlockedPrefs = "UnlockedLevel";
  static inline const std::string SoundPrefs = "SoundLevel";
  static inline const std::string MusicPrefs = "MusicLevel";
  static inline const std::string FirstTimeEntry = "FirstTimeEntry";

  // Store the value under the key and flush the whole store to disk.
  static void SavePrefsData(const std::string& Prefs, int value);
  static void SavePrefsData(const std::string& Prefs, float value);
  static int ReturnIntPrefsData(const std::string& Prefs, int DefaultValue);
  static float ReturnFloatPrefsData(const std::string& Prefs, float DefaultValue);

  static void Describe(ClassBuilder<GameConstants>& c);
};
