#include "app/autoplay_navigator.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <queue>

namespace {
constexpr float kLowestGround = -0.5f;
// Grids larger than this many cells a side are cut down: no level comes near it.
constexpr int kMaxCellsPerSide = 1000;
constexpr float kNearWallCost = 3;
constexpr float kStartReach = 4;
constexpr float kGoalReach = 4;
constexpr float kLineStep = 0.2f;
constexpr float kDiagonal = std::numbers::sqrt2_v<float>;

bool Covers(const NavBox& box, float x, float z, float margin) {
  return x >= box.min.x - margin && x <= box.max.x + margin && z >= box.min.z - margin &&
         z <= box.max.z + margin;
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

NavGrid::NavGrid(const std::vector<NavBox>& solids, const std::vector<NavBox>& avoided,
                 NavBody body) {
  std::vector<NavBox> ground;
  std::vector<NavBox> walls = avoided;
  for (const NavBox& box : solids) {
    if (box.max.y >= kLowestGround && box.max.y <= body.stepHeight)
      ground.push_back(box);
    else if (box.max.y > body.stepHeight && box.min.y < body.height)
      walls.push_back(box);
  }
  if (ground.empty()) return;
  float minX = ground[0].min.x, maxX = ground[0].max.x;
  float minZ = ground[0].min.z, maxZ = ground[0].max.z;
  for (const NavBox& box : ground) {
    minX = std::min(minX, box.min.x), maxX = std::max(maxX, box.max.x);
    minZ = std::min(minZ, box.min.z), maxZ = std::max(maxZ, box.max.z);
  }
  originX_ = minX, originZ_ = minZ;
  width_ = std::min(kMaxCellsPerSide, static_cast<int>(std::ceil((maxX - minX) / kCell)));
  depth_ = std::min(kMaxCellsPerSide, static_cast<int>(std::ceil((maxZ - minZ) / kCell)));
  open_.assign(static_cast<size_t>(width_) * depth_, 0);
  cost_.assign(open_.size(), 0);

  const float keep = body.radius + body.clearance;
  auto onGround = [&](float x, float z) {
    return std::any_of(ground.begin(), ground.end(),
                       [&](const NavBox& box) { return Covers(box, x, z, 0); });
  };
  for (int z = 0; z < depth_; ++z) {
    for (int x = 0; x < width_; ++x) {
      Vector3 c = Center(x, z);
      bool standing = onGround(c.x, c.z) && onGround(c.x - keep, c.z) &&
                      onGround(c.x + keep, c.z) && onGround(c.x, c.z - keep) &&
                      onGround(c.x, c.z + keep);
      bool blocked = std::any_of(walls.begin(), walls.end(),
                                 [&](const NavBox& box) { return Covers(box, c.x, c.z, keep); });
      open_[Index(x, z)] = standing && !blocked;
    }
  }
  // Cells beside a closed one cost more, so ways keep off walls and edges where they can.
  for (int z = 0; z < depth_; ++z)
    for (int x = 0; x < width_; ++x)
      for (int dz = -1; dz <= 1; ++dz)
        for (int dx = -1; dx <= 1; ++dx)
          if (!Open(x + dx, z + dz)) cost_[Index(x, z)] = kNearWallCost;
}

Vector3 NavGrid::Center(int x, int z) const {
  return {originX_ + (x + 0.5f) * kCell, 0, originZ_ + (z + 0.5f) * kCell};
}

bool NavGrid::Walkable(Vector3 point) const {
  int x = static_cast<int>(std::floor((point.x - originX_) / kCell));
  int z = static_cast<int>(std::floor((point.z - originZ_) / kCell));
  return Open(x, z);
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
      float d = (c.x - point.x) * (c.x - point.x) + (c.z - point.z) * (c.z - point.z);
      if (d < bestDistance && d <= reach * reach) bestDistance = d, best = Index(x, z);
    }
  }
  return best;
}

bool NavGrid::ClearLine(Vector3 a, Vector3 b, const std::vector<NavDisc>& shunned) const {
  Vector3 flat{b.x - a.x, 0, b.z - a.z};
  int steps = std::max(1, static_cast<int>(std::ceil(flat.Magnitude() / kLineStep)));
  for (int i = 0; i <= steps; ++i) {
    Vector3 point = a + flat * (static_cast<float>(i) / steps);
    if (!Walkable(point) || InsideAny(shunned, point)) return false;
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
  std::vector<float> reached(open_.size(), std::numeric_limits<float>::max());
  std::vector<int> cameFrom(open_.size(), -1);
  using Entry = std::pair<float, int>;
  std::priority_queue<Entry, std::vector<Entry>, std::greater<>> frontier;
  reached[start] = 0;
  frontier.push({estimate(start), start});
  while (!frontier.empty()) {
    auto [priority, current] = frontier.top();
    frontier.pop();
    if (current == goal) break;
    if (priority > reached[current] + estimate(current) + 1e-3f) continue;
    const int cx = current % width_, cz = current / width_;
    for (int dz = -1; dz <= 1; ++dz) {
      for (int dx = -1; dx <= 1; ++dx) {
        if ((dx == 0 && dz == 0) || !Open(cx + dx, cz + dz)) continue;
        // No squeezing diagonally between two closed cells.
        if (dx != 0 && dz != 0 && (!Open(cx + dx, cz) || !Open(cx, cz + dz))) continue;
        const int next = Index(cx + dx, cz + dz);
        if (InsideAny(shunned, Center(cx + dx, cz + dz))) continue;
        float step = (dx != 0 && dz != 0 ? kDiagonal : 1.0f) * kCell * (1 + cost_[next]);
        if (reached[current] + step >= reached[next]) continue;
        reached[next] = reached[current] + step;
        cameFrom[next] = current;
        frontier.push({reached[next] + estimate(next), next});
      }
    }
  }
  if (reached[goal] == std::numeric_limits<float>::max()) return {};

  std::vector<Vector3> cells;
  for (int at = goal; at >= 0; at = cameFrom[at]) cells.push_back(Center(at % width_, at / width_));
  std::reverse(cells.begin(), cells.end());
  if (Walkable(to) && ClearLine(cells.back(), to, shunned)) cells.back() = {to.x, 0, to.z};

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
