// The settings screen: quality levels of the graphics entries, stored volume levels applied to
// the listener and the music, the sliders' start from the store, and the post-processing flag.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/sound_manager.h"
#include "frontend/settings_ui_handler.h"
#include "main_scene_fixture.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/slider.h"
#include "platform/ui/toggle.h"

namespace {

// Opens the settings screen of the launched menu by clicking through it, moves its controls and
// reads the outcome where it takes effect: the quality level, the listener and music volumes, the
// preference store and the post-processing flag. The screen does its start-up work on the frame
// after it opens, so a stored value it should pick up has to be written before that frame. Tests
// that expect a click sound stop the source first, so a sound left from an earlier button can't
// pass for the new one.
class SettingsTest : public MainSceneFixture {
 protected:
  // A new menu canvas, built the way a player gets one: a level and back home.
  void ReturnFromGameplay() {
    MenuHandler::menuHandler->StartGameplay();
    WaitForOverlay();
    MenuHandler::menuHandler->DisplayMainMenu();
    WaitForOverlay();
  }
  void OpenSettings() {
    Click("Main Menu/SettingsBtn");
    Frames(1);
  }
  // Looked up afresh on each call, because ReturnFromGameplay brings a new canvas and a reference
  // kept from before would belong to the former one.
  static SettingsUIHandler& Settings() {
    return *GameObject::Find("Settings")->GetComponent<SettingsUIHandler>();
  }
  static AudioSource& ClickSource() { return *SoundManager::soundManager->ButtonAudioSource; }
  static AudioSource& Music() { return *SoundManager::soundManager->GameMusicAudioSource; }
};

// The three real entries are 0 to 2; the neighbours on both sides, 3 and -1, must give -1 instead
// of a level.
TEST(SettingsQualityTable, EachGraphicsEntrySelectsItsQualityLevelAndOthersNone) {
  const std::pair<int, int> cases[] = {{0, 5}, {1, 3}, {2, 0}, {3, -1}, {-1, -1}};
  for (const auto& [entry, level] : cases)
    EXPECT_EQ(SettingsUIHandler::QualityLevelOfEntry(entry), level) << "entry " << entry;
}

TEST_F(SettingsTest, ChoosingAnEntrySetsItsQualityLevelWhichLastsUntilANewCanvas) {
  LaunchToMenu();
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 5);
  OpenSettings();
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 0) << "opening the screen sets level 0";
  Dropdown& graphics = *Settings().GraphicsSettingsDropDown;
  EXPECT_EQ(graphics.options.size(), 3u);
  // Entry 1 comes last on purpose of the check below: it leaves level 3, which differs from the 0
  // set by opening, so reopening shows whether the screen set its level again.
  for (const auto& [entry, level] : {std::pair{0, 5}, std::pair{2, 0}, std::pair{1, 3}}) {
    ClickSource().Stop();
    EXPECT_EQ(graphics.Choose(entry), Status());
    EXPECT_EQ(QualitySettings::GetQualityLevel(), level) << "entry " << entry;
    EXPECT_TRUE(ClickSource().isPlaying());
  }
  Click("Settings/BackBtn");
  OpenSettings();
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 3) << "reopened in the same canvas";
  Click("Settings/BackBtn");
  ReturnFromGameplay();
  OpenSettings();
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 0) << "opened in a new canvas";
}

struct SliderCase {
  const char* name;
  const char* slider;
  // Also the key under which the level is looked up in the saved data, not only in the running
  // store.
  const char* key;
  // Where the level goes: the listener or the music source.
  float (*applied)();
};

void PrintTo(const SliderCase& c, std::ostream* os) {
  *os << c.name;
}

class SettingsSliderTest : public SettingsTest, public ::testing::WithParamInterface<SliderCase> {};

TEST_P(SettingsSliderTest, MovingTheSliderStoresFlushesAndAppliesTheLevel) {
  const SliderCase& c = GetParam();
  LaunchToMenu();
  OpenSettings();
  ClickSource().Stop();
  Slider& slider = *GameObject::Find(std::string("Settings/") + c.slider)->GetComponent<Slider>();
  EXPECT_EQ(slider.Slide(0.25f), Status());
  EXPECT_TRUE(ClickSource().isPlaying());
  // The fallback of -1 can't equal 0.25, so a key that was never written fails here.
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat(c.key, -1), 0.25f);
  // The line above could be satisfied by a value held in memory; this one looks in the data
  // directory, and the assertion guards the dereference that follows.
  const std::optional<Json> saved = PlayerPrefs::SavedValue(dataDir, c.key);
  ASSERT_TRUE(saved.has_value()) << "not flushed at once";
  EXPECT_FLOAT_EQ(saved->get<float>(), 0.25f);
  EXPECT_FLOAT_EQ(c.applied(), 0.25f);
}

INSTANTIATE_TEST_SUITE_P(
    Sliders, SettingsSliderTest,
    ::testing::Values(
        SliderCase{"Sound", "SoundSlider", "SoundLevel", [] { return AudioListener::volume; }},
        SliderCase{"Music", "MusicSlider", "MusicLevel",
                   [] { return SoundManager::soundManager->GameMusicAudioSource->volume; }}),
    [](const auto& info) { return std::string(info.param.name); });

struct StartCase {
  const char* name;
  std::optional<float> stored;
  // Start ran the slider's handler (click, store, apply) as the player's move would.
  bool handled;
};

void PrintTo(const StartCase& c, std::ostream* os) {
  *os << c.name;
}

class SettingsStartTest : public SettingsTest, public ::testing::WithParamInterface<StartCase> {};

// With 0.25 stored the slider moves from 1.0, its handler runs and the listener goes from 0.9 to
// 0.25. With 1.0 stored, or nothing, the slider already stands at 1.0, so no handler runs and the
// listener keeps 0.9.
TEST_P(SettingsStartTest, TheSoundSliderStartsFromTheStoreAndRunsItsHandlerOnlyOnAChange) {
  const StartCase& c = GetParam();
  LaunchToMenu();
  if (c.stored) PlayerPrefs::SetFloat("SoundLevel", *c.stored);
  // A marker unlike any stored level of the cases, so it survives only if the handler did not run.
  AudioListener::volume = 0.9f;
  Click("Main Menu/SettingsBtn");
  // The screen starts on the next frame; the menu button's own click is not the screen's.
  ClickSource().Stop();
  Frames(1);
  EXPECT_FLOAT_EQ(Settings().SoundSlider->value, c.stored.value_or(1.0f));
  EXPECT_EQ(ClickSource().isPlaying(), c.handled);
  EXPECT_FLOAT_EQ(AudioListener::volume, c.handled ? *c.stored : 0.9f);
  // Opening the screen must not write a default: the absent key stays absent.
  EXPECT_EQ(PlayerPrefs::HasKey("SoundLevel"), c.stored.has_value());
}

INSTANTIATE_TEST_SUITE_P(Stored, SettingsStartTest,
                         ::testing::Values(StartCase{"Absent", std::nullopt, false},
                                           StartCase{"Full", 1.0f, false},
                                           StartCase{"Quarter", 0.25f, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsTest, OpeningTheScreenSetsTheMusicToTheStoredLevel) {
  LaunchToMenu();
  PlayerPrefs::SetFloat("MusicLevel", 0.3f);
  // Kept apart from the stored 0.3, so the match below can only come from opening the screen.
  Music().volume = 0.8f;
  OpenSettings();
  EXPECT_FLOAT_EQ(Music().volume, 0.3f);
  EXPECT_FLOAT_EQ(Settings().MusicSlider->value, 0.3f);
}

TEST_F(SettingsTest, TheSwitchFlipsThePostProcessingFlagFromTheStateItStartedWith) {
  LaunchToMenu();
  GameConstants::PostProcessingStatus = false;
  OpenSettings();
  Toggle& toggle = *Settings().PostProcessingToggle;
  EXPECT_EQ(GameConstants::PostProcessingStatus, toggle.isOn) << "start copies the switch";
  // Read after the start has copied the switch, so the test holds whichever way the scene's toggle
  // is set; two flips must then lead back to this value.
  const bool before = GameConstants::PostProcessingStatus;
  EXPECT_EQ(toggle.Switch(!toggle.isOn), Status());
  EXPECT_EQ(GameConstants::PostProcessingStatus, !before);
  EXPECT_EQ(toggle.Switch(!toggle.isOn), Status());
  EXPECT_EQ(GameConstants::PostProcessingStatus, before);
}

TEST_F(SettingsTest, BackPlaysTheClickAndReturnsHome) {
  LaunchToMenu();
  OpenSettings();
  ClickSource().Stop();
  Click("Settings/BackBtn");
  EXPECT_TRUE(ClickSource().isPlaying());
  EXPECT_EQ(State(), GameState::MainMenu);
  EXPECT_EQ(GameManager::gameManager->PreviousState, GameState::GameSettings);
  EXPECT_TRUE(Active("Main Menu"));
  EXPECT_FALSE(Active("Settings"));
}

}  // namespace
