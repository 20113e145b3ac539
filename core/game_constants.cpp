/*
 * Passes preference reads and writes on to PlayerPrefs, saving after each write, and publishes the
 * shared values to the reflection system by name. The values themselves live in the class's static
 * members; nothing here copies them into the preference store.
 */
#include "core/game_constants.h"

#include "platform/prefs/prefs.h"
#include "platform/reflect/class_info.h"

void GameConstants::SavePrefsData(const std::string& Prefs, int value) {
  PlayerPrefs::SetInt(Prefs, value);
  PlayerPrefs::Save();
}

void GameConstants::SavePrefsData(const std::string& Prefs, float value) {
  PlayerPrefs::SetFloat(Prefs, value);
  PlayerPrefs::Save();
}

int GameConstants::ReturnIntPrefsData(const std::string& Prefs, int DefaultValue) {
  return PlayerPrefs::GetInt(Prefs, DefaultValue);
}

float GameConstants::ReturnFloatPrefsData(const std::string& Prefs, float DefaultValue) {
  return PlayerPrefs::GetFloat(Prefs, DefaultValue);
}

void GameConstants::Describe(ClassBuilder<GameConstants>& c) {
  // Registers the addresses of the statics, so access by name reaches the same variables the game
  // uses. The cast picks the int overload of SavePrefsData, since its bare name would be
  // ambiguous; the float overload is not published.
  c.Static("CurrentLevel", &CurrentLevel)
      .Static("TotalLevelsUnlocked", &TotalLevelsUnlocked)
      .Static("TotalLevelsInGame", &TotalLevelsInGame)
      .Static("FirstTimeEntryCoins", &FirstTimeEntryCoins)
      .Static("CurrentSelectedCharacter", &CurrentSelectedCharacter)
      .Static("PostProcessingStatus", &PostProcessingStatus)
      .Static("isInGameplay", &isInGameplay)
      .Static("LoaderScene", &LoaderScene)
      .Static("Restart", &Restart)
      .Static("ThanksPopUp", &ThanksPopUp);
  // The scenario runner's `call` passes numbers as JSON; an int write is the common one.
  c.Method("SavePrefsData",
           static_cast<void (*)(const std::string&, int)>(&GameConstants::SavePrefsData))
      .Method("ReturnIntPrefsData", &GameConstants::ReturnIntPrefsData)
      .Method("ReturnFloatPrefsData", &GameConstants::ReturnFloatPrefsData);
}

REGISTER_CLASS(GameConstants);
