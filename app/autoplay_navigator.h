// How the self-playing player finds its way across a level: a walkable grid built from the
// level's solid boxes (flat, raised or tilted into slopes), shortest ways over it, and the look
// and walk input that follows a way.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/object/math.h"
#include "platform/physics/shape.h"

// A solid box of the level, as world-axis bounds.
struct NavBox {
  Vector3 min;
  Vector3 max;
};

// The walker's capsule as the grid needs it, with what its controller climbs: a ledge up to
// stepHeight, a slope up to slopeLimit degrees.
struct NavBody {
  float radius = 0.4f;
  float stepHeight = 0.3f;
  float height = 1.8f;
  float slopeLimit = 45;
  // Room kept from walls and from the edges of the ground, on top of the radius.
  float clearance = 0.3f;
};

// A round patch the way must keep out of (a creature and the room kept from it).
struct NavDisc {
  Vector3 center;
  float radius = 0;
};

class NavGrid {
 public:
  static constexpr float kCell = 0.5f;

  // The ground of a cell is the top of the solids under it, from the lowest up through those
  // stacked within the body's height of it (a solid higher up is overhead, not ground). A cell
  // is walkable when its ground is no steeper than the slope limit, the body has ground all
  // round it and nothing within its reach rises more than the step height above it. The way
  // goes from cell to cell where the ground rises by at most the step height at a time, so it
  // climbs slopes and stairs but no ledge. `avoided` boxes (goal volumes not due yet) are walls
  // for every height. The grid spans the ground.
  NavGrid(const std::vector<Shape>& solids, const std::vector<NavBox>& avoided, NavBody body);

  // The body can stand here: on ground all round and clear of walls.
  bool Walkable(Vector3 point) const;
  // The height of the ground the grid has at this point's cell; 0 off the grid.
  float GroundAt(Vector3 point) const;
  // Waypoints from `from` to `to`, both ends included, straightened where the way is clear,
  // keeping out of the `shunned` discs. Empty when no way joins them; an end off the walkable
  // cells (or inside a disc) moves to the nearest free one within a few metres.
  std::vector<Vector3> FindPath(Vector3 from, Vector3 to,
                                const std::vector<NavDisc>& shunned = {}) const;
  // Every point of the straight line from `a` to `b` is walkable and outside the discs, and
  // the ground along it never rises by more than the step height at a time.
  bool ClearLine(Vector3 a, Vector3 b, const std::vector<NavDisc>& shunned = {}) const;

 private:
  struct Surface {
    bool found = false;
    float height = 0;
    float upness = 1;  // the up component of the ground's normal
  };
  int Index(int x, int z) const { return z * width_ + x; }
  bool InGrid(int x, int z) const { return x >= 0 && z >= 0 && x < width_ && z < depth_; }
  bool Open(int x, int z) const { return InGrid(x, z) && open_[Index(x, z)]; }
  int CellOf(float coordinate, float origin) const;
  Vector3 Center(int x, int z) const;
  // The ground at a point, from the solids whose footprint may cover it.
  Surface SurfaceAt(float x, float z) const;
  // The body walks from `a` to `b` in a straight line without meeting a rise above its step.
  bool Climbable(Vector3 a, Vector3 b) const;
  // The walkable cell outside every disc nearest to `point` within `reach` metres, or -1.
  int NearestOpen(Vector3 point, float reach, const std::vector<NavDisc>& shunned) const;

  NavBody body_;
  float originX_ = 0;
  float originZ_ = 0;
  int width_ = 0;
  int depth_ = 0;
  struct Solid {
    Shape shape;
    Bounds bounds;
    bool square = true;  // square to the world's axes: its bounds are all of it
  };
  std::vector<Solid> solids_;
  std::vector<std::vector<int>> near_;  // per cell: the solids whose footprint comes near it
  std::vector<uint8_t> open_;
  std::vector<float> height_;  // the ground of each cell
  std::vector<float> cost_;    // extra cost of a cell next to a wall or an edge
  // Per cell, a bit for each move out of it a way may take: into an open cell that the body
  // can climb to, and diagonally only between two open ones.
  std::vector<uint8_t> moves_;
  // The search's own lists, kept from one search to the next: a cell's entries count only when
  // its stamp is the search's, so a search costs what it visits, not the whole grid.
  mutable std::vector<float> reached_;
  mutable std::vector<int> cameFrom_;
  mutable std::vector<uint32_t> stamp_;
  mutable uint32_t search_ = 0;
  mutable std::vector<std::pair<float, int>> frontier_;
};

struct SteerInput {
  float turnDegrees = 0;  // positive turns right (from +z towards +x)
  float forward = 0;      // the walk axis, -1 to 1
  float sideways = 0;     // the strafe axis, -1 (left) to 1 (right)
};

// Walks straight at `target` at full input, sideways as much as it takes, and turns toward it
// by at most `maxTurnDegrees`, as a player with a stick and a mouse would.
SteerInput Steer(Vector3 position, Vector3 forward, Vector3 target, float maxTurnDegrees);
