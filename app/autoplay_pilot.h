// Walks the player through the spawned level on the real input path: looks toward the next
// goal volume along a way found over the level's boxes, walks there and waits out the stage,
// with the flashlight's beam on only where the dark needs it.
// It can also walk the player off the bank into the river, for the run's one death.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/autoplay_navigator.h"
#include "platform/object/ref.h"

class FPSPlayer;
class GameObject;
class LevelManager;

enum class Errand { Goals, River };

class AutoplayPilot {
 public:
  // The goal volumes by object name, in the order the stages reach them.
  static const std::vector<std::string>& GoalNames();

  // Sets this frame's look and walk input toward what `errand` asks of the current stage.
  void Drive(LevelManager& level, FPSPlayer& player, Errand errand);
  // Lets go of every key and axis the pilot uses.
  static void Release();

  // What the pilot is after now, for a failure message.
  std::string Doing() const { return doing_; }

 private:
  struct Walk {
    Vector3 target;
    std::vector<NavBox> avoided;
  };
  // Where the level's creature is, while it is out.
  struct Creature {
    Vector3 position;
    bool hunting = false;
  };
  std::optional<Creature> CreatureOf(LevelManager& level) const;
  // Runs from the creature when it hunts within `range` metres; false when there is no need.
  bool Flee(FPSPlayer& player, float range);
  void WalkTo(const Walk& walk, FPSPlayer& player);
  void WalkStraight(Vector3 target, FPSPlayer& player);
  void Rebuild(LevelManager& level, const std::vector<NavBox>& avoided, const NavBody& body);
  void DriveRiver(LevelManager& level, FPSPlayer& player);
  // Has the flashlight's beam on exactly where a dark stretch needs it.
  void SwitchLight(LevelManager& level, FPSPlayer& player);
  std::vector<NavBox> GoalsExcept(LevelManager& level, int stage) const;

  Ref<LevelManager> level_;
  int stage_ = -1;
  bool entered_ = false;
  std::optional<NavGrid> grid_;
  double solidsSignature_ = 0;
  double avoidedSignature_ = 0;
  uint64_t solidsCheckedFrame_ = 0;  // when the level was last walked for its solids
  std::vector<Vector3> way_;
  size_t next_ = 0;
  Vector3 wayTarget_;
  std::optional<Creature> creature_;
  std::optional<Vector3> plannedCreature_;  // where the creature stood when the way was planned
  bool replan_ = true;
  // Progress watch: where the player stood when it was last checked, and when.
  Vector3 lastSpot_;
  double lastSpotTime_ = 0;
  bool atBrink_ = false;
  int fleeDirection_ = -1;
  bool lightKeyDown_ = false;
  std::string doing_;
};
