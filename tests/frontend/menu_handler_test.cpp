// The menu handler: the two canvases behind the overlay, the restart path, the level buttons,
// the HUD button group, the minimap's rewarded period and the night-vision drain.
#include <gtest/gtest.h>

#include "core/sound_manager.h"
#include "gameplay/gameplay_handler.h"
#include "gameplay/level_manager.h"
#include "main_scene_fixture.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/packages/first_person/first_person_hooks.h"
#include "platform/packages/first_person/fps_player.h"
#include "platform/packages/first_person/fps_player_template.h"
#include "platform/packages/first_person/weapon_behavior.h"
#include "platform/packages/night_vision.h"
#include "platform/ui/animator.h"
#include "platform/ui/image.h"

namespace {

// Runs the menu handler in the launched main scene, where it swaps a main menu canvas for a
// gameplay canvas and changes game state and music with them. Tests call the handler's methods
// directly or click the HUD buttons; for clicks they use StartPlaying, which skips the opening
// cut-scene that hides the HUD. Values in GameConstants outlive a scene load, which is how the
// restart test passes a level and a flag to the next scene. After a canvas switch the tests run a
// frame before they look for the old canvas.
class MenuHandlerTest : public MainSceneFixture {
 protected:
  // Looked up on each call, so a test that reloads the scene gets whichever handler is current by
  // then.
  static MenuHandler& Menu() { return *MenuHandler::menuHandler; }
  // The music source plays `clip` at `volume`.
  static bool MusicPlaying(std::string_view clip, float volume) {
    AudioSource* music = SoundManager::soundManager->GameMusicAudioSource.get();
    return music && music->isPlaying() && music->clip && music->clip->name == clip &&
           std::abs(music->volume - volume) < 1e-4f;
  }
  static LevelManager* SpawnedLevel() {
    GameplayHandler* gameplay = Menu().gameplayHandler.get();
    return gameplay ? gameplay->CurrentSpawnedLevel() : nullptr;
  }
  void StartGameplay() {
    Menu().StartGameplay();
    Frames(1);
  }
  // Into play at once: the HUD hides through the opening cut-scene, so skip it.
  void StartPlaying() {
    StartGameplay();
    // A failed ASSERT returns from this helper alone; the calling test goes on unless it checks
    // for fatal failures itself.
    ASSERT_NE(SpawnedLevel(), nullptr);
    SpawnedLevel()->skipButton();
    Frames(1);
  }
};

TEST_F(MenuHandlerTest, MainSceneShowsTheMainMenuBehindTheOverlayWithMenuMusicAtFullVolume) {
  Launch();
  EXPECT_EQ(State(), GameState::MainMenu);
  EXPECT_NE(GameObject::Find("Loading-Screen"), nullptr);
  EXPECT_EQ(Menu().SpawnedMainMenuObject(), GameObject::Find("Main Menu Canvas"));
  EXPECT_TRUE(Active("Main Menu"));
  EXPECT_EQ(GameObject::Find("Gameplay Canvas"), nullptr);
  EXPECT_TRUE(MusicPlaying("Menu Music", 1.0f));
}

TEST_F(MenuHandlerTest, RestartFlagStartsGameplayAtOnceForTheUnchangedLevelAndIsConsumed) {
  LaunchToMenu();
  GameConstants::CurrentLevel = 4;
  // Restart = 1 sends the next main scene straight into play. Level 4 lets the test see that a
  // restart neither resets the level nor moves it on.
  GameConstants::Restart = 1;
  SceneManager::LoadScene(1);
  Frames(2);
  EXPECT_EQ(State(), GameState::Gameplay);
  EXPECT_EQ(GameConstants::Restart, 0);
  EXPECT_EQ(GameConstants::CurrentLevel, 4);
  EXPECT_EQ(GameObject::Find("Main Menu Canvas"), nullptr);
  EXPECT_NE(Menu().SpawnedGameplayObject(), nullptr);
  EXPECT_NE(GameObject::Find("Loading-Screen"), nullptr);
  EXPECT_TRUE(MusicPlaying("Gameplay Music", 0.25f));
}

TEST_F(MenuHandlerTest, LoaderSceneReloadsTheMainSceneStraightIntoGameplayWithoutTheCutScene) {
  LaunchToMenu();
  GameConstants::CurrentLevel = 1;
  MenuHandler::menuHandler->StartGameplay();
  Frames(1);
  ASSERT_NE(SpawnedLevel(), nullptr);
  EXPECT_TRUE(SpawnedLevel()->ContainsCutScene);
  WaitForOverlay();
  // Scene 2 is the loader: it is active after one frame and has handed over to scene 1 two frames
  // later. The test leaves Restart alone, so the jump into gameplay comes from the loader.
  SceneManager::LoadScene(2);
  Frames(1);
  EXPECT_EQ(SceneManager::GetActiveSceneIndex(), 2);
  Frames(2);
  EXPECT_EQ(SceneManager::GetActiveSceneIndex(), 1);
  EXPECT_EQ(State(), GameState::Gameplay);
  EXPECT_EQ(GameConstants::Restart, 0);
  EXPECT_EQ(GameConstants::CurrentLevel, 1);
  EXPECT_EQ(GameObject::Find("Main Menu Canvas"), nullptr);
  EXPECT_NE(GameObject::Find("Gameplay Canvas"), nullptr);
  EXPECT_TRUE(MusicPlaying("Gameplay Music", 0.25f));
  ASSERT_NE(SpawnedLevel(), nullptr);
  EXPECT_FALSE(SpawnedLevel()->ContainsCutScene);
}

TEST_F(MenuHandlerTest, SwitchingCanvasesDestroysTheOtherOneAndSetsItsStateAndMusic) {
  LaunchToMenu();
  StartGameplay();
  EXPECT_EQ(State(), GameState::Gameplay);
  EXPECT_EQ(GameObject::Find("Main Menu Canvas"), nullptr);
  EXPECT_NE(GameObject::Find("Gameplay Canvas"), nullptr);
  EXPECT_TRUE(MusicPlaying("Gameplay Music", 0.25f));

  Menu().DisplayMainMenu();
  Frames(1);
  EXPECT_EQ(State(), GameState::MainMenu);
  EXPECT_EQ(GameObject::Find("Gameplay Canvas"), nullptr);
  EXPECT_NE(GameObject::Find("Main Menu Canvas"), nullptr);
  EXPECT_TRUE(MusicPlaying("Menu Music", 1.0f));
}

struct UnlockCase {
  const char* name;
  Json storedInts;
  int expectedUnlocked;
};

void PrintTo(const UnlockCase& c, std::ostream* os) {
  *os << c.name;
}

class InitLevelSelectionTest : public MenuHandlerTest,
                               public ::testing::WithParamInterface<UnlockCase> {};

TEST_P(InitLevelSelectionTest, CopiesTheStoredCountAndEnablesOnlyTheFirstThreeLevelButtons) {
  LaunchToMenu(GetParam().storedInts);
  Menu().InitLevelSelection();
  EXPECT_EQ(GameConstants::TotalLevelsUnlocked, GetParam().expectedUnlocked);
  // The index is zero-based while the objects count from one, so index 2 is Level3, the last
  // enabled button. A stored count of 7 or 10 changes TotalLevelsUnlocked but not which buttons
  // can be pressed.
  for (int level = 0; level < 10; ++level) {
    auto* button =
        Object("Mode Selection/Levels/Level" + std::to_string(level + 1))->GetComponent<Button>();
    EXPECT_EQ(button->interactable, level < 3) << "level button " << level;
  }
}

// The double braces build a Json object with one key; single braces would give an array of two
// values.
INSTANTIATE_TEST_SUITE_P(StoredCounts, InitLevelSelectionTest,
                         ::testing::Values(UnlockCase{"Absent", Json::object(), 1},
                                           UnlockCase{"Seven", {{"UnlockedLevel", 7}}, 7},
                                           UnlockCase{"All", {{"UnlockedLevel", 10}}, 10}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MenuHandlerTest, HudButtonsAreHiddenAndShownTogether) {
  LaunchToMenu();
  StartGameplay();
  // With an empty list both loops below would pass without checking anything.
  ASSERT_FALSE(Menu().gpButtons.empty());
  Menu().hideButtons();
  for (const auto& button : Menu().gpButtons) EXPECT_FALSE(button->activeSelf()) << button->name;
  Menu().showButtons();
  for (const auto& button : Menu().gpButtons) EXPECT_TRUE(button->activeSelf()) << button->name;
}

TEST_F(MenuHandlerTest, FreeAndRewardedMiniMapButtonsOpenThePanel) {
  LaunchToMenu();
  StartPlaying();
  auto* animator = Menu().MiniMapBG->GetComponent<Animator>();
  Click("HUD/MiniMapBtn");
  EXPECT_TRUE(animator->GetBool("PopUp"));
  EXPECT_FALSE(Menu().MiniMapButton->activeSelf());

  Click("HUD/MiniMap/MapCrossBtn");
  EXPECT_FALSE(animator->GetBool("PopUp"));
  EXPECT_TRUE(Menu().MiniMapRewardedButton->activeSelf());
  // The rewarded path opens the same panel but leaves its own button up, unlike the free one,
  // whose button is hidden on opening.
  Menu().RewardedMiniMap();
  EXPECT_TRUE(animator->GetBool("PopUp"));
  EXPECT_TRUE(Menu().MiniMapRewardedButton->activeSelf());
  EXPECT_FALSE(Menu().MiniMapButton->activeSelf());
}

// The second close, at 30 s, must not restart the count: at 30 + 59 = 89 s the free button is
// still away, at 90.5 s it is back. A restarted count would hold it back until 120 s.
TEST_F(MenuHandlerTest, FreeMiniMapButtonReturnsNinetySecondsAfterTheFirstOfTwoCloses) {
  LaunchToMenu();
  StartGameplay();
  Menu().MiniMapBtn();
  Menu().MapCrossBtn();
  RunFor(30);
  Menu().RewardedMiniMap();
  Menu().MapCrossBtn();
  RunFor(59);
  EXPECT_TRUE(Menu().MiniMapRewardedButton->activeSelf());
  EXPECT_FALSE(Menu().MiniMapButton->activeSelf());
  RunFor(1.5);
  EXPECT_FALSE(Menu().MiniMapRewardedButton->activeSelf());
  EXPECT_TRUE(Menu().MiniMapButton->activeSelf());
}

TEST_F(MenuHandlerTest, NightVisionDrainsTheBatteryGaugeByAFixedStepPerFrame) {
  LaunchToMenu();
  StartPlaying();
  Image* gauge = Menu().CellFillImage.get();
  ASSERT_NE(gauge, nullptr);
  // Night vision is offered once the camp is reached: the flashlight allows it from then on.
  auto* flash = Menu().FlashLight->GetComponent<WeaponBehavior>();
  ASSERT_NE(flash, nullptr);
  flash->NightVision = true;
  Menu().NightVisionButtons->SetActive(true);
  NightVisionEffect* effect = Menu().Player->GetComponent<FPSPlayer>()->NightVision();
  ASSERT_NE(effect, nullptr);
  effect->greenness = 1;
  gauge->fillAmount = 1;
  // OFF is the button shown while night vision is off, so clicking it turns the effect on. The
  // flashlight goes out at the same time, so its beam adds nothing to the drain measured below.
  Click("HUD/NightVision/OFF");
  EXPECT_TRUE(Menu().NightVisionOnbool);
  EXPECT_TRUE(effect->enabled());
  EXPECT_FALSE(flash->lightOn);
  Frames(1);
  EXPECT_TRUE(Menu().ON->activeSelf());
  EXPECT_FALSE(Menu().OFF->activeSelf());
  // Together with the frame above this makes 2500. The gauge loses 0.5 / 2500 = 0.0002 a frame,
  // and greenness falls by 2500 * 0.00036 = 0.9, from 1 to 0.1.
  Frames(2499);
  EXPECT_NEAR(gauge->fillAmount, 0.5f, 1e-3f);
  EXPECT_NEAR(effect->greenness, 1 - 2500 * 0.00036f, 1e-3f);
  // 5000 frames empty the gauge; the extra ten absorb rounding, and the exact 0 shows that it
  // stops there. Greenness has no such floor: it is already near -0.8 when the gauge runs out and
  // keeps falling.
  Frames(2510);
  EXPECT_EQ(static_cast<float>(gauge->fillAmount), 0.0f);
  // Once the gauge is empty the picture fades fast: 0.2 more per frame.
  float emptyGreenness = effect->greenness;
  Frames(1);
  EXPECT_NEAR(effect->greenness, emptyGreenness - 0.2f - 0.00036f, 1e-4f);

  gauge->fillAmount = 0.5f;
  Click("HUD/NightVision/ON");
  EXPECT_FALSE(effect->enabled());
  EXPECT_TRUE(flash->lightOn);
  // The beam drains the same cell; switch it off to see that night vision no longer does.
  flash->SetLight(false);
  // At 0.0002 a frame, 100 frames of drain would leave 0.48, far outside the float comparison.
  Frames(100);
  EXPECT_FALSE(Menu().NightVisionOnbool);
  EXPECT_FLOAT_EQ(gauge->fillAmount, 0.5f);
  EXPECT_TRUE(Menu().OFF->activeSelf());
  EXPECT_FALSE(Menu().ON->activeSelf());
}

}  // namespace

namespace {

TEST_F(MenuHandlerTest, WeaponSelectionShowsTheBatteryGaugeOnlyForWeaponsThatUseIt) {
  LaunchToMenu();
  StartGameplay();
  PlayerWeapons* weapons = Menu().Player->GetComponent<FPSPlayer>()->weapons.get();
  ASSERT_NE(weapons, nullptr);
  // Torch first, flashlight second: the gauge has to appear on the second selection, not merely be
  // left on from before.
  ASSERT_TRUE(weapons->SelectWeapon(fps_player::kTorchWeapon));
  EXPECT_FALSE(Menu().CellBar->activeSelf()) << "the torch burns fuel, not the battery";
  ASSERT_TRUE(weapons->SelectWeapon(fps_player::kFlashLightWeapon));
  EXPECT_TRUE(Menu().CellBar->activeSelf());
}

TEST_F(MenuHandlerTest, AWeaponPickupShowsTheSwapButton) {
  LaunchToMenu();
  StartGameplay();
  Menu().GunSwaperButton->SetActive(false);
  // The hook has to be bound by now; the check stops the test before an empty one is called.
  ASSERT_TRUE(FirstPersonHooks::showWeaponSwapButton);
  FirstPersonHooks::showWeaponSwapButton();
  EXPECT_TRUE(Menu().GunSwaperButton->activeSelf());
}

}  // namespace
