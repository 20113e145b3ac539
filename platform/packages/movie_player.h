// The full-screen movie player. Headless, a movie "plays" for its registered length on unscaled
// time, and every movie played is recorded for the scenario runner.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class Movies {
 public:
  static void Register(std::string file, double seconds);
  static bool Has(std::string_view file);
  // Every movie started so far, oldest first; it only grows (readers keep their own mark).
  static const std::vector<std::string>& Played();
  static bool IsPlaying();
  // Forgets what was played (a test's fresh start); registrations stay.
  static void ClearPlayed();
};

class Handheld {
 public:
  // Starts the movie and returns its length in seconds, which the caller waits out. An unknown
  // file is logged as an error, plays nothing and returns 0.
  static double PlayFullScreenMovie(std::string_view file);
};
