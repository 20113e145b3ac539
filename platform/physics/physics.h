// The physics system, run on every fixed step: trigger reports, forced overlaps for the scenario
// runner, and ray casts. A pair is watched when one collider is a trigger and the other (or the
// trigger itself) moves: a character controller or a collider marked dynamic. Static pairs never
// report. Enter comes on the first fixed step of an overlap, Stay on each later one, Exit on the
// first step without it, or at once when either collider is disabled, deactivated or destroyed
// (only the components still active and enabled hear it, and a side hears an Exit only after
// its Enter). The trigger's side hears each report first. Fixed steps follow scaled time, so
// nothing is reported while the game is frozen.
// A fixed step costs O(n + pairs whose bounds meet): the movers and triggers are filed under the
// cells of a uniform grid their bounds cover, sorted by cell and walked once, so only colliders
// sharing a cell are tested. A static solid collider can only be watched with a moving trigger,
// so while there is none it costs a glance per step.
#pragma once

#include <string>
#include <vector>

#include "platform/object/math.h"
#include "platform/physics/shape.h"
#include "platform/status/status.h"

class Collider;
class GameObject;
class Transform;

struct RaycastHit {
  Collider* collider = nullptr;
  Vector3 point;
  Vector3 normal;
  float distance = 0;
  Transform* transform() const;
};

enum class QueryTriggers { Collide, Ignore };
enum class ForcedOverlap { Inside, Released };

class Physics {
 public:
  // Makes the pair count as overlapping (Inside) until Released, whatever their shapes say. The
  // reports follow on the next fixed steps like any overlap. Fails, changing nothing, when a
  // collider is missing or neither is a trigger.
  static Status ForceOverlap(Collider* trigger, Collider* other, ForcedOverlap state);
  // Nearest box or sphere collider hit within maxDistance; character controllers are not hit.
  // Colliders are where they were at the start of the frame or fixed step (as for triggers), and
  // a cast tests only those in the grid cells its segment crosses on the way to the nearest hit.
  static bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, RaycastHit& hit,
                      QueryTriggers triggers = QueryTriggers::Collide);
  // Every enabled collider that is not a trigger and is a box, except those of `except`, whose
  // bounds meet `region`: what a controller slides along. Fills `out` (cleared first), so a
  // caller that keeps its list allocates nothing once it has grown.
  static void SolidBoxesNear(const Bounds& region, const GameObject* except,
                             std::vector<Collider*>& out);
  static bool Touching(const Collider* a, const Collider* b);
  // The collider's world shape and bounds as of the frame or fixed step (a collider moved by
  // game code is seen at its new place from the next frame or step on). They are worked out at
  // most once per frame and per step, and a box is worked out again only once its transform,
  // an ancestor's, or its own centre or size has changed.
  static const Shape& CachedShape(Collider* collider);
  static const Bounds& CachedBounds(Collider* collider);

  // The fixed-step hook.
  static void Step();
  static void Register(Collider* collider);
  static void Unregister(Collider* collider);
  // A collider being destroyed: a reaction to one of its Exits may destroy it after it left the
  // registry, and its Exits still waiting then go out at once.
  static void Destroying(Collider* collider);
  // Takes in a registered collider's new trigger or dynamic flag.
  static void Restate(Collider* collider);
};
