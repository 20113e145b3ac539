// What the self-playing run tells: one line per notable event (game state, scene, level and
// stage, coins, unlocks, adverts shown, the player's death, the player's own actions), each
// stamped with the virtual time, and the closing summary.
#pragma once

#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "platform/object/ref.h"

class LevelManager;

struct AutoplayTally {
  int levelsWanted = 0;
  int levelsCompleted = 0;
  int pauses = 0;
  int deaths = 0;
  int rewardedVideos = 0;
  int charactersBought = 0;
  int coins = 0;
  uint64_t adsShown = 0;
  uint64_t frames = 0;
  double virtualSeconds = 0;
};

class AutoplayReport {
 public:
  explicit AutoplayReport(std::ostream& out) : out_(out) {}

  // Looks at the game after a frame and prints what changed since the last look.
  void Observe();
  // A line about something the player did.
  void Say(const std::string& line);

  AutoplayTally& tally() { return tally_; }
  void PrintSummary();

 private:
  void Track(const std::string& key, int value, const std::string& line);
  void ObserveLevel();
  void ObserveAds();

  std::ostream& out_;
  AutoplayTally tally_;
  std::map<std::string, int> seen_;
  Ref<LevelManager> level_;
  std::vector<uint64_t> shown_;
};
