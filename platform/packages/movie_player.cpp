/*
 * Simulates playback with a clock: PlayFullScreenMovie looks up the registered length and sets the
 * end time, and the queries compare that with unscaledTime. Starting another movie replaces the
 * running one, since there is a single end time.
 */
#include "platform/packages/movie_player.h"

#include <algorithm>
#include <map>

#include "platform/log/log.h"
#include "platform/time/time.h"

namespace {
// The transparent comparator lets lookups take a string_view without building a string.
std::map<std::string, double, std::less<>>& Lengths() {
  static std::map<std::string, double, std::less<>> lengths;
  return lengths;
}
std::vector<std::string> played;
double playingUntil = -1;
double playingLength = 0;
}  // namespace

void Movies::Register(std::string file, double seconds) {
  Lengths().insert_or_assign(std::move(file), seconds);
}

bool Movies::Has(std::string_view file) {
  return Lengths().count(file) > 0;
}

const std::vector<std::string>& Movies::Played() {
  return played;
}

// Frame times are sums of floats: a movie ends when its length is reached to within 1 µs.
bool Movies::IsPlaying() {
  return Time::unscaledTime < playingUntil - 1e-6;
}

std::optional<PlayingMovie> Movies::Current() {
  if (!IsPlaying() || played.empty()) return std::nullopt;
  double left = playingUntil - Time::unscaledTime;
  // With 4 seconds left of 10, progress is 0.6; a zero length would divide by zero, so it counts
  // as finished.
  double progress = playingLength > 0 ? 1 - left / playingLength : 1;
  return PlayingMovie{played.back(), playingLength, std::clamp(progress, 0.0, 1.0)};
}

void Movies::ClearPlayed() {
  played.clear();
  // This also ends the current movie.
  playingUntil = -1;
}

double Handheld::PlayFullScreenMovie(std::string_view file) {
  auto it = Lengths().find(file);
  if (it == Lengths().end()) {
    Debug::LogError("PlayFullScreenMovie: no movie \"" + std::string(file) + "\"");
    return 0;
  }
  played.emplace_back(file);
  playingUntil = Time::unscaledTime + it->second;
  playingLength = it->second;
  return it->second;
}
