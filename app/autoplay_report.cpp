/*
 * Compares the game with what the last look saw and prints a line for each notable difference.
 * `Observe` drives it once per look: the last values sit in `seen_` under string keys, the advert
 * counters in `shown_`, and the first sighting of a value sets the baseline without counting as a
 * change. A value that changes and returns between two looks goes unnoticed. Totals gather in
 * `tally_`, which callers can also fill through `tally()`, and `PrintSummary` prints them.
 */
#include "app/autoplay_report.h"

#include <fmt/format.h>

#include <cmath>

#include "ads/ads_status.h"
#include "content/levels_table.h"
#include "core/game_constants.h"
#include "core/game_manager.h"
#include "core/pref_catalogue.h"
#include "frontend/selected_character_traits.h"
#include "gameplay/gameplay_handler.h"
#include "gameplay/level_manager.h"
#include "gameplay/mission_steps.h"
#include "platform/packages/first_person/fps_player.h"
#include "platform/prefs/prefs.h"
#include "platform/reflect/codec.h"
#include "platform/scene/world.h"
#include "platform/sdk/sdk_hub.h"
#include "platform/time/time.h"

namespace {
// The index counts from 0, while the printed level numbers count from 1.
std::string LevelTitle(int index) {
  const auto& levels = LevelDesigns();
  if (index < 0 || index >= static_cast<int>(levels.size())) return "?";
  return levels[index].title;
}

// Without the traits object the count is 0, so the loop over characters does nothing.
int CharacterCount() {
  SelectedCharacterTraits* traits = SelectedCharacterTraits::CharacterTraits.get();
  return traits ? static_cast<int>(traits->_CharacterAttributes.size()) : 0;
}
}  // namespace

void AutoplayReport::Say(const std::string& line) {
  out_ << fmt::format("{:9.2f}  {}\n", Time::unscaledTime, line);
}

// Prints `line` (with {} for the value and {1} for the one before) when `value` differs from
// the last one seen under `key`; the first sighting only records it.
void AutoplayReport::Track(const std::string& key, int value, const std::string& line) {
  // `try_emplace` leaves an existing entry alone, so `it->second` still holds the earlier value
  // when `fresh` is false.
  auto [it, fresh] = seen_.try_emplace(key, value);
  if (fresh || it->second == value) return;
  const int before = it->second;
  it->second = value;
  if (!line.empty()) Say(fmt::format(fmt::runtime(line), value, before));
}

void AutoplayReport::Observe() {
  tally_.frames = Time::frameCount;
  tally_.virtualSeconds = Time::unscaledTime;

  Track("scene", SceneManager::GetActiveSceneIndex(), "scene {}");
  if (GameManager* manager = GameManager::gameManager.get()) {
    const auto state = static_cast<int>(manager->CurrentState);
    // The line carries the state's name and no placeholder; fmt lets the unused values pass.
    Track("state", state, "state " + std::string(EnumName(manager->CurrentState)));
  }

  ObserveLevel();

  const int coins = PlayerPrefs::GetInt(std::string(PrefKeys::TotalCoinsEarned), 0);
  tally_.coins = coins;
  // `contains` has to come first: `seen_[...]` would create the entry as 0 and make the first look
  // report a change. Going from 150 to 120 prints "coins 120 (-30)".
  if (seen_.contains("coins") && seen_["coins"] != coins)
    Say(fmt::format("coins {} ({:+})", coins, coins - seen_["coins"]));
  seen_["coins"] = coins;

  const int unlocked = PlayerPrefs::GetInt(GameConstants::LevelsUnlockedPrefs, 1);
  // Only a rise is told, but a fall is recorded too, so a later rise is told again.
  if (seen_.contains("unlocked") && unlocked > seen_["unlocked"])
    Say(fmt::format("levels unlocked: {}", unlocked));
  seen_["unlocked"] = unlocked;

  for (int i = 0; i < CharacterCount(); ++i) {
    const std::string key = PrefKeys::UnlockedCharacterKey(i);
    const int owned = PlayerPrefs::GetInt(key, 0);
    if (seen_.contains(key) && owned == 1 && seen_[key] != 1)
      Say(fmt::format("character {} unlocked", i));
    seen_[key] = owned;
  }

  ObserveAds();
}

void AutoplayReport::ObserveLevel() {
  GameplayHandler* gameplay = MissionSteps::Gameplay();
  LevelManager* level = gameplay ? gameplay->CurrentSpawnedLevel() : nullptr;
  if (level && level_ != level) {
    level_ = level;
    const int stage = PlayerPrefs::GetInt(LevelManager::MissionPrefs, 0);
    // Taking the stage as seen keeps a level that starts midway from reporting that stage as
    // reached.
    seen_["stage"] = stage;
    Say(fmt::format("level {} \"{}\" spawned at stage {}", GameConstants::CurrentLevel + 1,
                    LevelTitle(GameConstants::CurrentLevel), stage));
  } else if (level) {
    // Only a stage reached is news: completion sets the stored stage back to the camp.
    const int stage = PlayerPrefs::GetInt(LevelManager::MissionPrefs, 0);
    if (stage > seen_["stage"])
      Say(fmt::format("level {} stage {} reached", GameConstants::CurrentLevel + 1, stage));
    seen_["stage"] = stage;
  }

  // The complete screen stays up a moment after its Next, so its opening marks a completion.
  const int complete =
      gameplay && gameplay->LevelCompleteMenu && gameplay->LevelCompleteMenu->activeInHierarchy();
  // Counts the step from closed to open, so a screen that stays up for many frames counts once.
  if (seen_.contains("complete") && complete && !seen_["complete"]) {
    ++tally_.levelsCompleted;
    Say(fmt::format("level {} completed", GameConstants::CurrentLevel + 1));
  }
  seen_["complete"] = complete;

  FPSPlayer* player = FPSPlayer::player.get();
  // Rounded up, so a player with 0.4 health left shows as 1 and not as 0, which the hurt line
  // leaves to the death line.
  const int health = player ? static_cast<int>(std::ceil(player->health)) : 0;
  if (player && seen_.contains("health") && health < seen_["health"] && health > 0)
    Say(fmt::format("the player was hurt: health {}", health));
  // Recorded as 0 without a player, so the next one's full health reads as a rise and not a wound.
  seen_["health"] = health;
  const int dead = player && player->isDead() ? 1 : 0;
  if (seen_.contains("dead") && dead && !seen_["dead"]) {
    ++tally_.deaths;
    Say("the player died");
  }
  seen_["dead"] = dead;
}

void AutoplayReport::ObserveAds() {
  size_t i = 0;
  for (AdNetwork network : AdsStatus::kNetworks) {
    for (AdFormat format : AdsStatus::kFormats) {
      const uint64_t shown = SdkHub::Shown(network, format);
      // `i` numbers the pairs in loop order, so both loops must keep their order between looks. On
      // the first look the present counter is stored, and adverts shown before it are not counted.
      if (i >= shown_.size()) shown_.push_back(shown);
      // One line per advert: a counter going from 2 to 4 prints two.
      for (uint64_t n = shown_[i]; n < shown; ++n) {
        ++tally_.adsShown;
        Say(fmt::format("ad shown: {} {}", NameOf(network), NameOf(format)));
      }
      shown_[i++] = shown;
    }
  }
}

void AutoplayReport::PrintSummary() {
  const AutoplayTally& t = tally_;
  out_ << fmt::format(
      "autoplay summary: {} of {} levels completed, {} pause(s), {} death(s), {} rewarded "
      "video(s), {} character(s) bought, {} coins, {} ads shown, {:.2f} virtual seconds, {} "
      "frames\n",
      t.levelsCompleted, t.levelsWanted, t.pauses, t.deaths, t.rewardedVideos, t.charactersBought,
      t.coins, t.adsShown, t.virtualSeconds, t.frames);
}
