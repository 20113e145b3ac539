/*
 * Runs the launch as one coroutine: Awake registers the movies, then VideoSplash plays the
 * matching one, if there is one, waits for the game manager and moves on to the main scene.
 */
#include "frontend/video_splash_screen.h"

#include <utility>

#include "core/game_manager.h"
#include "core/game_scenes.h"
#include "platform/app/application.h"
#include "platform/packages/movie_player.h"
#include "platform/reflect/class_info.h"
#include "platform/scene/world.h"

namespace {
// Our own short publisher idents, the same length for each publisher.
constexpr double kMovieSeconds = 3.0;
// Order is priority: an identifier that contains both the first and the third name gets the first
// movie.
constexpr std::pair<std::string_view, std::string_view> kMovies[] = {
    {"tavrick", "tavrick.mp4"},
    {"quorin", "quorin.mp4"},
    {"wicko", "wicko.mp4"},
};

void RegisterMovies() {
  for (const auto& [publisher, file] : kMovies) Movies::Register(std::string(file), kMovieSeconds);
}
}  // namespace

// A case-sensitive substring search, so the name may stand anywhere in the identifier.
std::string VideoSplashScreen::MovieFor(std::string_view identifier) {
  for (const auto& [publisher, file] : kMovies) {
    if (identifier.find(publisher) != std::string_view::npos) return std::string(file);
  }
  return {};
}

void VideoSplashScreen::Awake() {
  // Done before the coroutine starts, so that each movie's length is registered by the time one is
  // played.
  RegisterMovies();
  StartCoroutine(VideoSplash());
}

Routine VideoSplashScreen::VideoSplash() {
  const std::string movie = MovieFor(Application::identifier);
  if (!movie.empty()) {
    // The player answers with the movie's length; the splash goes on once it has played.
    co_await RealSeconds{Handheld::PlayFullScreenMovie(movie)};
  }
  // The manager is dereferenced on the next line, so the splash holds here until it exists, with
  // or without a movie.
  co_await Until{[] { return static_cast<bool>(GameManager::gameManager); }};
  GameManager::gameManager->ChangeGameState(GameState::MainMenu);
  SceneManager::LoadSceneAsync(GameScenes::kMain);
}

REGISTER_CLASS(VideoSplashScreen);
