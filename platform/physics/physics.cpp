#include "platform/physics/physics.h"

#include <algorithm>
#include <limits>

#include "platform/physics/collider.h"
#include "platform/scene/world.h"
#include "platform/time/time.h"

namespace {
using Pair = std::pair<Ref<Collider>, Ref<Collider>>;

// An overlap as of the last fixed step; `heard` says which sides got its Enter, so each side
// hears one Exit for each Enter and none without. `key` orders pairs by the registration order
// of their colliders, earlier first, which is the order reports go out in.
struct TouchingPair {
  Pair pair;
  uint64_t key = 0;
  bool heard[2] = {false, false};
};

// Registered colliders. Unregistering leaves a hole that the next step closes, so both are O(1).
std::vector<Collider*> registry;
bool registryHoles = false;
uint32_t nextSequence = 0;
uint64_t stepCount = 0;

// Sorted by key.
std::vector<TouchingPair> contacts;
// Pairs the runner holds inside.
std::vector<Pair> forced;

// The broad phase: a uniform grid over the live colliders (triggers and movers, the only ones
// a watched pair can be without), rebuilt each step; every collider looks up the cells its
// bounds cover. A live collider too big for the grid sits in a list that everyone checks.
constexpr uint32_t kNone = UINT32_MAX;
constexpr int kMaxCellsPerCollider = 64;
struct Cell {
  int32_t x, y, z;
};
struct GridEntry {
  Cell cell;
  uint32_t live;  // index into registry
  uint32_t next;  // the next entry in the same bucket
};
struct CellRange {
  Cell low, high;
  int64_t Count() const {
    return int64_t(high.x - low.x + 1) * (high.y - low.y + 1) * (high.z - low.z + 1);
  }
};
float cellSize = 1;
std::vector<uint32_t> buckets;
std::vector<GridEntry> entries;
std::vector<uint32_t> gridded, oversized;  // registry indices of live colliders
// Per registry index: 0 static, 1 live in the grid, kOversized live beside it.
constexpr uint8_t kOversized = 2;
std::vector<uint8_t> liveFlags;
// Ray casts: a second grid, over every box and sphere collider, built on the first cast after
// the colliders or their places may have changed (a new frame or fixed step, a collider added or
// removed), so a cast tests only the colliders in the cells its segment crosses.
struct RayGrid {
  bool built = false;
  uint64_t frame = 0, step = 0, version = 0;
  float cell = 1;
  Bounds content;
  std::vector<uint32_t> buckets;
  std::vector<GridEntry> entries;
  std::vector<uint32_t> everywhere;  // colliders too big for the grid, tested by every cast
  std::vector<uint32_t> tested;      // per registry index: the cast that tested it last
  uint32_t cast = 0;
};
RayGrid rays;
uint64_t registryVersion = 0;  // counts registrations and unregistrations

// Working lists of a step, kept so that a steady step allocates nothing.
std::vector<TouchingPair> found, previousContacts, exited;
std::vector<Pair> entered, stayed;

int32_t CellOf(float v, float size = cellSize) {
  return static_cast<int32_t>(std::clamp(std::floor(v / size), -1e9f, 1e9f));
}
CellRange RangeOf(const Bounds& b, float size = cellSize) {
  return {{CellOf(b.min.x, size), CellOf(b.min.y, size), CellOf(b.min.z, size)},
          {CellOf(b.max.x, size), CellOf(b.max.y, size), CellOf(b.max.z, size)}};
}
uint32_t BucketOf(Cell c, const std::vector<uint32_t>& table = buckets) {
  uint32_t h = uint32_t(c.x) * 73856093u ^ uint32_t(c.y) * 19349663u ^ uint32_t(c.z) * 83492791u;
  return h & static_cast<uint32_t>(table.size() - 1);
}

float Along(Vector3 v, int axis) {
  return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

// Where the ray (a unit direction) is inside the box, as [enter, leave]; enter > leave when never.
std::pair<float, float> SlabSpan(const Bounds& b, Vector3 origin, Vector3 dir) {
  float enter = -std::numeric_limits<float>::max(), leave = std::numeric_limits<float>::max();
  for (int axis = 0; axis < 3; ++axis) {
    float o = Along(origin, axis), d = Along(dir, axis);
    float low = Along(b.min, axis), high = Along(b.max, axis);
    if (d == 0) {
      if (o < low || o > high) return {1, 0};
      continue;
    }
    float t1 = (low - o) / d, t2 = (high - o) / d;
    if (t1 > t2) std::swap(t1, t2);
    enter = std::max(enter, t1);
    leave = std::min(leave, t2);
  }
  return {enter, leave};
}

uint64_t KeyOf(uint32_t a, uint32_t b) {
  return a < b ? (uint64_t(a) << 32) | b : (uint64_t(b) << 32) | a;
}
uint64_t KeyOf(const Collider* a, const Collider* b);

bool Same(const Pair& p, const Collider* a, const Collider* b) {
  const Collider* x = p.first.get();
  const Collider* y = p.second.get();
  return (x == a && y == b) || (x == b && y == a);
}

// One order per pair, trigger first, so the volume reacts before what walked into it.
Pair Ordered(Collider* a, Collider* b) {
  if (a->isTrigger != b->isTrigger) return a->isTrigger ? Pair{a, b} : Pair{b, a};
  return a->slot() < b->slot() ? Pair{a, b} : Pair{b, a};
}

TouchingPair* FindContact(const Collider* a, const Collider* b) {
  uint64_t key = KeyOf(a, b);
  auto it = std::lower_bound(contacts.begin(), contacts.end(), key,
                             [](const TouchingPair& c, uint64_t k) { return c.key < k; });
  if (it == contacts.end() || it->key != key || !Same(it->pair, a, b)) return nullptr;
  return &*it;
}

bool Watched(const Collider* a, const Collider* b) {
  return a->gameObject() != b->gameObject() && (a->isTrigger || b->isTrigger) &&
         (a->Moves() || b->Moves());
}

enum class Report { Enter, Stay, Exit };

void Deliver(Collider* receiver, Collider* other, Report report) {
  GameObject* object = receiver->gameObject();
  static const char* names[] = {"OnTriggerEnter", "OnTriggerStay", "OnTriggerExit"};
  // Index loop: a reaction may add components to its own object.
  for (size_t i = 0; i < object->components().size(); ++i) {
    Component* c = object->components()[i].get();
    if (!c->isActiveAndEnabled()) continue;
    World::Guard(c, names[static_cast<int>(report)], [&] {
      switch (report) {
        case Report::Enter:
          c->OnTriggerEnter(*other);
          break;
        case Report::Stay:
          c->OnTriggerStay(*other);
          break;
        case Report::Exit:
          c->OnTriggerExit(*other);
          break;
      }
    });
  }
}

// Enter and Stay go to both sides while the overlap lasts: a reaction of the first side may end
// it (by deactivating or destroying either), and then the second side hears nothing of it.
void Dispatch(const Pair& pair, Report report) {
  for (int side = 0; side < 2; ++side) {
    Collider* receiver = (side == 0 ? pair.first : pair.second).get();
    Collider* other = (side == 0 ? pair.second : pair.first).get();
    if (!receiver || !other) return;
    TouchingPair* contact = FindContact(receiver, other);
    if (!contact) return;
    int index = contact->pair.first.get() == receiver ? 0 : 1;
    if (report == Report::Enter) contact->heard[index] = true;
    if (report == Report::Stay && !contact->heard[index]) continue;
    Deliver(receiver, other, report);
  }
}

void DispatchExit(const TouchingPair& contact) {
  for (int side = 0; side < 2; ++side) {
    Collider* receiver = (side == 0 ? contact.pair.first : contact.pair.second).get();
    Collider* other = (side == 0 ? contact.pair.second : contact.pair.first).get();
    if (receiver && other && contact.heard[side]) Deliver(receiver, other, Report::Exit);
  }
}

bool IsForced(Collider* a, Collider* b) {
  return std::any_of(forced.begin(), forced.end(), [&](const Pair& p) { return Same(p, a, b); });
}

void CloseHoles() {
  if (!registryHoles) return;
  std::erase(registry, nullptr);
  registryHoles = false;
}
}  // namespace

struct PhysicsAccess {
  static uint32_t Sequence(const Collider* c) { return c->sequence_; }
  static void BuildRayGrid();
};

namespace {
uint64_t KeyOf(const Collider* a, const Collider* b) {
  return KeyOf(PhysicsAccess::Sequence(a), PhysicsAccess::Sequence(b));
}
}  // namespace

Transform* RaycastHit::transform() const {
  return collider ? &collider->transform() : nullptr;
}

const Shape& Physics::CachedShape(Collider* c) {
  if (c->cachedFrame_ != Time::frameCount || c->cachedStep_ != stepCount || c->cachedFrame_ == 0) {
    c->cachedShape_ = c->WorldShape();
    c->cachedBounds_ = c->cachedShape_.WorldBounds();
    c->cachedFrame_ = Time::frameCount;
    c->cachedStep_ = stepCount;
  }
  return c->cachedShape_;
}

const Bounds& Physics::CachedBounds(Collider* c) {
  CachedShape(c);
  return c->cachedBounds_;
}

void Physics::Register(Collider* collider) {
  if (collider->registryIndex_ >= 0) return;
  ++registryVersion;
  collider->registryIndex_ = static_cast<int>(registry.size());
  collider->sequence_ = ++nextSequence;
  collider->box_ = dynamic_cast<BoxCollider*>(collider) != nullptr;
  collider->sphere_ = dynamic_cast<SphereCollider*>(collider) != nullptr;
  collider->cachedFrame_ = 0;
  registry.push_back(collider);
}

void Physics::Unregister(Collider* collider) {
  if (collider->registryIndex_ < 0) return;
  registry[collider->registryIndex_] = nullptr;
  registryHoles = true;
  ++registryVersion;
  collider->registryIndex_ = -1;
  std::vector<TouchingPair> ended;
  std::erase_if(contacts, [&](const TouchingPair& c) {
    if (c.pair.first.get() != collider && c.pair.second.get() != collider) return false;
    ended.push_back(c);
    return true;
  });
  for (const TouchingPair& c : ended) DispatchExit(c);
}

bool Physics::Touching(const Collider* a, const Collider* b) {
  return FindContact(a, b) != nullptr;
}

Status Physics::ForceOverlap(Collider* trigger, Collider* other, ForcedOverlap state) {
  if (!trigger || !other) return Status::Error("no collider to overlap");
  if (!trigger->isTrigger && !other->isTrigger)
    return Status::Error("neither \"" + trigger->gameObject()->Path() + "\" nor \"" +
                             other->gameObject()->Path() + "\" has a trigger collider",
                         {}, "overlap a trigger volume");
  std::erase_if(forced,
                [&](const Pair& p) { return !p.first || !p.second || Same(p, trigger, other); });
  if (state == ForcedOverlap::Inside) forced.push_back(Ordered(trigger, other));
  return {};
}

void Physics::Step() {
  ++stepCount;
  CloseHoles();

  // Bounds of every collider as of this step, and the live ones into the grid, whose cells are
  // about as big as a live collider.
  liveFlags.resize(registry.size());
  gridded.clear();
  oversized.clear();
  float extent = 0;
  for (size_t i = 0; i < registry.size(); ++i) {
    Collider* c = registry[i];
    c->registryIndex_ = static_cast<int>(i);
    const Bounds& b = CachedBounds(c);
    bool live = c->isTrigger || c->Moves();
    liveFlags[i] = live;
    if (!live) continue;
    Vector3 size = b.max - b.min;
    extent += std::max({size.x, size.y, size.z});
    gridded.push_back(static_cast<uint32_t>(i));
  }
  cellSize =
      gridded.empty() ? 1 : std::clamp(extent / static_cast<float>(gridded.size()), 0.25f, 1e6f);
  entries.clear();
  size_t wanted = 16;
  while (wanted < 2 * gridded.size()) wanted *= 2;
  buckets.assign(std::max(wanted, buckets.size()), kNone);
  std::erase_if(gridded, [](uint32_t i) {
    CellRange range = RangeOf(registry[i]->cachedBounds_);
    if (range.Count() > kMaxCellsPerCollider) {
      oversized.push_back(i);
      liveFlags[i] = kOversized;
      return true;
    }
    for (int32_t x = range.low.x; x <= range.high.x; ++x)
      for (int32_t y = range.low.y; y <= range.high.y; ++y)
        for (int32_t z = range.low.z; z <= range.high.z; ++z) {
          Cell cell{x, y, z};
          uint32_t& head = buckets[BucketOf(cell)];
          entries.push_back({cell, i, head});
          head = static_cast<uint32_t>(entries.size() - 1);
        }
    return false;
  });

  found.clear();
  auto consider = [&](uint32_t i, uint32_t j) {
    Collider* a = registry[i];
    Collider* b = registry[j];
    if (!Watched(a, b)) return;
    if (!a->cachedBounds_.Meets(b->cachedBounds_)) return;
    // A forced pair is added below whatever its shapes say.
    if (!forced.empty() && IsForced(a, b)) return;
    if (Overlaps(a->cachedShape_, b->cachedShape_)) found.push_back({Ordered(a, b), KeyOf(a, b)});
  };
  // Each pair is found once: by the collider that is not in the grid, or the later of two that
  // are, in the one cell that holds the low corner of where their bounds meet; a pair with an
  // oversized collider by the other one (the later, when both are).
  for (uint32_t j = 0; j < registry.size(); ++j) {
    const Bounds& b = registry[j]->cachedBounds_;
    bool isOversized = liveFlags[j] == kOversized;
    for (uint32_t o : oversized)
      if (o != j && (!isOversized || o < j)) consider(o, j);
    if (isOversized) continue;
    CellRange range = RangeOf(b);
    if (range.Count() > static_cast<int64_t>(entries.size()) + kMaxCellsPerCollider) {
      // A collider bigger than the grid's whole content (a level's floor) meets each directly.
      for (uint32_t i : gridded)
        if (i != j && (!liveFlags[j] || i < j)) consider(i, j);
      continue;
    }
    for (int32_t x = range.low.x; x <= range.high.x; ++x)
      for (int32_t y = range.low.y; y <= range.high.y; ++y)
        for (int32_t z = range.low.z; z <= range.high.z; ++z) {
          Cell cell{x, y, z};
          for (uint32_t e = buckets[BucketOf(cell)]; e != kNone; e = entries[e].next) {
            const GridEntry& entry = entries[e];
            uint32_t i = entry.live;
            if (entry.cell.x != x || entry.cell.y != y || entry.cell.z != z || i == j) continue;
            if (liveFlags[j] && i > j) continue;
            const Bounds& a = registry[i]->cachedBounds_;
            Vector3 corner{std::max(a.min.x, b.min.x), std::max(a.min.y, b.min.y),
                           std::max(a.min.z, b.min.z)};
            if (CellOf(corner.x) != x || CellOf(corner.y) != y || CellOf(corner.z) != z) continue;
            consider(i, j);
          }
        }
  }
  // A forced pair counts whatever moves, so the runner can walk the player into any volume.
  for (const Pair& p : forced) {
    Collider* a = p.first.get();
    Collider* b = p.second.get();
    if (a && b && a->registryIndex_ >= 0 && b->registryIndex_ >= 0 &&
        a->gameObject() != b->gameObject())
      found.push_back({p, KeyOf(a, b)});
  }
  std::sort(found.begin(), found.end(),
            [](const TouchingPair& x, const TouchingPair& y) { return x.key < y.key; });
  found.erase(
      std::unique(found.begin(), found.end(),
                  [](const TouchingPair& x, const TouchingPair& y) { return x.key == y.key; }),
      found.end());

  // The new contact list is in place before anyone hears of it, so reactions see it. Both
  // lists are in key order, so one merge tells entered, stayed and ended pairs apart.
  std::swap(previousContacts, contacts);
  contacts.clear();
  entered.clear();
  stayed.clear();
  exited.clear();
  size_t old = 0;
  for (const TouchingPair& now : found) {
    while (old < previousContacts.size() && previousContacts[old].key < now.key)
      exited.push_back(previousContacts[old++]);
    if (old < previousContacts.size() && previousContacts[old].key == now.key) {
      contacts.push_back(previousContacts[old]);
      stayed.push_back(previousContacts[old].pair);
      ++old;
    } else {
      contacts.push_back(now);
      entered.push_back(now.pair);
    }
  }
  while (old < previousContacts.size()) exited.push_back(previousContacts[old++]);
  std::erase_if(forced, [](const Pair& p) { return !p.first || !p.second; });
  // Exits first, so a collider that left one volume and entered another hears them in order.
  for (const TouchingPair& c : exited) DispatchExit(c);
  for (const Pair& p : stayed) Dispatch(p, Report::Stay);
  for (const Pair& p : entered) Dispatch(p, Report::Enter);
}

void PhysicsAccess::BuildRayGrid() {
  rays.entries.clear();
  rays.everywhere.clear();
  float extent = 0;
  size_t count = 0;
  for (Collider* c : registry) {
    if (!c || (!c->box_ && !c->sphere_)) continue;
    const Bounds& b = Physics::CachedBounds(c);
    Vector3 size = b.max - b.min;
    extent += std::max({size.x, size.y, size.z});
    Bounds& all = rays.content;
    all = count == 0 ? b
                     : Bounds{{std::min(all.min.x, b.min.x), std::min(all.min.y, b.min.y),
                               std::min(all.min.z, b.min.z)},
                              {std::max(all.max.x, b.max.x), std::max(all.max.y, b.max.y),
                               std::max(all.max.z, b.max.z)}};
    ++count;
  }
  // Cells about as big as a collider; one too big for that (a level's floor) is tested by every
  // cast instead.
  rays.cell = count ? std::clamp(extent / static_cast<float>(count), 0.25f, 1e6f) : 1;
  size_t wanted = 16;
  while (wanted < 2 * count) wanted *= 2;
  rays.buckets.assign(wanted, kNone);
  for (uint32_t i = 0; i < registry.size(); ++i) {
    Collider* c = registry[i];
    if (!c || (!c->box_ && !c->sphere_)) continue;
    CellRange range = RangeOf(c->cachedBounds_, rays.cell);
    if (range.Count() > kMaxCellsPerCollider) {
      rays.everywhere.push_back(i);
      continue;
    }
    for (int32_t x = range.low.x; x <= range.high.x; ++x)
      for (int32_t y = range.low.y; y <= range.high.y; ++y)
        for (int32_t z = range.low.z; z <= range.high.z; ++z) {
          Cell cell{x, y, z};
          uint32_t& head = rays.buckets[BucketOf(cell, rays.buckets)];
          rays.entries.push_back({cell, i, head});
          head = static_cast<uint32_t>(rays.entries.size() - 1);
        }
  }
  rays.tested.assign(registry.size(), 0);
  rays.cast = 0;
  rays.built = true;
  rays.frame = Time::frameCount;
  rays.step = stepCount;
  rays.version = registryVersion;
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, RaycastHit& hit,
                      QueryTriggers triggers) {
  const Vector3 dir = direction.Normalized();
  if (dir.SqrMagnitude() == 0) return false;
  if (!rays.built || rays.frame != Time::frameCount || rays.step != stepCount ||
      rays.version != registryVersion)
    PhysicsAccess::BuildRayGrid();
  if (++rays.cast == 0) {  // the marks wrapped: none may pass for this cast's
    std::fill(rays.tested.begin(), rays.tested.end(), 0);
    rays.cast = 1;
  }
  bool found = false;
  float best = maxDistance;
  uint32_t bestIndex = 0;
  auto test = [&](uint32_t i) {
    if (rays.tested[i] == rays.cast) return;
    rays.tested[i] = rays.cast;
    Collider* c = registry[i];
    if (c->isTrigger && triggers == QueryTriggers::Ignore) return;
    auto [enter, leave] = SlabSpan(c->cachedBounds_, origin, dir);
    if (enter > leave || leave < 0 || enter > best) return;
    auto entry = IntersectRay(c->cachedShape_, origin, direction);
    if (!entry || entry->distance > best) return;
    // Of two at the same distance, the later registered, as a walk of the whole list would keep.
    if (found && entry->distance == best && i < bestIndex) return;
    best = entry->distance;
    bestIndex = i;
    found = true;
    hit.collider = c;
    hit.distance = entry->distance;
    hit.normal = entry->normal;
    hit.point = origin + dir * entry->distance;
  };
  for (uint32_t i : rays.everywhere) test(i);

  // The cells along the segment, nearest first (a 3D digital line), up to the nearest hit: a
  // collider hit nearer sits in a cell entered before.
  auto [enter, leave] = SlabSpan(rays.content, origin, dir);
  float t = std::max(0.0f, enter);
  const float end = std::min(leave, maxDistance);
  if (rays.entries.empty() || enter > leave || t > end) return found;
  const Vector3 start = origin + dir * t;
  int32_t cell[3], step[3];
  float next[3], delta[3];
  for (int axis = 0; axis < 3; ++axis) {
    const float d = Along(dir, axis), p = Along(start, axis);
    cell[axis] = CellOf(p, rays.cell);
    step[axis] = d > 0 ? 1 : -1;
    if (d == 0) {
      next[axis] = delta[axis] = std::numeric_limits<float>::max();
      continue;
    }
    const float boundary = static_cast<float>(cell[axis] + (d > 0 ? 1 : 0)) * rays.cell;
    next[axis] = t + (boundary - p) / d;
    delta[axis] = rays.cell / std::abs(d);
  }
  // A bound on the walk, against a degenerate step; the content is crossed well within it.
  for (int visited = 0; visited < (1 << 22) && t <= end && t <= best; ++visited) {
    const Cell here{cell[0], cell[1], cell[2]};
    for (uint32_t e = rays.buckets[BucketOf(here, rays.buckets)]; e != kNone;
         e = rays.entries[e].next) {
      const GridEntry& entry = rays.entries[e];
      if (entry.cell.x == here.x && entry.cell.y == here.y && entry.cell.z == here.z)
        test(entry.live);
    }
    const int axis = next[0] < next[1] ? (next[0] < next[2] ? 0 : 2) : (next[1] < next[2] ? 1 : 2);
    t = next[axis];
    cell[axis] += step[axis];
    next[axis] += delta[axis];
  }
  return found;
}

void Physics::SolidBoxesNear(const Bounds& region, const GameObject* except,
                             std::vector<Collider*>& out) {
  out.clear();
  for (Collider* c : registry)
    if (c && c->box_ && !c->isTrigger && c->gameObject() != except && CachedBounds(c).Meets(region))
      out.push_back(c);
}
