// The launch splash and the loader scene: which movie plays for an identifier, when the main
// scene loads, and the restart path through the loader scene.
#include <gtest/gtest.h>

#include "../core/game_fixture.h"
#include "frontend/loader_scene.h"
#include "frontend/video_splash_screen.h"
#include "platform/app/application.h"
#include "platform/packages/movie_player.h"
#include "tests/support/print.h"

namespace gametest {
namespace {

struct MovieCase {
  const char* identifier;
  const char* movie;  // empty: none plays
};

void PrintTo(const MovieCase& c, std::ostream* os) {
  *os << "identifier=" << testsupport::Printed(c.identifier)
      << ", movie=" << testsupport::Printed(c.movie);
}

class SplashMovie : public ::testing::TestWithParam<MovieCase> {};

TEST_P(SplashMovie, TheFirstPublisherNameInTheIdentifierPicksTheMovie) {
  EXPECT_EQ(VideoSplashScreen::MovieFor(GetParam().identifier), GetParam().movie);
}

INSTANTIATE_TEST_SUITE_P(Identifiers, SplashMovie,
                         ::testing::Values(MovieCase{"com.tavrick.nightcamp", "tavrick.mp4"},
                                           MovieCase{"com.quorin.nightcamp", "quorin.mp4"},
                                           MovieCase{"com.wicko.nightcamp", "wicko.mp4"},
                                           MovieCase{"com.quorin.wicko.camp", "quorin.mp4"},
                                           MovieCase{"com.wicko.quorin.camp", "quorin.mp4"},
                                           MovieCase{"com.wicko.tavrick", "tavrick.mp4"},
                                           MovieCase{"com.nb.nightcamp", ""},
                                           MovieCase{"com.Tavrick.nightcamp", ""},
                                           MovieCase{"", ""},
                                           MovieCase{"tavrickquorin", "tavrick.mp4"}));

// The splash and the loader scene end by loading the main scene; these tests stop before that
// load runs (the world is reset after each test), so they cover everything up to the request.
// The load itself is covered by the launch scenarios.
class StartUpTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    Movies::ClearPlayed();
    savedIdentifier = Application::identifier;
  }
  void TearDown() override {
    Application::identifier = savedIdentifier;
    GameTest::TearDown();
  }
  static void StartSplash() { GameObject::Create("Splash")->AddComponent<VideoSplashScreen>(); }
  // Runs frames until the splash has set the main-menu state, at most `seconds`.
  static void RunUntilMainMenu(double seconds) {
    const double end = Time::unscaledTime + seconds;
    while (Time::unscaledTime < end &&
           (!GameManager::gameManager ||
            GameManager::gameManager->CurrentState != GameState::MainMenu))
      Engine::Frame(kFrame);
  }

  std::string savedIdentifier;
};

TEST_F(StartUpTest, TheSplashPlaysItsMovieToTheEndBeforeEnteringTheMainMenu) {
  Application::identifier = "com.quorin.wicko.camp";
  MakeGameManager()->ShowNoAds = true;
  StartSplash();
  Frames(2);
  EXPECT_EQ(Movies::Played(), (std::vector<std::string>{"quorin.mp4"}));
  EXPECT_TRUE(Movies::IsPlaying());
  const double movieStart = Time::unscaledTime;
  RunUntilMainMenu(10.0);
  EXPECT_EQ(GameManager::gameManager->CurrentState, GameState::MainMenu);
  EXPECT_EQ(GameManager::gameManager->PreviousState, GameState::Initialization_VideoSplash);
  EXPECT_NEAR(Time::unscaledTime - movieStart, 3.0, 0.1) << "the movie's own length";
  EXPECT_FALSE(Movies::IsPlaying());
  EXPECT_EQ(Movies::Played().size(), 1u);
}

TEST_F(StartUpTest, WithoutAPublisherNameNoMoviePlaysAndTheMainMenuFollowsAtOnce) {
  Application::identifier = "com.nb.nightcamp";
  MakeGameManager()->ShowNoAds = true;
  StartSplash();
  RunUntilMainMenu(10.0);
  EXPECT_LE(Time::frameCount, 3u);
  EXPECT_TRUE(Movies::Played().empty());
  EXPECT_EQ(GameManager::gameManager->CurrentState, GameState::MainMenu);
}

TEST_F(StartUpTest, TheSplashWaitsForTheGameManagerWithoutATimeOut) {
  Application::identifier = "com.tavrick.nightcamp";
  StartSplash();
  RunFor(30.0);
  MakeGameManager()->ShowNoAds = true;
  EXPECT_EQ(GameManager::gameManager->CurrentState, GameState::Initialization_VideoSplash);
  Frames(2);
  EXPECT_EQ(GameManager::gameManager->CurrentState, GameState::MainMenu);
}

TEST_F(StartUpTest, EveryPublisherMovieIsAShortClipOfOurOwn) {
  StartSplash();
  for (const char* movie : {"tavrick.mp4", "quorin.mp4", "wicko.mp4"}) {
    EXPECT_TRUE(Movies::Has(movie)) << movie;
  }
}

TEST_F(StartUpTest, TheLoaderSceneAsksForARestartOfTheUnchangedLevelWhenItStarts) {
  GameConstants::CurrentLevel = 4;
  auto* loader = GameObject::Create("Loader")->AddComponent<LoaderScene>();
  EXPECT_EQ(GameConstants::Restart, 0) << "it acts when it starts, not when it is created";
  loader->Start();
  EXPECT_EQ(GameConstants::Restart, 1);
  EXPECT_EQ(GameConstants::CurrentLevel, 4);
}

}  // namespace
}  // namespace gametest
