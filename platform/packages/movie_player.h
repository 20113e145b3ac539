// The full-screen movie player. A movie "plays" for its registered length on unscaled time, and
// every movie played is recorded for the scenario runner; the window draws the one playing as a
// publisher title card that fades in and out over that length.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct PlayingMovie {
  std::string file;
  double seconds = 0;   // its whole length
  double progress = 0;  // 0 at its start to 1 at its end
};

class Movies {
 public:
  static void Register(std::string file, double seconds);
  static bool Has(std::string_view file);
  // Every movie started so far, oldest first; it only grows (readers keep their own mark).
  static const std::vector<std::string>& Played();
  static bool IsPlaying();
  // The movie on screen now, if one is.
  static std::optional<PlayingMovie> Current();
  // Forgets what was played (a test's fresh start); registrations stay.
  static void ClearPlayed();
};

class Handheld {
 public:
  // Starts the movie and returns its length in seconds, which the caller waits out. An unknown
  // file is logged as an error, plays nothing and returns 0.
  static double PlayFullScreenMovie(std::string_view file);
};
