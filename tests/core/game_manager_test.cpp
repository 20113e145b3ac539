// GameManager: state changes and the interstitial each state asks for, registration of the one
// persistent manager, and the modal dialog it opens.
#include "core/game_manager.h"

#include <gtest/gtest.h>

#include "frontend/dialoug_popup_handler.h"
#include "game_fixture.h"
#include "platform/reflect/class_info.h"
#include "platform/ui/text.h"
#include "tests/support/print.h"

namespace gametest {
namespace {

// Runs a real GameManager from the fixture's builder and watches it through its public states, its
// static slot and the objects it leaves in the world. Ad requests are seen only indirectly: the
// silent ads manager writes one trace line per placement call, MarkLog moves the starting point of
// the log, and CountWalks counts the lines after it. The ads manager therefore has to exist before
// a state changes, and the mark has to come after the set-up. Removal of a duplicate or destroyed
// manager shows only after a frame has run, so those tests step one before looking.
class GameManagerTest : public GameTest {};

// One row of the state table. A null placement means that all four placements must stay at zero
// walks.
struct AdvertCase {
  GameState state;
  const char* placement;  // the placement requested, or nullptr for none
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// AdvertCase; a failing row then prints its state and placement instead of raw bytes.
void PrintTo(const AdvertCase& c, std::ostream* os) {
  *os << "state=" << testsupport::Printed(c.state)
      << ", placement=" << testsupport::Printed(c.placement);
}

class ChangeGameStateAdverts : public GameTest, public ::testing::WithParamInterface<AdvertCase> {};

TEST_P(ChangeGameStateAdverts, RequestsOnlyThePlacementThatBelongsToTheNewState) {
  MakeSilentAdsManager();
  GameManager* manager = MakeGameManager();
  // Drops whatever was logged while the two managers were built, so the counts below cover the
  // state change alone.
  MarkLog();
  manager->ChangeGameState(GetParam().state);

  EXPECT_EQ(manager->CurrentState, GetParam().state);
  // All four placements are checked for each state, so a request for a wrong one fails just as a
  // missing one does: LevelFailed must give LevelOver 1 and the other three 0.
  for (const char* placement : {"LevelOver", "LevelPause", "BackToMenu", "OtherAreas"}) {
    // The null test has to come first, because building a std::string from nullptr is undefined.
    // The conversion also makes the comparison one of text rather than of pointers.
    const bool expected = GetParam().placement && std::string(GetParam().placement) == placement;
    EXPECT_EQ(CountWalks(placement), expected ? 1 : 0)
        << placement << " after " << EnumName(GetParam().state);
  }
}

// The state's name becomes the test's suffix, which GoogleTest requires to be unique, so a state
// can have only one row here.
INSTANTIATE_TEST_SUITE_P(EveryState, ChangeGameStateAdverts,
                         ::testing::Values(AdvertCase{GameState::Initialization_VideoSplash,
                                                      nullptr},
                                           AdvertCase{GameState::Loading, nullptr},
                                           AdvertCase{GameState::MainMenu, nullptr},
                                           AdvertCase{GameState::GameSettings, nullptr},
                                           AdvertCase{GameState::LevelSelection, nullptr},
                                           AdvertCase{GameState::CharacterSelection, nullptr},
                                           AdvertCase{GameState::Shop, nullptr},
                                           AdvertCase{GameState::Gameplay, nullptr},
                                           AdvertCase{GameState::LevelPaused, "LevelPause"},
                                           AdvertCase{GameState::LevelComplete, "LevelOver"},
                                           AdvertCase{GameState::LevelFailed, "LevelOver"},
                                           AdvertCase{GameState::GameSelection, nullptr}),
                         [](const auto& info) { return std::string(EnumName(info.param.state)); });

TEST_F(GameManagerTest, EveryChangeRecordsThePreviousStateEvenWhenItIsTheSame) {
  MakeSilentAdsManager();
  GameManager* manager = MakeGameManager();
  EXPECT_EQ(manager->CurrentState, GameState::Initialization_VideoSplash);
  EXPECT_EQ(manager->PreviousState, GameState::Initialization_VideoSplash);

  manager->ChangeGameState(GameState::MainMenu);
  EXPECT_EQ(manager->PreviousState, GameState::Initialization_VideoSplash);
  manager->ChangeGameState(GameState::Gameplay);
  EXPECT_EQ(manager->PreviousState, GameState::MainMenu);

  MarkLog();
  manager->ChangeGameState(GameState::LevelPaused);
  // Repeating the state is not skipped: the previous state becomes LevelPaused too, and the
  // placement is requested a second time, which gives the count of 2.
  manager->ChangeGameState(GameState::LevelPaused);
  EXPECT_EQ(manager->CurrentState, GameState::LevelPaused);
  EXPECT_EQ(manager->PreviousState, GameState::LevelPaused);
  EXPECT_EQ(CountWalks("LevelPause"), 2);
}

TEST_F(GameManagerTest, ShowNoAdsStillChangesTheStateButRequestsNothing) {
  MakeSilentAdsManager();
  GameManager* manager = MakeGameManager();
  manager->ShowNoAds = true;
  MarkLog();
  for (GameState state :
       {GameState::LevelComplete, GameState::LevelFailed, GameState::LevelPaused}) {
    manager->ChangeGameState(state);
    EXPECT_EQ(manager->CurrentState, state);
  }
  // The loop ends on LevelPaused, so the state before it is LevelFailed; the history is kept even
  // though no ad was asked for.
  EXPECT_EQ(manager->PreviousState, GameState::LevelFailed);
  // An empty name matches every trace line, so this covers all four placements at once.
  EXPECT_EQ(CountWalks(""), 0);
}

TEST_F(GameManagerTest, BackFromGameplayRequestsTheBackToMenuPlacement) {
  MakeSilentAdsManager();
  GameManager* manager = MakeGameManager();
  MarkLog();
  manager->BackFromGameplay();
  EXPECT_EQ(CountWalks("BackToMenu"), 1);
  // Going back only asks for the ad; the state is still the one a new manager starts with.
  EXPECT_EQ(manager->CurrentState, GameState::Initialization_VideoSplash);
}

TEST_F(GameManagerTest, TheFirstManagerRegistersAndPersistsAndALaterCopyRemovesItself) {
  GameManager* first = MakeGameManager("First");
  EXPECT_EQ(GameManager::gameManager.get(), first);
  EXPECT_TRUE(first->gameObject()->IsPersistent());

  GameManager* second = MakeGameManager("Second");
  // Taken while the object is alive, because the Ref turns false once the object is destroyed,
  // while the raw pointer would be left dangling.
  Ref<GameObject> secondObject = second->gameObject();
  EXPECT_EQ(GameManager::gameManager.get(), first);
  Frames(1);
  EXPECT_FALSE(secondObject) << "the copy destroys its own object";
  EXPECT_EQ(GameManager::gameManager.get(), first);
}

TEST_F(GameManagerTest, TheManagerSurvivesASceneLoadAndTheSceneCopyLeaves) {
  // A static local needs no capture, so the scene builder can go on using it for as long as it
  // stays registered.
  static int loads = 0;
  SceneManager::RegisterScene(70, "manager test scene", [] {
    ++loads;
    GameObject::Create("Scene Manager")->AddComponent<GameManager>();
  });
  SceneManager::LoadSceneNow(70);
  GameManager* first = GameManager::gameManager.get();
  ASSERT_NE(first, nullptr);
  first->ChangeGameState(GameState::MainMenu);

  // The second load runs the same builder, so a second manager appears next to the persistent
  // first one and has to give way within the following frame.
  SceneManager::LoadSceneNow(70);
  Frames(1);
  EXPECT_EQ(loads, 2);
  EXPECT_EQ(GameManager::gameManager.get(), first);
  // The state set before the load shows that the survivor is the original with its data, not a
  // fresh manager in the same slot.
  EXPECT_EQ(first->CurrentState, GameState::MainMenu);
  int managers = 0;
  // Counts managers in the world itself, since an unchanged slot would not reveal a copy that
  // stayed alive.
  World::ForEachObject([&](GameObject& object) {
    if (object.GetComponent<GameManager>()) ++managers;
  });
  EXPECT_EQ(managers, 1);
}

TEST_F(GameManagerTest, ASlotWhoseManagerWasDestroyedTakesTheNextOne) {
  GameManager* first = MakeGameManager("First");
  Destroy(first->gameObject());
  Frames(1);
  // The slot reads as empty once its manager is gone, which lets the next manager register instead
  // of treating itself as a copy.
  EXPECT_FALSE(GameManager::gameManager);
  GameManager* next = MakeGameManager("Next");
  EXPECT_EQ(GameManager::gameManager.get(), next);
}

TEST_F(GameManagerTest, CreateDialougOpensOneNewPopupPerCallWithItsTexts) {
  GameManager* manager = MakeGameManager();
  manager->CreateDialoug("Level Objective", "Find the camp");
  manager->CreateDialoug("Not Enough Coins", "You do not have enough coins to buy this product.");

  std::vector<DialougPopupHandler*> popups;
  World::ForEachObject([&](GameObject& object) {
    if (auto* popup = object.GetComponent<DialougPopupHandler>()) popups.push_back(popup);
  });
  // Stops the test before the indexing below when a popup is missing. The indexes rely on the
  // world visiting the popups in the order they were created.
  ASSERT_EQ(popups.size(), 2u);
  EXPECT_EQ(popups[0]->HeadingText->text, "Level Objective");
  EXPECT_EQ(popups[0]->MessageText->text, "Find the camp");
  EXPECT_EQ(popups[1]->HeadingText->text, "Not Enough Coins");
  EXPECT_EQ(popups[1]->MessageText->text, "You do not have enough coins to buy this product.");
}

TEST_F(GameManagerTest, TheRunnerReadsBothStatesByName) {
  GameManager* manager = MakeGameManager();
  manager->ShowNoAds = true;
  manager->ChangeGameState(GameState::Shop);
  EXPECT_EQ(ReadField(manager, "CurrentState"), "Shop");
  EXPECT_EQ(ReadField(manager, "PreviousState"), "Initialization_VideoSplash");

  const MethodInfo* change = manager->GetClassInfo().FindMethod("ChangeGameState");
  ASSERT_NE(change, nullptr);
  // The argument is the enumerator's name as text, which the reflected call turns into a
  // GameState; a default Status means success.
  EXPECT_EQ(change->invoke(manager, {"GameSelection"}), Status());
  EXPECT_EQ(manager->CurrentState, GameState::GameSelection);
  // A name that is no enumerator makes the call fail, and the state set by the call before it must
  // remain.
  EXPECT_FALSE(change->invoke(manager, {"Nowhere"}));
  EXPECT_EQ(manager->CurrentState, GameState::GameSelection);
}

}  // namespace
}  // namespace gametest
