// The loading overlay: how long it stays, its indicator boxes, and what it tells the game
// through isLoading and isInGameplay when it ends.
#include "frontend/loading_handler.h"

#include <gtest/gtest.h>

#include "../core/game_fixture.h"
#include "tests/support/print.h"

namespace gametest {
namespace {

// Steps the loading overlay through fake time against a game manager alone, with no app launch.
// Tests that need the exact wait fix the random seed first, then instantiate the overlay, run
// frames and read the manager's isLoading, the global isInGameplay and whether the object still
// exists. Another random draw between seeding and Overlay() would shift the wait. A Ref turns
// false once its target is destroyed, which is how the tests see the overlay go.
class LoadingHandlerTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    manager = MakeGameManager();
    manager->ShowNoAds = true;
    // As after the splash and the menu's own state change: no menu rebuild at the end.
    manager->ChangeGameState(GameState::MainMenu);
    manager->ChangeGameState(GameState::MainMenu);
  }

  // Seeds the run so that the next overlay draws a wait of at least `seconds`, and returns
  // that wait: the overlay's wait is the first draw after seeding.
  static float SeedForWaitOfAtLeast(float seconds) {
    // Measuring a seed uses up its first draw, so a match is seeded again to let the overlay
    // repeat that draw. With no match the test fails but carries on with a wait of 0.
    for (uint64_t seed = 1; seed < 1000; ++seed) {
      Random::InitState(seed);
      const float wait = Random::Range(2.0f, 3.5f);
      if (wait >= seconds) {
        Random::InitState(seed);
        return wait;
      }
    }
    ADD_FAILURE() << "no seed gives a wait of " << seconds << " s";
    return 0;
  }

  static LoadingHandler* Overlay() {
    return Resources::Instantiate("Loading-Screen")->GetComponent<LoadingHandler>();
  }

  // Which boxes are lit, as a string of 0s and 1s for boxes 0 to 3.
  static std::string Lit(LoadingHandler* overlay) {
    std::string lit;
    for (const auto& box : overlay->FilledBoxes) lit += box->activeSelf() ? '1' : '0';
    return lit;
  }

  GameManager* manager = nullptr;
};

// The last sample is at 3.05 s, so a wait below that would remove the overlay too early. The lit
// box is floor(t / 0.5) mod 4: at 2.05 s that is 4 mod 4 = 0, the first box again.
TEST_F(LoadingHandlerTest, TheIndicatorWalksOneLitBoxEveryHalfSecond) {
  SeedForWaitOfAtLeast(3.3f);
  LoadingHandler* overlay = Overlay();
  ASSERT_EQ(overlay->FilledBoxes.size(), 4u);
  const std::pair<double, const char*> timeline[] = {{0.0, "1000"},  {0.45, "1000"}, {0.55, "0100"},
                                                     {1.05, "0010"}, {1.55, "0001"}, {2.05, "1000"},
                                                     {2.55, "0100"}, {3.05, "0010"}};
  const double start = Time::time;
  for (const auto& [at, lit] : timeline) {
    while (Time::time < start + at - 1e-9) Frames(1);
    EXPECT_EQ(Lit(overlay), lit) << "at " << at << " s";
  }
}

TEST_F(LoadingHandlerTest, IsLoadingHoldsExactlyForTheDrawnWaitThenTheOverlayIsGone) {
  const float wait = SeedForWaitOfAtLeast(2.0f);
  ASSERT_GE(wait, 2.0f);
  ASSERT_LE(wait, 3.5f);
  Ref<GameObject> overlay = Overlay()->gameObject();
  EXPECT_TRUE(manager->isLoading);
  // Stops three frames short of the wait. The four frames run next end one frame past it, so the
  // flag has to drop inside that window.
  RunFor(wait - 3 * kFrame);
  EXPECT_TRUE(manager->isLoading);
  EXPECT_TRUE(overlay);
  RunFor(4 * kFrame);
  EXPECT_FALSE(manager->isLoading);
  Frames(1);
  EXPECT_FALSE(overlay);
}

TEST_F(LoadingHandlerTest, TheWaitCountsScaledTime) {
  const float wait = SeedForWaitOfAtLeast(2.0f);
  Ref<GameObject> overlay = Overlay()->gameObject();
  Time::timeScale = 0.5f;
  // Half speed doubles the wait in unscaled seconds: a wait of 2.5 s is checked at 4.9 s, still
  // loading, and at 5.1 s, done.
  RunFor(2 * wait - 0.1);
  EXPECT_TRUE(manager->isLoading);
  RunFor(0.2);
  EXPECT_FALSE(manager->isLoading);
  Frames(1);
  EXPECT_FALSE(overlay);
}

struct EndCase {
  GameState stateAtEnd;
  bool inGameplayBefore;
  bool inGameplayAfter;
};

void PrintTo(const EndCase& c, std::ostream* os) {
  *os << "stateAtEnd=" << testsupport::Printed(c.stateAtEnd)
      << ", inGameplayBefore=" << testsupport::Printed(c.inGameplayBefore)
      << ", inGameplayAfter=" << testsupport::Printed(c.inGameplayAfter);
}

class OverlayEnd : public LoadingHandlerTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(OverlayEnd, SetsIsInGameplayOnlyWhenGameplayIsTheStateAtTheEnd) {
  GameConstants::isInGameplay = GetParam().inGameplayBefore;
  Overlay();
  manager->ChangeGameState(GetParam().stateAtEnd);
  RunFor(3.6);
  EXPECT_FALSE(manager->isLoading);
  EXPECT_EQ(GameConstants::isInGameplay, GetParam().inGameplayAfter);
}

// The two MainMenu rows show that the flag is left as it was, not cleared, when that state is
// current at the end.
INSTANTIATE_TEST_SUITE_P(States, OverlayEnd,
                         ::testing::Values(EndCase{GameState::Gameplay, false, true},
                                           EndCase{GameState::Gameplay, true, true},
                                           EndCase{GameState::MainMenu, false, false},
                                           EndCase{GameState::MainMenu, true, true},
                                           EndCase{GameState::LevelPaused, false, false},
                                           EndCase{GameState::GameSelection, false, false}));

TEST_F(LoadingHandlerTest, TwoOverlaysClearIsLoadingWhenTheShorterEnds) {
  Random::InitState(11);
  const float firstWait = Random::Range(2.0f, 3.5f);
  const float secondWait = Random::Range(2.0f, 3.5f);
  // Reseeding makes the two overlays draw the waits measured above, in the same order.
  Random::InitState(11);
  Ref<GameObject> first = Overlay()->gameObject();
  Ref<GameObject> second = Overlay()->gameObject();
  const float shorter = std::min(firstWait, secondWait);
  const float longer = std::max(firstWait, secondWait);
  ASSERT_GT(longer - shorter, 0.2f) << "pick a seed whose two waits differ";

  RunFor(shorter + 2 * kFrame);
  EXPECT_FALSE(manager->isLoading);
  // Exactly one overlay may be left, whichever drew the longer wait; isLoading is already false
  // while it still shows.
  EXPECT_EQ(static_cast<bool>(first) + static_cast<bool>(second), 1);
  RunFor(longer - shorter);
  EXPECT_FALSE(first);
  EXPECT_FALSE(second);
}

TEST_F(LoadingHandlerTest, AnOverlayDestroyedEarlyStillClearsIsLoading) {
  LoadingHandler* overlay = Overlay();
  manager->ChangeGameState(GameState::Gameplay);
  Frames(2);
  // Two frames are far short of the 2 s minimum wait, so the timer cannot have ended the loading.
  Destroy(overlay->gameObject());
  Frames(1);
  EXPECT_FALSE(manager->isLoading);
  EXPECT_TRUE(GameConstants::isInGameplay);
}

TEST_F(LoadingHandlerTest, AQuitThatTakesTheManagerDownFirstStillRemovesTheOverlay) {
  Ref<GameObject> overlay = Overlay()->gameObject();
  // The overlay's teardown has to run with the manager already gone, so this order matters.
  DestroyImmediate(manager->gameObject());
  DestroyImmediate(overlay.get());
  EXPECT_FALSE(overlay);
  EXPECT_FALSE(GameConstants::isInGameplay);
}

}  // namespace
}  // namespace gametest
