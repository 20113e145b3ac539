// The physics system, run on every fixed step: trigger reports, forced overlaps for the scenario
// runner, and ray casts. A pair is watched when one collider is a trigger and the other (or the
// trigger itself) moves: a character controller or a collider marked dynamic. Static pairs never
// report. Enter comes on the first fixed step of an overlap, Stay on each later one, Exit on the
// first step without it, or at once when either collider is disabled, deactivated or destroyed
// (only the components still active and enabled hear it, and a side hears an Exit only after
// its Enter). The trigger's side hears each report first. Fixed steps follow scaled time, so
// nothing is reported while the game is frozen.
#pragma once

#include <string>
#include <vector>

#include "platform/object/math.h"

class Collider;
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
  // reports follow on the next fixed steps like any overlap. Returns an error when neither
  // collider is a trigger.
  static std::string ForceOverlap(Collider* trigger, Collider* other, ForcedOverlap state);
  // Nearest box or sphere collider hit within maxDistance; character controllers are not hit.
  static bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, RaycastHit& hit,
                      QueryTriggers triggers = QueryTriggers::Collide);
  // Every enabled collider that is not a trigger and is a box: what controllers slide along.
  static std::vector<Collider*> SolidBoxes();
  static bool Touching(const Collider* a, const Collider* b);

  // The fixed-step hook.
  static void Step();
  static void Register(Collider* collider);
  static void Unregister(Collider* collider);
};
