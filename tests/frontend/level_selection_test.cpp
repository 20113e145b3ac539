// Mode and level selection, and the New Game / Load Game choice: the chosen level, the rewarded
// unlock and its button, the dark-night start and what each way into gameplay keeps.
#include <gtest/gtest.h>

#include "frontend/game_selection_ui_handler.h"
#include "frontend/level_selection_ui_handler.h"
#include "main_scene_fixture.h"

namespace {

// Walks from the main menu through mode selection to the New Game or Load Game choice and on into
// gameplay. It checks the game state, the active screens, the chosen level in GameConstants and
// the stored values. The chosen level is held in memory, apart from the store, so erasing the
// store does not lose it. Each helper runs a frame after its click, so the newly opened screen has
// updated before it is read.
class LevelSelectionTest : public MainSceneFixture {
 protected:
  void OpenModeSelection() {
    Click("Main Menu/PlayBtn");
    Frames(1);
  }
  // Levels count from 0 but the buttons from 1, so ChooseLevel(2) clicks Level3.
  void ChooseLevel(int level) {
    OpenModeSelection();
    Click("Mode Selection/Levels/Level" + std::to_string(level + 1));
    Frames(1);
  }
  static LevelSelectionUIHandler& Selection() {
    return *GameObject::Find("Mode Selection")->GetComponent<LevelSelectionUIHandler>();
  }
  static bool RewardedButtonShown() { return Selection().RewardedBtn->gameObject()->activeSelf(); }
};

// storedInts maps stored keys to the integers in place at launch; an empty object stands for a
// first install.
struct RewardedCase {
  const char* name;
  Json storedInts;
  bool shown;
};

void PrintTo(const RewardedCase& c, std::ostream* os) {
  *os << c.name;
}

class RewardedButtonTest : public LevelSelectionTest,
                           public ::testing::WithParamInterface<RewardedCase> {};

TEST_P(RewardedButtonTest, IsHiddenOnlyWhenTheStoredCountIsExactlyAllLevels) {
  LaunchToMenu(GetParam().storedInts);
  OpenModeSelection();
  Frames(1);
  EXPECT_EQ(RewardedButtonShown(), GetParam().shown);
}

// The rule is equality, not "at least": 10 hides the button, while 9 and also 11 leave it shown.
INSTANTIATE_TEST_SUITE_P(StoredCounts, RewardedButtonTest,
                         ::testing::Values(RewardedCase{"FreshInstall", Json::object(), true},
                                           RewardedCase{"Nine", {{"UnlockedLevel", 9}}, true},
                                           RewardedCase{"All", {{"UnlockedLevel", 10}}, false},
                                           RewardedCase{"Eleven", {{"UnlockedLevel", 11}}, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelSelectionTest, UnlockingTheLastLevelStoresItAndHidesTheRewardedButtonNextFrame) {
  LaunchToMenu({{"UnlockedLevel", 9}});
  OpenModeSelection();
  EXPECT_EQ(GameConstants::TotalLevelsUnlocked, 9);
  // Called directly in place of a watched video, so the test covers only what the reward does.
  Selection().UnlockNextLevel();
  EXPECT_EQ(GameConstants::TotalLevelsUnlocked, 10);
  EXPECT_EQ(PlayerPrefs::GetInt("UnlockedLevel"), 10);
  // Reads the saved data as well, as the value in memory would not show that the unlock was
  // written out.
  EXPECT_EQ(PlayerPrefs::SavedValue(dataDir, "UnlockedLevel"), std::optional<Json>(10));
  // The call itself does not touch the button; the screen's next update hides it.
  EXPECT_TRUE(RewardedButtonShown());
  Frames(1);
  EXPECT_FALSE(RewardedButtonShown());
}

TEST_F(LevelSelectionTest, ALevelButtonChoosesThatLevelAndOpensTheNewOrLoadChoice) {
  LaunchToMenu();
  ChooseLevel(2);
  EXPECT_EQ(GameConstants::CurrentLevel, 2);
  EXPECT_EQ(State(), GameState::GameSelection);
  EXPECT_FALSE(Active("Mode Selection"));
  EXPECT_TRUE(Active("GameSelection"));
}

TEST_F(LevelSelectionTest, PlayLevelWorksForAnyIndexTheSceneBinds) {
  LaunchToMenu();
  OpenModeSelection();
  // Calls the handler with an index of its own choosing, independently of which level buttons the
  // scene has.
  Selection().PlayLevel(4);
  EXPECT_EQ(GameConstants::CurrentLevel, 4);
  EXPECT_EQ(State(), GameState::GameSelection);
}

TEST_F(LevelSelectionTest, DarkNightStartsLevelTwoAtOnceKeepingTheStoredProgress) {
  LaunchToMenu({{"Mission", 3}});
  OpenModeSelection();
  // Starts from another level, so the 2 checked below must come from the button.
  GameConstants::CurrentLevel = 1;
  Click("Mode Selection/DarkNightBtn");
  EXPECT_EQ(GameConstants::CurrentLevel, 2);
  EXPECT_EQ(State(), GameState::Gameplay);
  // A start by way of New Game would have erased this value.
  EXPECT_EQ(PlayerPrefs::GetInt("Mission"), 3);
  Frames(1);
  EXPECT_EQ(GameObject::Find("Main Menu Canvas"), nullptr);
  EXPECT_NE(GameObject::Find("Gameplay Canvas"), nullptr);
}

// Shared by the New Game and Load Game tests, so both cover the same keys. These hold integers;
// the two sound levels are floats and are stored separately.
const char* const kStoredKeys[] = {"UnlockedLevel",      "Mission",
                                   "TotalCoinsEarned",   "FirstTimeEntry",
                                   "UnlockedCharacter0", "consetGDPR"};

Json EveryKeyStored() {
  Json ints = Json::object();
  // 3 differs from the usual default of 0, so a value that was kept cannot be mistaken for one
  // that was lost.
  for (const char* key : kStoredKeys) ints[key] = 3;
  return ints;
}

TEST_F(LevelSelectionTest, NewGameErasesEveryStoredValueThenStartsTheChosenLevel) {
  LaunchToMenu(EveryKeyStored());
  PlayerPrefs::SetFloat("SoundLevel", 0.3f);
  PlayerPrefs::SetFloat("MusicLevel", 0.4f);
  ChooseLevel(1);
  Click("GameSelection/NewGameBtn");
  EXPECT_EQ(State(), GameState::Gameplay);
  // The chosen level survives the erase because it is not among the stored values.
  EXPECT_EQ(GameConstants::CurrentLevel, 1);
  // Asks for the key itself, since a key left behind with 0 would read like a missing one. No
  // frame has run since the click, so this sees the erase before the new canvas gets an update.
  for (const char* key : kStoredKeys) EXPECT_FALSE(PlayerPrefs::HasKey(key)) << key;
  EXPECT_FALSE(PlayerPrefs::HasKey("SoundLevel"));
  EXPECT_FALSE(PlayerPrefs::HasKey("MusicLevel"));
  Frames(1);
  // The canvases change over on the next frame, although the state was Gameplay at once.
  EXPECT_NE(GameObject::Find("Gameplay Canvas"), nullptr);
  EXPECT_EQ(GameObject::Find("Main Menu Canvas"), nullptr);
}

TEST_F(LevelSelectionTest, LoadGameKeepsEveryStoredValue) {
  LaunchToMenu(EveryKeyStored());
  ChooseLevel(0);
  Click("GameSelection/LoadGameBtn");
  EXPECT_EQ(State(), GameState::Gameplay);
  for (const char* key : kStoredKeys) EXPECT_EQ(PlayerPrefs::GetInt(key), 3) << key;
}

// Back skips mode selection and goes straight to the main menu, yet the level picked on the way is
// not reset.
TEST_F(LevelSelectionTest, BackFromTheChoiceLeadsToTheMainMenuKeepingTheChosenLevel) {
  LaunchToMenu();
  ChooseLevel(1);
  Click("GameSelection/BackBtn");
  EXPECT_TRUE(Active("Main Menu"));
  EXPECT_FALSE(Active("GameSelection"));
  EXPECT_FALSE(Active("Mode Selection"));
  EXPECT_EQ(State(), GameState::MainMenu);
  EXPECT_EQ(GameManager::gameManager->PreviousState, GameState::GameSelection);
  EXPECT_EQ(GameConstants::CurrentLevel, 1);
}

}  // namespace
