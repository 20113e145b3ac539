#include "app/autoplay_navigator.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <utility>

namespace {
constexpr float kLowestGround = -0.5f;
// Grids larger than this many cells a side are cut down: no level comes near it.
constexpr int kMaxCellsPerSide = 1000;
constexpr float kNearWallCost = 3;
constexpr float kStartReach = 4;
constexpr float kGoalReach = 4;
constexpr float kLineStep = 0.2f;
// How finely a rise between two cells is looked at to tell a slope from a ledge.
constexpr float kClimbStep = 0.1f;
constexpr float kDiagonal = std::numbers::sqrt2_v<float>;
// The eight moves to a neighbouring cell, in the order a search tries them, and their lengths.
constexpr int kMoves = 8;
constexpr int kMoveX[kMoves] = {-1, 0, 1, -1, 1, -1, 0, 1};
constexpr int kMoveZ[kMoves] = {-1, -1, -1, 0, 0, 1, 1, 1};
constexpr float kStraight = NavGrid::kCell, kSlant = kDiagonal * NavGrid::kCell;
constexpr float kMoveLength[kMoves] = {kSlant,    kStraight, kSlant,    kStraight,
                                       kStraight, kSlant,    kStraight, kSlant};

bool Covers(const NavBox& box, float x, float z, float margin) {
  return x >= box.min.x - margin && x <= box.max.x + margin && z >= box.min.z - margin &&
         z <= box.max.z + margin;
}

bool Covers(const Bounds& box, float x, float z, float margin) {
  return Covers(NavBox{box.min, box.max}, x, z, margin);
}

// A box that stands square to the world's axes is all of its bounds.
bool Square(const Shape& shape) {
  constexpr float kSquare = 0.99999f;
  return shape.kind != Shape::Kind::Box || (shape.axes[0].x > kSquare && shape.axes[1].y > kSquare);
}

// What a solid holds of the vertical line through (x, z): its bottom and top there, and how
// much the top faces up.
struct Column {
  float bottom = 0;
  float top = 0;
  float upness = 1;
};

std::optional<Column> ColumnOf(const Shape& shape, const Bounds& bounds, bool square, float x,
                               float z) {
  if (!Covers(bounds, x, z, 0)) return std::nullopt;
  if (square) return Column{bounds.min.y, bounds.max.y, 1};
  const float above = bounds.max.y + 1, below = bounds.min.y - 1;
  auto down = IntersectRay(shape, {x, above, z}, Vector3{0, -1, 0});
  auto up = IntersectRay(shape, {x, below, z}, Vector3::up());
  if (!down || !up) return std::nullopt;
  return Column{below + up->distance, above - down->distance, down->normal.y};
}

float Wrap(float degrees) {
  degrees = std::fmod(degrees + 180.0f, 360.0f);
  if (degrees < 0) degrees += 360.0f;
  return degrees - 180.0f;
}

bool InsideAny(const std::vector<NavDisc>& discs, Vector3 point) {
  return std::any_of(discs.begin(), discs.end(), [&](const NavDisc& disc) {
    float dx = point.x - disc.center.x, dz = point.z - disc.center.z;
    return dx * dx + dz * dz < disc.radius * disc.radius;
  });
}

float Heading(Vector3 direction) {
  return std::atan2(direction.x, direction.z) * 180.0f / std::numbers::pi_v<float>;
}
}  // namespace

NavGrid::NavGrid(const std::vector<Shape>& solids, const std::vector<NavBox>& avoided, NavBody body)
    : body_(body) {
  for (const Shape& shape : solids) {
    Bounds bounds = shape.WorldBounds();
    if (bounds.max.y < kLowestGround) continue;
    solids_.push_back({shape, bounds, Square(shape)});
  }
  if (solids_.empty()) return;
  float minX = solids_[0].bounds.min.x, maxX = solids_[0].bounds.max.x;
  float minZ = solids_[0].bounds.min.z, maxZ = solids_[0].bounds.max.z;
  for (const Solid& solid : solids_) {
    const Bounds& box = solid.bounds;
    minX = std::min(minX, box.min.x), maxX = std::max(maxX, box.max.x);
    minZ = std::min(minZ, box.min.z), maxZ = std::max(maxZ, box.max.z);
  }
  originX_ = minX, originZ_ = minZ;
  width_ = std::min(kMaxCellsPerSide, static_cast<int>(std::ceil((maxX - minX) / kCell)));
  depth_ = std::min(kMaxCellsPerSide, static_cast<int>(std::ceil((maxZ - minZ) / kCell)));
  const size_t cells = static_cast<size_t>(width_) * depth_;
  open_.assign(cells, 0);
  height_.assign(cells, 0);
  cost_.assign(cells, 0);

  // Each solid is listed at every cell within the body's reach of its footprint, so a look at
  // one cell's list finds all that can touch a body standing anywhere in it.
  const float keep = body.radius + body.clearance;
  const float reach = keep + kCell;
  near_.assign(cells, {});
  for (size_t i = 0; i < solids_.size(); ++i) {
    const Bounds& b = solids_[i].bounds;
    const int x0 = std::max(0, CellOf(b.min.x - reach, originX_));
    const int x1 = std::min(width_ - 1, CellOf(b.max.x + reach, originX_));
    const int z0 = std::max(0, CellOf(b.min.z - reach, originZ_));
    const int z1 = std::min(depth_ - 1, CellOf(b.max.z + reach, originZ_));
    for (int z = z0; z <= z1; ++z)
      for (int x = x0; x <= x1; ++x) near_[Index(x, z)].push_back(static_cast<int>(i));
  }

  // The ground of every cell first, then which cells the body can stand in.
  const float steepest = std::cos(body.slopeLimit * std::numbers::pi_v<float> / 180);
  std::vector<uint8_t> ground(cells, 0);
  for (int z = 0; z < depth_; ++z) {
    for (int x = 0; x < width_; ++x) {
      const Vector3 c = Center(x, z);
      const Surface here = SurfaceAt(c.x, c.z);
      ground[Index(x, z)] = here.found && here.upness >= steepest;
      if (here.found) height_[Index(x, z)] = here.height;
    }
  }
  const int around = static_cast<int>(std::ceil(keep / kCell - 0.5f));
  for (int z = 0; z < depth_; ++z) {
    for (int x = 0; x < width_; ++x) {
      if (!ground[Index(x, z)]) continue;
      const Vector3 c = Center(x, z);
      const float h = c.y;
      // Ground in every cell the body reaches into, none of it a rise it would walk into.
      bool standing = true;
      for (int dz = -around; dz <= around && standing; ++dz)
        for (int dx = -around; dx <= around && standing; ++dx)
          standing = InGrid(x + dx, z + dz) && ground[Index(x + dx, z + dz)] &&
                     height_[Index(x + dx, z + dz)] <= h + body.stepHeight;
      // Square solids are walls by their whole footprint, so a thin post between the cells
      // above still keeps the body off.
      bool blocked = std::any_of(near_[Index(x, z)].begin(), near_[Index(x, z)].end(), [&](int i) {
        const Bounds& b = solids_[i].bounds;
        return solids_[i].square && Covers(b, c.x, c.z, keep) && b.max.y > h + body.stepHeight &&
               b.min.y < h + body.height;
      });
      blocked = blocked || std::any_of(avoided.begin(), avoided.end(), [&](const NavBox& box) {
                  return Covers(box, c.x, c.z, keep);
                });
      open_[Index(x, z)] = standing && !blocked;
    }
  }
  // Cells beside a closed one cost more, so ways keep off walls and edges where they can.
  for (int z = 0; z < depth_; ++z)
    for (int x = 0; x < width_; ++x)
      for (int dz = -1; dz <= 1; ++dz)
        for (int dx = -1; dx <= 1; ++dx)
          if (!Open(x + dx, z + dz)) cost_[Index(x, z)] = kNearWallCost;
  // The moves a search may take, worked out once here rather than on every search.
  moves_.assign(open_.size(), 0);
  for (int z = 0; z < depth_; ++z)
    for (int x = 0; x < width_; ++x) {
      if (!Open(x, z)) continue;
      for (int k = 0; k < kMoves; ++k) {
        const int dx = kMoveX[k], dz = kMoveZ[k];
        if (!Open(x + dx, z + dz)) continue;
        // No squeezing diagonally between two closed cells.
        if (dx != 0 && dz != 0 && (!Open(x + dx, z) || !Open(x, z + dz))) continue;
        if (!Climbable(Center(x, z), Center(x + dx, z + dz))) continue;
        moves_[Index(x, z)] |= static_cast<uint8_t>(1u << k);
      }
    }
}

int NavGrid::CellOf(float coordinate, float origin) const {
  return static_cast<int>(std::floor((coordinate - origin) / kCell));
}

NavGrid::Surface NavGrid::SurfaceAt(float x, float z) const {
  const int cx = CellOf(x, originX_), cz = CellOf(z, originZ_);
  if (!InGrid(cx, cz)) return {};
  // Kept between calls, so looking at the ground allocates nothing once warm.
  static thread_local std::vector<Column> columns;
  columns.clear();
  for (int i : near_[Index(cx, cz)]) {
    const Solid& solid = solids_[i];
    if (auto column = ColumnOf(solid.shape, solid.bounds, solid.square, x, z))
      columns.push_back(*column);
  }
  std::sort(columns.begin(), columns.end(),
            [](const Column& a, const Column& b) { return a.bottom < b.bottom; });
  Surface surface;
  for (const Column& column : columns) {
    if (!surface.found) {
      if (column.top >= kLowestGround) surface = {true, column.top, column.upness};
      continue;
    }
    if (column.bottom > surface.height + body_.height) break;
    if (column.top > surface.height) surface.height = column.top, surface.upness = column.upness;
  }
  return surface;
}

bool NavGrid::Climbable(Vector3 a, Vector3 b) const {
  if (b.y - a.y <= body_.stepHeight) return true;
  const Vector3 flat{b.x - a.x, 0, b.z - a.z};
  const int steps = std::max(1, static_cast<int>(std::ceil(flat.Magnitude() / kClimbStep)));
  float last = a.y;
  for (int i = 1; i <= steps; ++i) {
    const Vector3 p = a + flat * (static_cast<float>(i) / steps);
    const Surface ground = SurfaceAt(p.x, p.z);
    if (!ground.found || ground.height - last > body_.stepHeight) return false;
    last = ground.height;
  }
  return true;
}

Vector3 NavGrid::Center(int x, int z) const {
  const float y = InGrid(x, z) ? height_[Index(x, z)] : 0;
  return {originX_ + (x + 0.5f) * kCell, y, originZ_ + (z + 0.5f) * kCell};
}

bool NavGrid::Walkable(Vector3 point) const {
  return Open(CellOf(point.x, originX_), CellOf(point.z, originZ_));
}

float NavGrid::GroundAt(Vector3 point) const {
  const int x = CellOf(point.x, originX_), z = CellOf(point.z, originZ_);
  return InGrid(x, z) ? height_[Index(x, z)] : 0;
}

int NavGrid::NearestOpen(Vector3 point, float reach, const std::vector<NavDisc>& shunned) const {
  int cx = static_cast<int>(std::floor((point.x - originX_) / kCell));
  int cz = static_cast<int>(std::floor((point.z - originZ_) / kCell));
  int cells = static_cast<int>(std::ceil(reach / kCell));
  int best = -1;
  float bestDistance = std::numeric_limits<float>::max();
  for (int z = cz - cells; z <= cz + cells; ++z) {
    for (int x = cx - cells; x <= cx + cells; ++x) {
      if (!Open(x, z)) continue;
      Vector3 c = Center(x, z);
      if (InsideAny(shunned, c)) continue;
      // Height counts too: the ground at the point's feet before the top of a wall beside it.
      float d = (c.x - point.x) * (c.x - point.x) + (c.z - point.z) * (c.z - point.z) +
                (c.y - point.y) * (c.y - point.y);
      if (d < bestDistance && d <= reach * reach) bestDistance = d, best = Index(x, z);
    }
  }
  return best;
}

bool NavGrid::ClearLine(Vector3 a, Vector3 b, const std::vector<NavDisc>& shunned) const {
  Vector3 flat{b.x - a.x, 0, b.z - a.z};
  int steps = std::max(1, static_cast<int>(std::ceil(flat.Magnitude() / kLineStep)));
  Vector3 last{a.x, GroundAt(a), a.z};
  for (int i = 0; i <= steps; ++i) {
    Vector3 point = a + flat * (static_cast<float>(i) / steps);
    if (!Walkable(point) || InsideAny(shunned, point)) return false;
    point.y = GroundAt(point);
    if (!Climbable(last, point)) return false;
    last = point;
  }
  return true;
}

std::vector<Vector3> NavGrid::FindPath(Vector3 from, Vector3 to,
                                       const std::vector<NavDisc>& shunned) const {
  if (open_.empty()) return {};
  const int start = NearestOpen(from, kStartReach, shunned);
  const int goal = NearestOpen(to, kGoalReach, shunned);
  if (start < 0 || goal < 0) return {};

  const int goalX = goal % width_, goalZ = goal / width_;
  auto estimate = [&](int index) {
    float dx = std::abs(index % width_ - goalX), dz = std::abs(index / width_ - goalZ);
    return (std::max(dx, dz) + (kDiagonal - 1) * std::min(dx, dz)) * kCell;
  };
  if (stamp_.size() != open_.size()) {
    stamp_.assign(open_.size(), 0);
    reached_.resize(open_.size());
    cameFrom_.resize(open_.size());
    search_ = 0;
  }
  if (++search_ == 0) {  // the stamps wrapped: none may pass for this search's
    std::fill(stamp_.begin(), stamp_.end(), 0);
    search_ = 1;
  }
  auto reached = [&](int index) {
    return stamp_[index] == search_ ? reached_[index] : std::numeric_limits<float>::max();
  };
  auto reach = [&](int index, float cost, int from) {
    stamp_[index] = search_;
    reached_[index] = cost;
    cameFrom_[index] = from;
  };
  // A binary heap on the kept list, cheapest first (what std::priority_queue with
  // std::greater does, without a list of its own on each search).
  auto& frontier = frontier_;
  frontier.clear();
  reach(start, 0, -1);
  frontier.push_back({estimate(start), start});
  while (!frontier.empty()) {
    std::pop_heap(frontier.begin(), frontier.end(), std::greater<>{});
    auto [priority, current] = frontier.back();
    frontier.pop_back();
    if (current == goal) break;
    const float here = reached(current);
    if (priority > here + estimate(current) + 1e-3f) continue;
    const int cx = current % width_, cz = current / width_;
    for (unsigned moves = moves_[current]; moves != 0; moves &= moves - 1) {
      const int k = std::countr_zero(moves);
      const int x = cx + kMoveX[k], z = cz + kMoveZ[k];
      const int next = Index(x, z);
      if (!shunned.empty() && InsideAny(shunned, Center(x, z))) continue;
      float step = kMoveLength[k] * (1 + cost_[next]);
      if (here + step >= reached(next)) continue;
      reach(next, here + step, current);
      frontier.push_back({here + step + estimate(next), next});
      std::push_heap(frontier.begin(), frontier.end(), std::greater<>{});
    }
  }
  if (reached(goal) == std::numeric_limits<float>::max()) return {};

  std::vector<Vector3> cells;
  for (int at = goal; at >= 0; at = cameFrom_[at])
    cells.push_back(Center(at % width_, at / width_));
  std::reverse(cells.begin(), cells.end());
  if (Walkable(to) && ClearLine(cells.back(), to, shunned))
    cells.back() = {to.x, GroundAt(to), to.z};

  // Straightened: from each kept point, on along the cells as long as they stay in clear view.
  std::vector<Vector3> way = {cells.front()};
  size_t at = 0;
  while (at + 1 < cells.size()) {
    size_t next = at + 1;
    for (size_t candidate = at + 2; candidate < cells.size(); ++candidate) {
      if (!ClearLine(cells[at], cells[candidate], shunned)) break;
      next = candidate;
    }
    way.push_back(cells[next]);
    at = next;
  }
  return way;
}

SteerInput Steer(Vector3 position, Vector3 forward, Vector3 target, float maxTurnDegrees) {
  Vector3 toTarget{target.x - position.x, 0, target.z - position.z};
  if (toTarget.Magnitude() < 1e-4f) return {};
  float error = Wrap(Heading(toTarget) - Heading({forward.x, 0, forward.z}));
  const float radians = error * std::numbers::pi_v<float> / 180.0f;
  return {std::clamp(error, -maxTurnDegrees, maxTurnDegrees), std::cos(radians), std::sin(radians)};
}
