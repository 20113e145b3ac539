/*
 * Ties the settings controls to the values they govern. Awake finds the main menu and sets the
 * starting quality; Start binds a listener to each control that exists and then loads the stored
 * levels. From there on a listener plays the button sound and calls the private method that makes
 * the change. The two volumes go both to the prefs and to the running audio, while quality and
 * post-processing are applied here without a prefs write.
 */
#include "frontend/settings_ui_handler.h"

#include <array>

#include "core/game_constants.h"
#include "core/game_manager.h"
#include "core/pref_catalogue.h"
#include "core/sound_manager.h"
#include "platform/app/application.h"
#include "platform/audio/audio_listener.h"
#include "platform/packages/first_person/fps_walker.h"
#include "platform/reflect/class_info.h"
#include "platform/ui/button.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/slider.h"
#include "platform/ui/toggle.h"

namespace {
// Indexed by drop-down entry, so it is tied to the order of the entries: entry 0 gives level 5,
// entry 1 level 3 and entry 2 level 0.
constexpr std::array<int, 3> kQualityLevelOfEntry = {5, 3, 0};
constexpr int kNoQualityLevel = -1;

float StoredLevel(const std::string& key) {
  return GameConstants::ReturnFloatPrefsData(key, 1.0f);
}
}  // namespace

// The range is checked before indexing, so entry 3 or -1 yields kNoQualityLevel, which
// ChangeGraphicsState takes as leaving the quality alone.
int SettingsUIHandler::QualityLevelOfEntry(int entry) {
  if (entry < 0 || entry >= static_cast<int>(kQualityLevelOfEntry.size())) return kNoQualityLevel;
  return kQualityLevelOfEntry[entry];
}

void SettingsUIHandler::Awake() {
  // With a parent, the lookup replaces whatever the field held; without one the field keeps its
  // value.
  if (GameObject* parent = gameObject()->parent()) MainMenu = parent->FindChild("Main Menu");
  // Level 0 is the one the third entry selects; a later choice in the drop-down replaces it
  // through ChangeGraphicsState.
  QualitySettings::SetQualityLevel(0);
}

// The handlers are bound before the sliders take the stored levels, so a stored level that
// differs from a slider's value is stored and applied exactly as the player's move would be.
void SettingsUIHandler::Start() {
  if (Dropdown* dropdown = GraphicsSettingsDropDown.get())
    dropdown->onValueChanged.AddListener([this](int) {
      SoundManager::soundManager->PlayButtonSound();
      ChangeGraphicsState();
    });
  if (Toggle* toggle = PostProcessingToggle.get())
    toggle->onValueChanged.AddListener([this](bool) {
      SoundManager::soundManager->PlayButtonSound();
      ChangePostProcessingStatus();
    });
  if (Slider* slider = SoundSlider.get())
    slider->onValueChanged.AddListener([this](float) {
      SoundManager::soundManager->PlayButtonSound();
      SoundSliderValue();
    });
  if (Slider* slider = MusicSlider.get())
    slider->onValueChanged.AddListener([this](float) {
      SoundManager::soundManager->PlayButtonSound();
      MusicSliderValue();
    });
  if (Slider* slider = LookSensitivitySlider.get())
    slider->onValueChanged.AddListener([this](float) {
      SoundManager::soundManager->PlayButtonSound();
      LookSensitivitySliderValue();
    });
  if (Button* back = BackBtn.get())
    back->onClick.AddListener([this] {
      SoundManager::soundManager->PlayButtonSound();
      BackToMainMenu();
    });

  if (Slider* slider = SoundSlider.get()) slider->SetValue(StoredLevel(GameConstants::SoundPrefs));
  if (Slider* slider = MusicSlider.get()) slider->SetValue(StoredLevel(GameConstants::MusicPrefs));
  // Shown as stored; it changes nothing until the player moves it.
  if (Slider* slider = LookSensitivitySlider.get())
    slider->SetValueWithoutNotify(FPSWalker::Sensitivity());
  // A slider that already holds the stored level may report no change, so the music volume is also
  // set directly instead of relying on MusicSliderValue.
  SoundManager::soundManager->SetMusicVolume(StoredLevel(GameConstants::MusicPrefs));
  // ChangePostProcessingStatus only flips, so flag and switch must agree from here on: a switch
  // that starts on gives true, and the first click takes both to false.
  if (Toggle* toggle = PostProcessingToggle.get())
    GameConstants::PostProcessingStatus = toggle->isOn;
}

void SettingsUIHandler::ChangeGraphicsState() {
  const int level = QualityLevelOfEntry(GraphicsSettingsDropDown->value);
  if (level != kNoQualityLevel) QualitySettings::SetQualityLevel(level, true);
}

// Flips the flag rather than reading the switch: start copied the switch's state, and every
// change flips both.
void SettingsUIHandler::ChangePostProcessingStatus() {
  GameConstants::PostProcessingStatus = !GameConstants::PostProcessingStatus;
}

// Reads SoundSlider unchecked because it is called only from the listener that Start adds after
// finding that slider; the other change methods rely on the same rule.
void SettingsUIHandler::SoundSliderValue() {
  const float value = SoundSlider->value;
  GameConstants::SavePrefsData(GameConstants::SoundPrefs, value);
  AudioListener::volume = value;
}

void SettingsUIHandler::MusicSliderValue() {
  const float value = MusicSlider->value;
  GameConstants::SavePrefsData(GameConstants::MusicPrefs, value);
  SoundManager::soundManager->SetMusicVolume(value);
}

// Only the pref changes here; no running player object is told.
void SettingsUIHandler::LookSensitivitySliderValue() {
  GameConstants::SavePrefsData(std::string(PrefKeys::LookSensitivity),
                               LookSensitivitySlider->value);
}

// Needs MainMenu to be set. The panel switches itself off last, once the menu is up and the game
// state has changed.
void SettingsUIHandler::BackToMainMenu() {
  MainMenu->SetActive(true);
  GameManager::gameManager->ChangeGameState(GameState::MainMenu);
  gameObject()->SetActive(false);
}

void SettingsUIHandler::Describe(ClassBuilder<SettingsUIHandler>& c) {
  c.Field("GraphicsSettingsDropDown", &SettingsUIHandler::GraphicsSettingsDropDown)
      .Field("PostProcessingToggle", &SettingsUIHandler::PostProcessingToggle)
      .Field("SoundSlider", &SettingsUIHandler::SoundSlider)
      .Field("MusicSlider", &SettingsUIHandler::MusicSlider)
      .Field("LookSensitivitySlider", &SettingsUIHandler::LookSensitivitySlider)
      .Field("BackBtn", &SettingsUIHandler::BackBtn)
      .Field("MainMenu", &SettingsUIHandler::MainMenu);
}

REGISTER_CLASS(SettingsUIHandler);
