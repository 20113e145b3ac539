/*
 * Each frame `Drive` turns the state of the level into key and axis values: it starts afresh for a
 * new level or stage, looks up the creature, settles the beam, then heads for the stage's goal or
 * the river. `WalkTo` brings the grid up to date through `Rebuild`, lets `Flee` take the frame
 * when the creature is close, and otherwise follows waypoints found over `grid_`. Setting
 * `replan_` is how a step throws the way out, and only the planning in `WalkTo` clears it.
 * `creature_` and the grid must be fresh before `Flee` or the planning reads them.
 */
#include "app/autoplay_pilot.h"

#include <cmath>
#include <numbers>

#include "gameplay/creature_hazard.h"
#include "gameplay/dark_stretch.h"
#include "gameplay/equipment.h"
#include "gameplay/kill_volume.h"
#include "gameplay/level_manager.h"
#include "platform/input/input.h"
#include "platform/packages/first_person/fps_player.h"
#include "platform/packages/first_person/fps_walker.h"
#include "platform/packages/first_person/weapon_behavior.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/prefs/prefs.h"
#include "platform/time/time.h"

namespace {
// The cap holds per frame, so the turning speed follows the frame rate: 360 degrees a second at 60
// frames a second.
constexpr float kMaxTurnPerFrame = 6;   // degrees
constexpr float kWaypointReach = 0.6f;  // metres
constexpr uint64_t kSolidsCheckFrames = 6;
constexpr float kTargetMoved = 1;  // metres before the way is planned again
constexpr double kNoWayRetrySeconds = 1;
constexpr double kProgressSeconds = 2;
// Less than this gained in kProgressSeconds counts as being stuck.
constexpr float kProgressMetres = 0.7f;
// The creature bites within 1.5 m: ways keep this far from it, the player runs when it comes
// closer while walking, and sooner while standing in a goal.
constexpr float kCreatureBerth = 3.5f;
// A way is kept until the creature has moved this far from where it stood at planning, so the room
// it leaves can shrink from 3.5 m to 2.5 m, the range at which a walking player starts to run.
constexpr float kCreatureMoved = 1;
constexpr float kFleeWhileWalking = 2.5f;
constexpr float kFleeWhileWaiting = 9;
constexpr float kFleeStride = 3;
constexpr int kFleeDirections = 16;
// The direction run in last stays unless another beats it clearly: a score of 9.1 holds against a
// best of 10, 8.9 does not.
constexpr float kFleeKeep = 0.9f;
constexpr float kFleeLookAhead = 8;
constexpr float kFleeProbe = 0.5f;
// A full 8 m of open ground is worth 2.4 m of distance from the creature.
constexpr float kFleeOpenWeight = 0.3f;
// The river's near bank: how far before its edge the player stops, and which stretches beside
// the bridge it tries, nearest first.
constexpr float kBrinkBack = 1.2f;
constexpr float kBrinkOffsets[] = {8, -8, 12, -12, 4, -4};
// The beam goes on this far before a stretch that needs it, and off again once past it.
constexpr float kLightAhead = 3;

// Distances leave out height, so an object's origin above or below the player's feet does not keep
// a target from counting as reached.
Vector3 Flat(Vector3 v) {
  return {v.x, 0, v.z};
}

float FlatDistance(Vector3 a, Vector3 b) {
  return Flat(a - b).Magnitude();
}

// The first trigger on the object itself; its children are not searched. A disabled one is
// returned too, so a caller that cares must ask `enabled()`.
Collider* VolumeOf(const GameObject& object) {
  for (const auto& component : object.components())
    if (auto* collider = dynamic_cast<Collider*>(component.get());
        collider && collider->isTrigger())
      return collider;
  return nullptr;
}

// A tilted volume yields the larger upright box around it, so an avoided area can be wider than
// the volume itself.
NavBox BoundsOf(const Collider& collider) {
  Shape shape = collider.WorldShape();
  return {shape.BoundsMin(), shape.BoundsMax()};
}

std::vector<Shape> SolidsOf(const LevelManager& level) {
  std::vector<Shape> solids;
  for (BoxCollider* box : level.gameObject()->GetComponentsInChildren<BoxCollider>())
    if (box->enabled() && !box->isTrigger()) solids.push_back(box->WorldShape());
  return solids;
}

// A cheap fingerprint to notice change by. The weights differ so that shifts do not cancel out: a
// box moved 1 m along x adds 1.3 + 2.9 = 4.2, along z 1.7 + 3.1 = 4.8. Unchanged boxes in the same
// order give exactly the same sum, which lets `Rebuild` compare with ==.
double Signature(const std::vector<NavBox>& boxes) {
  double sum = static_cast<double>(boxes.size());
  for (const NavBox& box : boxes)
    sum += 1.3 * box.min.x + 1.7 * box.min.z + 2.9 * box.max.x + 3.1 * box.max.z + box.max.y;
  return sum;
}

double Signature(const std::vector<Shape>& shapes) {
  std::vector<NavBox> boxes;
  boxes.reserve(shapes.size());
  for (const Shape& shape : shapes) boxes.push_back({shape.BoundsMin(), shape.BoundsMax()});
  return Signature(boxes);
}

// Without a walker or controller the defaults of `NavBody` stand; `clearance` keeps its default in
// either case.
NavBody BodyOf(const FPSPlayer& player) {
  NavBody body;
  if (FPSWalker* walker = player.walker.get())
    if (CharacterController* controller = walker->controller.get()) {
      body.radius = controller->radius;
      body.stepHeight = controller->stepOffset;
      body.height = controller->height;
      body.slopeLimit = controller->slopeLimit;
    }
  return body;
}

std::vector<NavBox> WaterOf(const LevelManager& level) {
  std::vector<NavBox> water;
  for (KillVolume* hazard : level.gameObject()->GetComponentsInChildren<KillVolume>())
    if (Collider* volume = VolumeOf(*hazard->gameObject())) {
      NavBox box = BoundsOf(*volume);
      // An avoided box is a wall at every height, so a volume whose top is at or below 0 would
      // also close whatever crosses over it.
      if (box.max.y > 0) water.push_back(box);
    }
  return water;
}

// Each goal sits in the group of its stage: Mission1 holds the camp, Mission5 the finish.
std::string GoalPath(int stage) {
  // Stage 0 gives "Mission1/CampTrigger". The stage must be a valid index into the names; callers
  // check or loop within that range.
  return "Mission" + std::to_string(stage + 1) + "/" + AutoplayPilot::GoalNames()[stage];
}

Collider* BodyColliderOf(const FPSPlayer& player) {
  FPSWalker* walker = player.walker.get();
  return walker ? walker->controller.get() : nullptr;
}
}  // namespace

const std::vector<std::string>& AutoplayPilot::GoalNames() {
  // The index is the stored stage number, so the order matters, and `FindChild` looks the objects
  // up by exactly these spellings.
  static const std::vector<std::string> names = {"CampTrigger", "TowerMissionTrigger",
                                                 "TowerLightTigger", "BridgeMissionTrigger",
                                                 "GameCompleteTrigger"};
  return names;
}

// Being static, it touches only the shared input: the way, the stage and the rest of the pilot's
// state wait for the next `Drive`.
void AutoplayPilot::Release() {
  Input::SetAxis("Mouse X", 0);
  Input::SetAxis("Mouse Y", 0);
  Input::SetAxis("Vertical", 0);
  Input::SetAxis("Horizontal", 0);
  Input::SetKey(KeyCode::LeftShift, false);
  Input::SetKey(KeyCode::Space, false);
  Input::SetKey(KeyCode::F, false);
}

// Pressing and letting go take two calls, and `lightOn` is compared again only in a later one, so
// a press that changed nothing is simply repeated.
void AutoplayPilot::SwitchLight(LevelManager& level, FPSPlayer& player) {
  // A press lasts one frame: the key goes up again before the next one.
  if (lightKeyDown_) {
    Input::SetKey(KeyCode::F, false);
    lightKeyDown_ = false;
    return;
  }
  WeaponBehavior* beam = Equipment::FlashLightWeapon();
  if (!beam) return;
  // The battery is saved for the stretches too dark to cross without the beam.
  const Vector3 here = player.transform().position();
  const Vector3 ahead = here + Flat(player.transform().forward()) * kLightAhead;
  bool wanted = false;
  for (DarkStretch* dark : level.gameObject()->GetComponentsInChildren<DarkStretch>())
    if (dark->need == DarkNeed::Flashlight && (dark->Contains(here) || dark->Contains(ahead)))
      wanted = true;
  // The same key is pressed for on and off, so it may go down only when the beam differs from what
  // is wanted.
  if (beam->lightOn == wanted) return;
  Input::SetKey(KeyCode::F, true);
  lightKeyDown_ = true;
}

void AutoplayPilot::Drive(LevelManager& level, FPSPlayer& player, Errand errand) {
  // Grid, way and progress watch belong to one level; kept for another, they would steer over
  // ground that is not there.
  if (level_ != &level) {
    *this = AutoplayPilot{};
    // Must follow the reset, which clears it; otherwise each frame would start over.
    level_ = &level;
  }
  // Ends a jump that `WalkTo` began in the frame before.
  Input::SetKey(KeyCode::Space, false);
  const int stage = PlayerPrefs::GetInt(LevelManager::MissionPrefs, 0);
  // If `entered_` outlived its stage, the pilot would stand waiting instead of walking to the new
  // goal.
  if (stage != stage_) {
    stage_ = stage;
    entered_ = false;
    atBrink_ = false;
    replan_ = true;
  }
  if (player.isDead()) {
    Release();
    doing_ = "lying dead";
    return;
  }
  creature_ = CreatureOf(level);
  SwitchLight(level, player);
  if (errand == Errand::River) return DriveRiver(level, player);

  const auto& names = GoalNames();
  // The stored stage can lie outside the names, such as 5 with five of them, and must not index
  // the list then.
  GameObject* goal = stage >= 0 && stage < static_cast<int>(names.size())
                         ? level.gameObject()->FindChild(GoalPath(stage))
                         : nullptr;
  if (!goal) {
    Release();
    doing_ = "waiting for stage " + std::to_string(stage) + " to have a goal";
    return;
  }
  Collider* volume = VolumeOf(*goal);
  Collider* body = BodyColliderOf(player);
  // Stays set until the stage or level changes, so the pilot goes on waiting even after running
  // out of the volume.
  if (!entered_ && volume && body && Physics::Touching(volume, body)) entered_ = true;
  if (entered_) {
    doing_ = "waiting in " + names[stage] + " for the stage to end";
    // `WalkTo` is not called while waiting, so the grid that `Flee` probes is kept current here.
    Rebuild(level, GoalsExcept(level, stage), BodyOf(player));
    if (!Flee(player, kFleeWhileWaiting)) Release();
    return;
  }
  doing_ = "walking to " + names[stage];
  WalkTo({goal->transform.position(), GoalsExcept(level, stage)}, player);
}

// Stage -1 matches no goal, so the river errand avoids them all. Goals that are inactive or
// disabled are left open; once switched on they change the signature and the grid is built again.
std::vector<NavBox> AutoplayPilot::GoalsExcept(LevelManager& level, int stage) const {
  // Deep water on the ground is no place to walk; the river lies below the banks already.
  std::vector<NavBox> avoided = WaterOf(level);
  const auto& names = GoalNames();
  for (int i = 0; i < static_cast<int>(names.size()); ++i) {
    if (i == stage) continue;
    GameObject* goal = level.gameObject()->FindChild(GoalPath(i));
    Collider* volume = goal && goal->activeInHierarchy() ? VolumeOf(*goal) : nullptr;
    if (volume && volume->enabled()) avoided.push_back(BoundsOf(*volume));
  }
  return avoided;
}

std::optional<AutoplayPilot::Creature> AutoplayPilot::CreatureOf(LevelManager& level) const {
  GameObject* creature = level.Drumlock.get();
  if (!creature || !creature->activeInHierarchy()) return std::nullopt;
  auto* hazard = creature->GetComponent<CreatureHazard>();
  // A creature without a hazard component is still kept clear of, but never run from.
  return Creature{creature->transform.position(), hazard && hazard->hunting()};
}

// True means the input for this frame is already set, and the caller must not overwrite it.
bool AutoplayPilot::Flee(FPSPlayer& player, float range) {
  const Vector3 position = player.transform().position();
  if (!creature_ || !creature_->hunting || !grid_ ||
      FlatDistance(position, creature_->position) > range)
    return false;
  // Each direction is scored by how far from the creature its stride ends and how much open
  // ground lies beyond, so a corner scores low before the player is in it; the last choice
  // stays while it is nearly as good, so the player does not dither between two.
  auto directionOf = [](int index) {
    // Index 0 points along +z and 4 along +x, 22.5 degrees apart from one to the next.
    const float angle = 2 * std::numbers::pi_v<float> * index / kFleeDirections;
    return Vector3{std::sin(angle), 0, std::cos(angle)};
  };
  std::optional<int> best;
  float bestScore = 0;
  float keptScore = -1;
  for (int i = 0; i < kFleeDirections; ++i) {
    const Vector3 direction = directionOf(i);
    float open = 0;
    // Looks one probe ahead of the ground already found open: blocked at 2 m, `open` ends at 1.5.
    while (open < kFleeLookAhead && grid_->Walkable(position + direction * (open + kFleeProbe)))
      open += kFleeProbe;
    if (open < kFleeProbe * 2) continue;
    const Vector3 spot = position + direction * std::min(open, kFleeStride);
    // Open ground can outweigh distance: 6 m away with 8 m open scores 8.4, while 7 m away with 1
    // m open scores 7.3.
    const float score = FlatDistance(spot, creature_->position) + kFleeOpenWeight * open;
    if (i == fleeDirection_) keptScore = score;
    if (!best || score > bestScore) best = i, bestScore = score;
  }
  // A last direction that is blocked now, or none at all, leaves `keptScore` at -1, which cannot
  // pass this test.
  if (keptScore >= kFleeKeep * bestScore) best = fleeDirection_;
  fleeDirection_ = best.value_or(-1);
  // With no direction open, the player runs directly away from the creature, whatever the grid
  // says.
  const Vector3 away =
      best ? directionOf(*best) : Flat(position - creature_->position).Normalized();
  WalkStraight(position + away * kFleeStride, player);
  doing_ += " (running from the creature)";
  // Running leaves the way, so it has to be found again from wherever the flight ends.
  replan_ = true;
  return true;
}

void AutoplayPilot::Rebuild(LevelManager& level, const std::vector<NavBox>& avoided,
                            const NavBody& body) {
  // Solids move seldom (a bridge lowering, a stage's group switched on), so walking the level
  // for them every few frames notices a change soon enough; what to avoid changes with the
  // stage and is looked at every frame.
  const double avoidedSignature = Signature(avoided);
  // A change in `avoided` gets past this at once, a change in the solids after at most six frames.
  // `body` is not compared: it counts only when the grid is built for another reason.
  if (grid_ && avoidedSignature == avoidedSignature_ &&
      Time::frameCount - solidsCheckedFrame_ < kSolidsCheckFrames)
    return;
  solidsCheckedFrame_ = Time::frameCount;
  std::vector<Shape> solids = SolidsOf(level);
  const double solidsSignature = Signature(solids);
  if (grid_ && solidsSignature == solidsSignature_ && avoidedSignature == avoidedSignature_) return;
  grid_.emplace(solids, avoided, body);
  solidsSignature_ = solidsSignature;
  avoidedSignature_ = avoidedSignature;
  // The old way was found over the old grid and may now lead through a wall.
  replan_ = true;
}

void AutoplayPilot::WalkTo(const Walk& walk, FPSPlayer& player) {
  Rebuild(*level_.get(), walk.avoided, BodyOf(player));
  const Vector3 position = player.transform().position();
  if (Flee(player, kFleeWhileWalking)) return;
  // A new plan is also due when the creature appears or moves, but not when it leaves: the detour
  // around it stays good.
  if (!replan_ && FlatDistance(walk.target, wayTarget_) > kTargetMoved) replan_ = true;
  if (!replan_ && creature_ &&
      (!plannedCreature_ || FlatDistance(*plannedCreature_, creature_->position) > kCreatureMoved))
    replan_ = true;
  if (replan_) {
    std::vector<NavDisc> shunned;
    if (creature_) shunned.push_back({creature_->position, kCreatureBerth});
    plannedCreature_ = creature_ ? std::optional<Vector3>(creature_->position) : std::nullopt;
    way_ = grid_->FindPath(position, walk.target, shunned);
    next_ = 0;
    wayTarget_ = walk.target;
    replan_ = false;
    // Each plan restarts the progress watch, which also times the retry when no way was found.
    lastSpot_ = position;
    lastSpotTime_ = Time::time;
  }
  if (way_.empty()) {
    Release();
    doing_ += " (no way there yet)";
    if (Time::time - lastSpotTime_ >= kNoWayRetrySeconds) replan_ = true;
    return;
  }
  while (next_ < way_.size() && FlatDistance(position, way_[next_]) < kWaypointReach) ++next_;
  // Past the last waypoint it steers at the target itself, since `FindPath` may have ended the way
  // at a free cell nearby.
  WalkStraight(next_ < way_.size() ? way_[next_] : walk.target, player);

  // Caught on something: look for the way again from here, with a jump.
  if (Time::time - lastSpotTime_ >= kProgressSeconds) {
    if (FlatDistance(position, lastSpot_) < kProgressMetres) {
      replan_ = true;
      Input::SetKey(KeyCode::Space, true);
    }
    lastSpot_ = position;
    lastSpotTime_ = Time::time;
  }
}

void AutoplayPilot::WalkStraight(Vector3 target, FPSPlayer& player) {
  FPSWalker* walker = player.walker.get();
  // 6 degrees at a look speed of 2 become an axis value of 3; a missing or non-positive speed
  // divides by 1.
  const float lookSpeed = walker && walker->lookSpeed > 0 ? walker->lookSpeed : 1;
  const SteerInput steer =
      Steer(player.transform().position(), player.transform().forward(), target, kMaxTurnPerFrame);
  Input::SetAxis("Mouse X", steer.turnDegrees / lookSpeed);
  Input::SetAxis("Mouse Y", 0);
  Input::SetAxis("Horizontal", steer.sideways);
  Input::SetAxis("Vertical", steer.forward);
  Input::SetKey(KeyCode::LeftShift, true);
}

void AutoplayPilot::DriveRiver(LevelManager& level, FPSPlayer& player) {
  GameObject* river = level.gameObject()->FindChild("River");
  Collider* volume = river ? VolumeOf(*river) : nullptr;
  if (!volume) {
    Release();
    doing_ = "looking for the river";
    return;
  }
  const NavBox water = BoundsOf(*volume);
  GameObject* bridge = level.gameObject()->FindChild("Mission4/Bridge");
  const float bridgeX = bridge ? bridge->transform.position().x : (water.min.x + water.max.x) / 2;
  std::vector<NavBox> avoided = GoalsExcept(level, -1);
  // The bank is looked for on the grid, so this must come first.
  Rebuild(level, avoided, BodyOf(player));

  std::optional<Vector3> brink;
  // The first walkable spot wins, in the order listed: 8 m to either side of the bridge, then 12,
  // and 4 only when those fail.
  for (float offset : kBrinkOffsets) {
    Vector3 spot{bridgeX + offset, 0, water.min.z - kBrinkBack};
    if (grid_->Walkable(spot)) {
      brink = spot;
      break;
    }
  }
  if (!brink) {
    Release();
    doing_ = "looking for a bank by the river";
    return;
  }
  // Stays set, or the player would be sent back to the bank on leaving its reach towards the
  // water.
  if (!atBrink_ && FlatDistance(player.transform().position(), *brink) < kWaypointReach)
    atBrink_ = true;
  if (!atBrink_) {
    doing_ = "walking to the river bank";
    return WalkTo({*brink, avoided}, player);
  }
  doing_ = "walking into the river";
  // Steers without a way, because the grid would not lead off the edge; keeping the brink's x goes
  // in beside the bridge.
  WalkStraight({brink->x, 0, (water.min.z + water.max.z) / 2}, player);
}
