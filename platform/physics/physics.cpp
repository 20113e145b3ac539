#include "platform/physics/physics.h"

#include <algorithm>
#include <array>
#include <limits>
#include <utility>

#include "platform/physics/collider.h"
#include "platform/scene/world.h"
#include "platform/time/time.h"

namespace {
using Pair = std::pair<Collider*, Collider*>;
using HeldPair = std::pair<Ref<Collider>, Ref<Collider>>;

// An overlap as of the last fixed step; `heard` says which sides got its Enter, so each side
// hears one Exit for each Enter and none without. `key` orders pairs by the registration order
// of their colliders, earlier first, which is the order reports go out in. Both colliders are
// registered while the pair is listed and not `ended` (unregistering one ends its pairs, which
// stay in place, marked ended, until the next step leaves them out), so plain pointers do.
// `places` are the two colliders' registry indices (in either order) as of the step that listed
// the pair; only a step moves them, so finding a collider's pairs reads no collider.
struct TouchingPair {
  Pair pair;
  uint64_t key = 0;
  std::array<uint32_t, 2> places{};
  bool heard[2] = {false, false};
  bool ended = false;
};
// An overlap that ended, waiting for its Exit: held by handles, since a reaction to an earlier
// Exit may destroy either collider, and by the pointers it had when it ended, which hold while
// no object has been destroyed since (`destructions` then is still Object::Destructions()), so
// the object table is read only after a destroy. `sent` once its Exit has gone out (or is going
// out).
// `listed` says which sides' colliders were registered when it was queued: only those can be
// unregistered while it waits, so only their lists of waiting Exits take it.
struct EndedPair {
  HeldPair pair;
  Pair colliders;
  uint64_t destructions = 0;
  bool heard[2] = {false, false};
  bool sent = false;
  bool listed[2] = {false, false};
  uint32_t next[2] = {};  // the next waiting Exit of each side's collider, once linked
};

// Registered colliders. Unregistering leaves a hole that the next step closes, so both are O(1).
std::vector<Collider*> registry;
// Beside each, its world shape and bounds as of one frame or fixed step, kept in one array apart
// from the colliders, so the step and the grids read them in order.
struct WorldPlace {
  uint64_t frame = 0, step = 0;  // frame 0: not worked out yet
  // For a box, what its place was worked out from: its transform's world stamp and its own
  // centre and size. While they are the same, a new frame or step keeps the place (0: none yet).
  uint64_t pose = 0;
  Vector3 center, size;
  Shape shape;
  Bounds bounds;
};
std::vector<WorldPlace> places;
// And its order of registration, which keys its pairs, so a pair is keyed without a visit to
// its colliders.
std::vector<uint32_t> sequences;
// And what kind of collider it is, one byte each: the step picks those taking part, and the
// controllers and ray casts the boxes and spheres, from these alone. Looking at every collider
// itself, each in its own place in memory, was most of what a step over a large level cost.
constexpr uint8_t kMoves = 1, kTrigger = 2, kBox = 4, kSphere = 8;
std::vector<uint8_t> kinds;
bool registryHoles = false;
uint32_t nextSequence = 0;
uint64_t stepCount = 0;

// Sorted by key.
std::vector<TouchingPair> contacts;
// Where each registered collider's pairs are in `contacts`, in key order: the run of registry
// index i is `at[first[i]]` up to `at[first[i + 1]]`. Worked out by one walk of the list at the
// first unregistering of a collider in a pair after a step, so switching off a whole scene's
// colliders costs each only its own pairs. It holds until the next step makes a new list.
struct ContactsByCollider {
  bool built = false;
  std::vector<uint32_t> first, at;
} byCollider;
// Pairs the runner holds inside.
std::vector<HeldPair> forced;

// Asks for the cache lines of `bytes` at `at` to be fetched from memory, ahead of their use.
void FetchLines(const void* at, size_t bytes) {
  const char* first = static_cast<const char*>(at);
  for (size_t offset = 0; offset < bytes; offset += 64) __builtin_prefetch(first + offset);
  __builtin_prefetch(first + bytes - 1);
}

// What the step reads of a box or sphere collider: its flags, and its centre and size.
void FetchCollider(const Collider* c) {
  FetchLines(c, std::max(sizeof(BoxCollider), sizeof(SphereCollider)));
}
// What the step and its reports read of a collider's object: its transform (for where it is),
// and its list of components with the flags and parent (whether it is active) kept beside it.
void FetchOwner(const GameObject* o) {
  FetchLines(&o->transform, sizeof(Transform));
  FetchLines(&o->components(), sizeof(o->components()));
}

// Cells of a uniform grid over the colliders' bounds.
struct Cell {
  int32_t x, y, z;
  bool operator==(const Cell&) const = default;
};
struct CellRange {
  Cell low, high;
  // In floating point: a range over the clamped ends of the world overflows any integer.
  double Count() const {
    return (double(high.x) - low.x + 1) * (double(high.y) - low.y + 1) *
           (double(high.z) - low.z + 1);
  }
};

// Cells of side `size` along one axis and over a box.
int32_t CellOf(float v, float size) {
  return static_cast<int32_t>(std::clamp(std::floor(v / size), -1e9f, 1e9f));
}
CellRange RangeOf(const Bounds& b, float size) {
  return {{CellOf(b.min.x, size), CellOf(b.min.y, size), CellOf(b.min.z, size)},
          {CellOf(b.max.x, size), CellOf(b.max.y, size), CellOf(b.max.z, size)}};
}

float LargestSide(const Bounds& b) {
  Vector3 size = b.max - b.min;
  return std::max({size.x, size.y, size.z});
}

// The ray casts' grid over some colliders' bounds, each filed under every cell its bounds cover.
// The cells are hashed into buckets, and the entries of one bucket sit side by side, so a look-up
// reads one short run of memory. A collider too big for the cells stays beside the grid, in
// `oversized`, for every look-up to test.
class Grid {
 public:
  static constexpr int kMaxCells = 64;
  // The colliders filed, as registry indices, with their bounds; a member is a place in these.
  std::vector<uint32_t> members;
  std::vector<Bounds> bounds;
  std::vector<uint32_t> oversized;  // members

  void Clear() {
    members.clear();
    bounds.clear();
  }
  void Add(uint32_t index, const Bounds& b) {
    members.push_back(index);
    bounds.push_back(b);
  }
  // Files the members in cells of side `size`.
  void Build(float size) {
    cell_ = size;
    filed_.clear();
    oversized.clear();
    for (uint32_t m = 0; m < members.size(); ++m) {
      CellRange range = RangeOf(bounds[m]);
      if (range.Count() > kMaxCells) {
        oversized.push_back(m);
        continue;
      }
      for (int32_t x = range.low.x; x <= range.high.x; ++x)
        for (int32_t y = range.low.y; y <= range.high.y; ++y)
          for (int32_t z = range.low.z; z <= range.high.z; ++z) filed_.push_back({{x, y, z}, m});
    }
    // Twice as many buckets as entries, so a look-up seldom meets another cell's entries.
    size_t buckets = 16;
    while (buckets < 2 * filed_.size()) buckets *= 2;
    mask_ = static_cast<uint32_t>(buckets - 1);
    // A counting sort by bucket: counts, running totals, then each entry placed from the back.
    starts_.assign(buckets + 1, 0);
    for (const Entry& e : filed_) ++starts_[BucketOf(e.cell)];
    for (size_t b = 1; b < buckets; ++b) starts_[b] += starts_[b - 1];
    starts_[buckets] = static_cast<uint32_t>(filed_.size());
    entries_.resize(filed_.size());
    for (size_t e = filed_.size(); e-- > 0;)
      entries_[--starts_[BucketOf(filed_[e].cell)]] = filed_[e];
  }

  float cellSize() const { return cell_; }
  size_t entryCount() const { return entries_.size(); }
  int32_t CellOf(float v) const { return ::CellOf(v, cell_); }
  CellRange RangeOf(const Bounds& b) const { return ::RangeOf(b, cell_); }
  // Calls `f(member)` for each member filed under `cell`.
  template <class F>
  void ForEachIn(Cell cell, F&& f) const {
    if (entries_.empty()) return;
    uint32_t b = BucketOf(cell);
    for (uint32_t e = starts_[b]; e < starts_[b + 1]; ++e)
      if (entries_[e].cell == cell) f(entries_[e].member);
  }

 private:
  struct Entry {
    Cell cell;
    uint32_t member;
  };
  // Neighbours along x share a run of buckets, so look-ups that sweep a row of cells read
  // memory in order rather than all over the table.
  uint32_t BucketOf(Cell c) const {
    return (uint32_t(c.x) + uint32_t(c.y) * 19349663u + uint32_t(c.z) * 83492791u) & mask_;
  }
  float cell_ = 1;
  uint32_t mask_ = 0;
  std::vector<uint32_t> starts_;  // per bucket, its first entry; then one past the last
  std::vector<Entry> entries_, filed_;
};

// The broad phase of a step. A watched pair always holds a mover, so what takes part is the
// movers, the still triggers, and the still solids only while a trigger moves: a level's static
// world then costs a glance per step. Each is filed under every cell its bounds cover, the
// entries are sorted by cell, row by row (counting passes, each writing to at most a couple of
// thousand places in order), and one walk in that order pairs each mover in a cell with the
// others there. The sort and the walk read and write memory in order, and the walk meets the
// colliders row by row, as a level lays them out, so a collider costs about the same at any
// count: looking each cell up in a table lands all over it once the table outgrows the caches.
class BroadPhase {
 public:
  // Those taking part this step; a part is a place in these.
  std::vector<uint32_t> index;  // in the registry
  std::vector<Shape> shapes;
  std::vector<Bounds> bounds;
  std::vector<const GameObject*> object;
  std::vector<uint8_t> flags;

  void Clear() {
    index.clear();
    shapes.clear();
    bounds.clear();
    object.clear();
    flags.clear();
  }
  void Add(uint32_t registryIndex, const Shape& shape, const Bounds& b, const GameObject* owner,
           uint8_t how) {
    index.push_back(registryIndex);
    shapes.push_back(shape);
    bounds.push_back(b);
    object.push_back(owner);
    flags.push_back(how);
  }

  // Calls `pair(p, q)` once for each two parts of different objects, one a trigger and one
  // moving, whose bounds meet, in cells of side `size`; `fetch(p)` asks for what `pair` will
  // read of a part a little before the walk comes to it. Each pair is found in the one cell
  // that holds the low corner of where their bounds meet. A part with more cells than it has
  // others to meet (more than the ray grid's kMaxCells at least) is not filed, and meets each
  // of those directly.
  template <class F, class Fetch>
  void ForEachPair(float size, F&& pair, Fetch&& fetch) {
    const uint32_t parts = static_cast<uint32_t>(index.size());
    movers_.clear();
    for (uint32_t p = 0; p < parts; ++p)
      if (flags[p] & kMoves) movers_.push_back(p);
    oversized_.clear();
    isOversized_.assign(parts, 0);
    ranges_.resize(parts);
    const double stillLimit = std::max<double>(Grid::kMaxCells, movers_.size());
    const double moverLimit = std::max<double>(Grid::kMaxCells, parts);
    Cell low{}, high{};
    bool any = false;
    for (uint32_t p = 0; p < parts; ++p) {
      const CellRange r = ranges_[p] = RangeOf(bounds[p], size);
      if (r.Count() > (flags[p] & kMoves ? moverLimit : stillLimit)) {
        oversized_.push_back(p);
        isOversized_[p] = 1;
        continue;
      }
      low = any ? Cell{std::min(low.x, r.low.x), std::min(low.y, r.low.y), std::min(low.z, r.low.z)}
                : r.low;
      high = any ? Cell{std::max(high.x, r.high.x), std::max(high.y, r.high.y),
                        std::max(high.z, r.high.z)}
                 : r.high;
      any = true;
    }
    // An entry is one number: the cell's key, the part, and how the part is filed there.
    const Layout layout(low, high, parts);
    auto file = [&](auto&& put) {
      for (uint32_t p = 0; p < parts; ++p) {
        if (isOversized_[p]) continue;
        const CellRange& r = ranges_[p];
        const uint64_t how = uint64_t(p) << kHowBits | (flags[p] & kMoves ? kMoverBit : 0) |
                             (flags[p] & kTrigger ? kTriggerBit : 0);
        for (int32_t z = r.low.z; z <= r.high.z; ++z)
          for (int32_t y = r.low.y; y <= r.high.y; ++y)
            for (int32_t x = r.low.x; x <= r.high.x; ++x)
              put(layout.KeyOf(x, y, z) << layout.keyShift | how | (x == r.low.x ? kLowX : 0) |
                  (y == r.low.y ? kLowY : 0) | (z == r.low.z ? kLowZ : 0));
      }
    };
    Sort(layout.keyShift, layout.keyBits, file);

    auto meet = [&](uint32_t p, uint32_t q) {
      return object[p] != object[q] && bounds[p].Meets(bounds[q]);
    };
    const uint64_t partMask = (uint64_t{1} << (layout.keyShift - kHowBits)) - 1;
    auto part = [&](uint64_t e) { return static_cast<uint32_t>((e >> kHowBits) & partMask); };
    // Runs of one key; in each, a mover meets the still parts and the later movers there, when
    // one of the two is a trigger and the cell is where their bounds' meeting starts: along each
    // axis, the cell where one of them starts. A key shared by far cells brings parts that do
    // not meet, which the bounds turn away.
    const size_t count = entries_.size();
    for (size_t start = 0, end = 0; start < count; start = end) {
      if (start + kAhead < count) {
        const uint32_t ahead = part(entries_[start + kAhead]);
        __builtin_prefetch(&bounds[ahead]);
        fetch(ahead);
      }
      const uint64_t key = entries_[start] >> layout.keyShift;
      end = start + 1;
      while (end < count && entries_[end] >> layout.keyShift == key) ++end;
      for (size_t i = start; i < end; ++i) {
        const uint64_t a = entries_[i];
        if (!(a & kMoverBit)) continue;
        for (size_t j = start; j < end; ++j) {
          const uint64_t b = entries_[j];
          const uint64_t both = a | b;
          if (j == i || ((b & kMoverBit) && j < i) || !(both & kTriggerBit) ||
              (both & kLowAll) != kLowAll || !meet(part(a), part(b)))
            continue;
          pair(part(a), part(b));
        }
      }
    }
    // A pair with an oversized part is met by it (by the earlier, when both are).
    for (uint32_t o : oversized_) {
      auto with = [&](uint32_t p) {
        if (p != o && !(isOversized_[p] && p < o) && ((flags[o] | flags[p]) & kTrigger) &&
            meet(o, p))
          pair(o, p);
      };
      if (flags[o] & kMoves) {
        for (uint32_t p = 0; p < parts; ++p) with(p);
      } else {
        for (uint32_t p : movers_) with(p);
      }
    }
  }

 private:
  // How far ahead the walk asks for a part's data.
  static constexpr size_t kAhead = 16;
  // An entry's lowest bits: whether the part moves, is a trigger, and starts in the cell along
  // x, y and z; the part above them, and the cell's key above that.
  static constexpr uint32_t kHowBits = 5;
  static constexpr uint64_t kMoverBit = 1, kTriggerBit = 2, kLowX = 4, kLowY = 8, kLowZ = 16,
                            kLowAll = kLowX | kLowY | kLowZ;
  // A cell's key: its place in the rows of the filed parts' cells, z above y above x, so keys
  // in order walk row by row. What does not fit beside the part is cut off the top, and cells
  // far apart then share a key: that can only bring more parts to test, never lose a pair.
  struct Layout {
    Cell low;
    uint32_t xBits, yBits, keyShift, keyBits;
    Layout(Cell from, Cell to, uint32_t parts) : low(from) {
      auto bitsFor = [](uint64_t count) {
        uint32_t b = 0;
        while (b < 32 && (uint64_t{1} << b) < count) ++b;
        return b;
      };
      xBits = bitsFor(uint64_t(int64_t(to.x) - from.x + 1));
      yBits = bitsFor(uint64_t(int64_t(to.y) - from.y + 1));
      const uint32_t zBits = bitsFor(uint64_t(int64_t(to.z) - from.z + 1));
      keyShift = kHowBits + std::max(1u, bitsFor(parts));
      keyBits = std::min(xBits + yBits + zBits, 64 - keyShift);
    }
    uint64_t KeyOf(int32_t x, int32_t y, int32_t z) const {
      const uint64_t key = uint64_t(int64_t(x) - low.x) | uint64_t(int64_t(y) - low.y) << xBits |
                           uint64_t(int64_t(z) - low.z) << (xBits + yBits);
      return keyBits == 64 - keyShift ? key & ((uint64_t{1} << keyBits) - 1) : key;
    }
  };
  // Puts the entries that `file(put)` makes into `entries_`, sorted by their key bits, least
  // significant first, in as few counting passes of at most 11 bits as the key needs; each pass
  // keeps the order of the one before among equals. They are counted for every pass as they are
  // made: over a large level they outgrow the caches, and each read of all of them is a trip to
  // memory.
  template <class File>
  void Sort(uint32_t shift, uint32_t bits, File&& file) {
    const uint32_t passes = (bits + 10) / 11;
    uint32_t shifts[kMaxPasses];
    uint64_t masks[kMaxPasses];
    for (uint32_t pass = 0, at = shift; pass < passes; ++pass) {
      const uint32_t width = (shift + bits - at + (passes - pass) - 1) / (passes - pass);
      shifts[pass] = at;
      masks[pass] = (uint64_t{1} << width) - 1;
      at += width;
      counts_[pass].assign(size_t{1} << width, 0);
    }
    entries_.clear();
    file([&](uint64_t e) {
      entries_.push_back(e);
      for (uint32_t pass = 0; pass < passes; ++pass)
        ++counts_[pass][(e >> shifts[pass]) & masks[pass]];
    });
    sorted_.resize(entries_.size());
    for (uint32_t pass = 0; pass < passes; ++pass) {
      std::vector<uint32_t>& counts = counts_[pass];
      uint32_t total = 0;
      for (uint32_t& c : counts) total += std::exchange(c, total);
      for (uint64_t e : entries_) sorted_[counts[(e >> shifts[pass]) & masks[pass]]++] = e;
      std::swap(entries_, sorted_);
    }
  }

  std::vector<uint64_t> entries_, sorted_;
  static constexpr uint32_t kMaxPasses = 6;  // a key's at most 59 bits in passes of 11
  std::vector<uint32_t> counts_[kMaxPasses];
  std::vector<uint32_t> movers_, oversized_;
  std::vector<uint8_t> isOversized_;
  std::vector<CellRange> ranges_;
};
BroadPhase broad;

// Ray casts: a grid over every box and sphere collider, built on the first cast after the
// colliders or their places may have changed (a new frame or fixed step, a collider added or
// removed), so a cast tests only the colliders in the cells its segment crosses.
struct RayGrid {
  bool built = false;
  uint64_t frame = 0, step = 0, version = 0;
  Bounds content;
  Grid grid;
  std::vector<uint32_t> tested;  // per registry index: the cast that tested it last
  uint32_t cast = 0;
};
RayGrid rays;
uint64_t registryVersion = 0;  // counts registrations and unregistrations

// Working lists of a step, kept so that a steady step allocates nothing.
std::vector<TouchingPair> found, previousContacts;
std::vector<uint32_t> takers;  // registry indices of the movers and still triggers
// Exits waiting to go out, in the order they are sent, and how many sends are running: a
// reaction to one Exit may unregister a collider, which sends its own Exits from inside it.
std::vector<EndedPair> exits;
int sendingExits = 0;
// The waiting Exits of each registered collider, by registry index, as a list through `exits`
// (each Exit links on to the next of either side), so a collider unregistered in a reaction
// finds its own among many at once. An entry is of the current waiting list only while its
// `round` is; the round moves on each time the list empties. Only such an unregistering reads
// the lists, so the Exits are linked then, those from `linkedExits` on: a send that no reaction
// interrupts, as when a scene's colliders are switched off one by one, links none.
size_t linkedExits = 0;
constexpr uint32_t kNoExit = std::numeric_limits<uint32_t>::max();
struct WaitingExits {
  uint64_t round = 0;
  uint32_t first = kNoExit, last = kNoExit;
};
std::vector<WaitingExits> waitingExits;
uint64_t exitRound = 1;
// The unregisterings whose Exits are being sent, innermost first, each with the run of `exits`
// it added: all of its collider's. A reaction may destroy that collider, which has no place in
// the registry any more to find its waiting Exits by; they are found here. Kept on the stack of
// the unregistering calls, so it costs a send a pointer's save and restore.
struct Leaving {
  static inline const Leaving* innermost = nullptr;
  Leaving(const Collider* c, size_t first, size_t end)
      : collider(c), from(first), to(end), outer(innermost) {
    innermost = this;
  }
  ~Leaving() { innermost = outer; }
  Leaving(const Leaving&) = delete;
  Leaving& operator=(const Leaving&) = delete;

  const Collider* collider;
  size_t from, to;
  const Leaving* outer;
};
// A pair to report, and where it was in `contacts` when listed: reactions seldom move it.
struct Listed {
  uint64_t key;
  size_t index;
};
std::vector<Listed> entered, stayed;

// The listed pair, if it is still where it was listed.
TouchingPair* WhereListed(const Listed& l) {
  return l.index < contacts.size() && contacts[l.index].key == l.key && !contacts[l.index].ended
             ? &contacts[l.index]
             : nullptr;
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
bool Registered(const Collider* c);

bool Same(const Collider* x, const Collider* y, const Collider* a, const Collider* b) {
  return (x == a && y == b) || (x == b && y == a);
}

// One order per pair, trigger first, so the volume reacts before what walked into it.
Pair Ordered(Collider* a, Collider* b) {
  if (a->isTrigger() != b->isTrigger()) return a->isTrigger() ? Pair{a, b} : Pair{b, a};
  return a->slot() < b->slot() ? Pair{a, b} : Pair{b, a};
}

TouchingPair* FindContact(uint64_t key) {
  auto it = std::lower_bound(contacts.begin(), contacts.end(), key,
                             [](const TouchingPair& c, uint64_t k) { return c.key < k; });
  return it == contacts.end() || it->key != key || it->ended ? nullptr : &*it;
}

enum class Report { Enter, Stay, Exit };

// Calls the report's hook on each active and enabled component of the receiver's object while
// `stands()` says the report still holds: a reaction may end the overlap or destroy either
// object at once, and then the rest of the components hear nothing of it.
template <class Stands>
void Deliver(Collider* receiver, Collider* other, Report report, Stands&& stands) {
  GameObject* object = receiver->gameObject();
  static const char* names[] = {"OnTriggerEnter", "OnTriggerStay", "OnTriggerExit"};
  // What the call needs, captured by one reference so that the guard's function holds it
  // without allocating.
  struct Call {
    Component* component;
    Collider* other;
    Report report;
  } call{nullptr, other, report};
  // Index loop: a reaction may add components to its own object.
  for (size_t i = 0; i < object->components().size(); ++i) {
    call.component = object->components()[i].get();
    if (!call.component->isActiveAndEnabled()) continue;
    World::Guard(call.component, names[static_cast<int>(report)], [&call] {
      switch (call.report) {
        case Report::Enter:
          call.component->OnTriggerEnter(*call.other);
          break;
        case Report::Stay:
          call.component->OnTriggerStay(*call.other);
          break;
        case Report::Exit:
          call.component->OnTriggerExit(*call.other);
          break;
      }
    });
    if (!stands()) return;
  }
}

// Enter and Stay go to both sides while the overlap lasts: a reaction may end it (by
// deactivating or destroying either), and then nothing more of it is heard. While the pair is
// listed both colliders are registered, so both objects are there.
void Dispatch(const Listed& listed, Report report) {
  auto find = [&] {
    TouchingPair* contact = WhereListed(listed);
    return contact ? contact : FindContact(listed.key);
  };
  for (int side = 0; side < 2; ++side) {
    TouchingPair* contact = find();
    if (!contact) return;
    if (report == Report::Enter) contact->heard[side] = true;
    if (report == Report::Stay && !contact->heard[side]) continue;
    Pair pair = contact->pair;
    Deliver(side == 0 ? pair.first : pair.second, side == 0 ? pair.second : pair.first, report,
            [&] { return find() != nullptr; });
  }
}

// Reports each listed pair in turn. The objects that hear them lie all over memory, so the
// walk asks for those of the pairs some places ahead to be fetched while it reports this one:
// first the colliders, then, once they have come, their objects, then their component lists.
// A report is quick beside a fetch from memory, so each stage looks well ahead.
void DispatchAll(const std::vector<Listed>& pairs, Report report) {
  constexpr size_t kAhead = 16;
  auto ahead = [&](size_t i) { return i < pairs.size() ? WhereListed(pairs[i]) : nullptr; };
  for (size_t i = 0; i < pairs.size(); ++i) {
    if (const TouchingPair* far = ahead(i + 2 * kAhead)) {
      FetchCollider(far->pair.first);
      FetchCollider(far->pair.second);
    }
    if (const TouchingPair* near = ahead(i + kAhead)) {
      for (const Collider* c : {near->pair.first, near->pair.second}) FetchOwner(c->gameObject());
    }
    if (const TouchingPair* next = ahead(i + kAhead / 2))
      for (const Collider* c : {next->pair.first, next->pair.second})
        __builtin_prefetch(c->gameObject()->components().data());
    Dispatch(pairs[i], report);
  }
}

EndedPair Ended(const TouchingPair& contact) {
  return {{contact.pair.first, contact.pair.second},
          contact.pair,
          Object::Destructions(),
          {contact.heard[0], contact.heard[1]},
          false,
          {Registered(contact.pair.first), Registered(contact.pair.second)}};
}

// One side's collider of an ended pair, or null once it is destroyed.
Collider* Side(const EndedPair& ended, int side) {
  if (Object::Destructions() == ended.destructions)
    return side == 0 ? ended.colliders.first : ended.colliders.second;
  return (side == 0 ? ended.pair.first : ended.pair.second).get();
}

void DispatchExit(const EndedPair& ended) {
  for (int side = 0; side < 2; ++side) {
    Collider* receiver = Side(ended, side);
    Collider* other = Side(ended, 1 - side);
    if (receiver && other && ended.heard[side])
      Deliver(receiver, other, Report::Exit, [&] { return Side(ended, 0) && Side(ended, 1); });
  }
}

// Moves waiting Exit i, unless it has gone out, to the end of the list, where the send about to
// start takes it; in its old place it counts as sent.
void TakeWaitingExit(size_t i) {
  if (exits[i].sent) return;
  exits[i].sent = true;
  EndedPair taken = exits[i];
  taken.sent = false;
  exits.push_back(taken);
}

// Sends the waiting Exits from `from` on, each once. A reaction may add Exits to the list (they
// go out from the send that added them) or take a later one to send at once, so each is read
// by index and copied before it goes out.
void SendExits(size_t from) {
  ++sendingExits;
  for (size_t i = from; i < exits.size(); ++i) {
    if (exits[i].sent) continue;
    exits[i].sent = true;
    const EndedPair ended = exits[i];
    DispatchExit(ended);
  }
  if (--sendingExits == 0) {
    exits.clear();
    linkedExits = 0;
    ++exitRound;
  }
}

bool IsForced(Collider* a, Collider* b) {
  return std::any_of(forced.begin(), forced.end(),
                     [&](const HeldPair& p) { return Same(p.first.get(), p.second.get(), a, b); });
}

}  // namespace

struct PhysicsAccess {
  static uint32_t Sequence(const Collider* c) { return c->sequence_; }
  // Counts the pairs each side is in, so that unregistering a collider in none is O(1).
  static void Touch(const TouchingPair& contact, int by) {
    contact.pair.first->touching_ += by;
    contact.pair.second->touching_ += by;
  }
  static void BuildRayGrid();
  static void IndexContacts();
  static bool Registered(const Collider* c) { return c->registryIndex_ >= 0; }
  static void LinkWaitingExits();
};

namespace {
uint64_t KeyOf(const Collider* a, const Collider* b) {
  return KeyOf(PhysicsAccess::Sequence(a), PhysicsAccess::Sequence(b));
}
void Touch(const TouchingPair& contact, int by) {
  PhysicsAccess::Touch(contact, by);
}
bool Registered(const Collider* c) {
  return PhysicsAccess::Registered(c);
}
}  // namespace

Transform* RaycastHit::transform() const {
  return collider ? &collider->transform() : nullptr;
}

namespace {
// Whether a box still stands where its place was worked out, noting what the place is worked
// out from now. A level's boxes stand still, and working their shapes out again on every frame
// was most of what looking for the boxes near a controller cost.
bool StillPlaced(const BoxCollider* box, WorldPlace& p) {
  const uint64_t pose = box->transform().worldVersion();
  // A world stamp is never 0, so a place never worked out is never taken for one.
  const bool same = pose == p.pose && box->center == p.center && box->size == p.size;
  p.pose = pose;
  p.center = box->center;
  p.size = box->size;
  return same;
}

const WorldPlace& PlaceOf(Collider* c, int index) {
  // A collider not registered has no place kept: it gets one worked out now.
  static WorldPlace loose;
  if (index < 0) {
    loose.shape = c->WorldShape();
    loose.bounds = loose.shape.WorldBounds();
    return loose;
  }
  WorldPlace& p = places[index];
  if (p.frame == Time::frameCount && p.step == stepCount && p.frame != 0) return p;
  if (!(kinds[index] & kBox) || !StillPlaced(static_cast<const BoxCollider*>(c), p)) {
    p.shape = c->WorldShape();
    p.bounds = p.shape.WorldBounds();
  }
  p.frame = Time::frameCount;
  p.step = stepCount;
  return p;
}
}  // namespace

const Shape& Physics::CachedShape(Collider* c) {
  return PlaceOf(c, c->registryIndex_).shape;
}

const Bounds& Physics::CachedBounds(Collider* c) {
  return PlaceOf(c, c->registryIndex_).bounds;
}

void Physics::Register(Collider* collider) {
  if (collider->registryIndex_ >= 0) return;
  ++registryVersion;
  collider->registryIndex_ = static_cast<int>(registry.size());
  collider->sequence_ = ++nextSequence;
  registry.push_back(collider);
  places.emplace_back();
  sequences.push_back(collider->sequence_);
  kinds.push_back((dynamic_cast<BoxCollider*>(collider) ? kBox : 0) |
                  (dynamic_cast<SphereCollider*>(collider) ? kSphere : 0));
  Restate(collider);
}

void Physics::Restate(Collider* collider) {
  if (collider->registryIndex_ < 0) return;
  uint8_t& kind = kinds[collider->registryIndex_];
  kind = (kind & (kBox | kSphere)) | (collider->Moves() ? kMoves : 0) |
         (collider->isTrigger() ? kTrigger : 0);
}

void PhysicsAccess::LinkWaitingExits() {
  for (; linkedExits < exits.size(); ++linkedExits) {
    const auto at = static_cast<uint32_t>(linkedExits);
    EndedPair& ended = exits[at];
    ended.next[0] = ended.next[1] = kNoExit;
    for (int side = 0; side < 2; ++side) {
      if (!ended.listed[side]) continue;
      const Collider* c = (side == 0 ? ended.pair.first : ended.pair.second).get();
      if (!c || c->registryIndex_ < 0) continue;
      const auto index = static_cast<size_t>(c->registryIndex_);
      if (waitingExits.size() <= index) waitingExits.resize(registry.size());
      WaitingExits& w = waitingExits[index];
      if (w.round != exitRound) {
        w = {exitRound, at, at};
        continue;
      }
      EndedPair& last = exits[w.last];
      last.next[last.pair.first.get() == c ? 0 : 1] = at;
      w.last = at;
    }
  }
}

void PhysicsAccess::IndexContacts() {
  std::vector<uint32_t>& first = byCollider.first;
  first.assign(registry.size() + 1, 0);
  for (const TouchingPair& c : contacts)
    if (!c.ended) {
      ++first[c.places[0]];
      ++first[c.places[1]];
    }
  uint32_t total = 0;
  for (uint32_t& f : first) f = total += f;  // each run's end
  byCollider.at.resize(total);
  // Filled from the back, so each run is in key order and each `first` moves back to its start.
  for (size_t k = contacts.size(); k-- > 0;)
    if (!contacts[k].ended) {
      byCollider.at[--first[contacts[k].places[0]]] = static_cast<uint32_t>(k);
      byCollider.at[--first[contacts[k].places[1]]] = static_cast<uint32_t>(k);
    }
  byCollider.built = true;
}

void Physics::Unregister(Collider* collider) {
  if (collider->registryIndex_ < 0) return;
  const int index = collider->registryIndex_;
  // The pairs are found before the collider leaves the registry, by its place there.
  if (collider->touching_ > 0 && !byCollider.built) PhysicsAccess::IndexContacts();
  // Its waiting Exits are found by its place too.
  if (sendingExits > 0) PhysicsAccess::LinkWaitingExits();
  registry[collider->registryIndex_] = nullptr;
  registryHoles = true;
  ++registryVersion;
  collider->registryIndex_ = -1;
  const size_t from = exits.size();
  // A reaction to an Exit ends this collider: the Exits of its pairs still waiting in that send
  // go out now, while it is still there to be told about, as they would had it gone first.
  if (sendingExits > 0 && static_cast<size_t>(index) < waitingExits.size() &&
      waitingExits[index].round == exitRound)
    for (uint32_t i = waitingExits[index].first; i != kNoExit && i < from;) {
      const int side = exits[i].pair.first == collider ? 0 : 1;
      if (side == 1 && exits[i].pair.second != collider) break;  // not its list after all
      const uint32_t next = exits[i].next[side];
      TakeWaitingExit(i);
      i = next;
    }
  if (collider->touching_ > 0)
    for (uint32_t k = byCollider.first[index]; k < byCollider.first[index + 1]; ++k) {
      TouchingPair& c = contacts[byCollider.at[k]];
      if (c.ended) continue;
      c.ended = true;
      Touch(c, -1);
      exits.push_back(Ended(c));
    }
  if (exits.size() == from) return;
  const Leaving sending(collider, from, exits.size());
  SendExits(from);
}

void Physics::Destroying(Collider* collider) {
  // Its Exits still waiting go out now, while it is still there to be told about, as they do
  // when a collider still registered is destroyed.
  const size_t from = exits.size();
  for (const Leaving* l = Leaving::innermost; l; l = l->outer) {
    if (l->collider != collider) continue;
    for (size_t i = l->from; i < l->to; ++i) TakeWaitingExit(i);
  }
  if (exits.size() > from) SendExits(from);
}

bool Physics::Touching(const Collider* a, const Collider* b) {
  const TouchingPair* contact = FindContact(KeyOf(a, b));
  return contact && Same(contact->pair.first, contact->pair.second, a, b);
}

Status Physics::ForceOverlap(Collider* trigger, Collider* other, ForcedOverlap state) {
  if (!trigger || !other) return Status::Error("no collider to overlap");
  if (!trigger->isTrigger() && !other->isTrigger())
    return Status::Error("neither \"" + trigger->gameObject()->Path() + "\" nor \"" +
                             other->gameObject()->Path() + "\" has a trigger collider",
                         {}, "overlap a trigger volume");
  std::erase_if(forced, [&](const HeldPair& p) {
    return !p.first || !p.second || Same(p.first.get(), p.second.get(), trigger, other);
  });
  if (state == ForcedOverlap::Inside) {
    Pair ordered = Ordered(trigger, other);
    forced.push_back({ordered.first, ordered.second});
  }
  return {};
}

void Physics::Step() {
  ++stepCount;
  // The registry closes up and the contact list is made anew.
  byCollider.built = false;
  if (registryHoles) {
    size_t kept = 0;
    for (size_t i = 0; i < registry.size(); ++i) {
      if (!registry[i]) continue;
      registry[kept] = registry[i];
      places[kept] = places[i];
      sequences[kept] = sequences[i];
      kinds[kept] = kinds[i];
      registry[kept]->registryIndex_ = static_cast<int>(kept);
      ++kept;
    }
    registry.resize(kept);
    places.resize(kept);
    sequences.resize(kept);
    kinds.resize(kept);
    registryHoles = false;
  }

  // Who takes part this step, with bounds as of this step; the grid's cells are about as big as
  // the movers and still triggers.
  broad.Clear();
  bool movingTrigger = false;
  float extent = 0;
  // Every collider's kind is looked at, however many stand still: a byte each, in order.
  takers.clear();
  for (uint32_t i = 0; i < registry.size(); ++i)
    if (kinds[i] & (kMoves | kTrigger)) takers.push_back(i);
  constexpr size_t kAhead = 8;
  // The places, colliders and transforms of those taking part lie apart in memory: those of the
  // ones a few ahead are asked for while this one is worked out.
  for (size_t t = 0; t < takers.size(); ++t) {
    if (t + kAhead < takers.size()) {
      FetchLines(&places[takers[t + kAhead]], sizeof(WorldPlace));
      FetchCollider(registry[takers[t + kAhead]]);
    }
    if (t + kAhead / 2 < takers.size()) FetchOwner(registry[takers[t + kAhead / 2]]->gameObject());
    const uint32_t i = takers[t];
    Collider* c = registry[i];
    const uint8_t how = kinds[i] & (kMoves | kTrigger);
    const WorldPlace& place = PlaceOf(c, static_cast<int>(i));
    extent += LargestSide(place.bounds);
    movingTrigger |= how == (kMoves | kTrigger);
    broad.Add(i, place.shape, place.bounds, c->gameObject(), how);
  }
  const size_t taking = broad.index.size();
  if (movingTrigger)
    for (uint32_t i = 0; i < registry.size(); ++i) {
      if (kinds[i] & (kMoves | kTrigger)) continue;
      Collider* c = registry[i];
      const WorldPlace& place = PlaceOf(c, static_cast<int>(i));
      broad.Add(i, place.shape, place.bounds, c->gameObject(), 0);
    }

  found.clear();
  broad.ForEachPair(
      taking == 0 ? 1 : std::clamp(extent / static_cast<float>(taking), 0.25f, 1e6f),
      [](uint32_t p, uint32_t q) {
        const uint32_t i = broad.index[p], j = broad.index[q];
        Collider* a = registry[i];
        Collider* c = registry[j];
        // A forced pair is added below whatever its shapes say.
        if (!forced.empty() && IsForced(a, c)) return;
        if (!Overlaps(broad.shapes[p], broad.shapes[q])) return;
        // Trigger first, as Ordered puts them, from what the step already knows.
        const bool aTrigger = broad.flags[p] & kTrigger;
        const bool cTrigger = broad.flags[q] & kTrigger;
        Pair ordered = aTrigger == cTrigger ? Ordered(a, c) : aTrigger ? Pair{a, c} : Pair{c, a};
        found.push_back({ordered, KeyOf(sequences[i], sequences[j]), {i, j}});
      },
      [](uint32_t p) { FetchLines(&broad.shapes[p], sizeof(Shape)); });
  // A forced pair counts whatever moves, so the runner can walk the player into any volume.
  for (const HeldPair& p : forced) {
    Collider* a = p.first.get();
    Collider* b = p.second.get();
    if (a && b && a->registryIndex_ >= 0 && b->registryIndex_ >= 0 &&
        a->gameObject() != b->gameObject())
      found.push_back(
          {{a, b},
           KeyOf(a, b),
           {static_cast<uint32_t>(a->registryIndex_), static_cast<uint32_t>(b->registryIndex_)}});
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
  const size_t firstExit = exits.size();
  size_t old = 0;
  // A pair ended by unregistering has had its Exit; it is left out.
  auto End = [](size_t i) {
    if (previousContacts[i].ended) return;
    Touch(previousContacts[i], -1);
    exits.push_back(Ended(previousContacts[i]));
  };
  for (const TouchingPair& now : found) {
    while (old < previousContacts.size() && previousContacts[old].key < now.key) End(old++);
    if (old < previousContacts.size() && previousContacts[old].key == now.key &&
        !previousContacts[old].ended) {
      contacts.push_back(previousContacts[old++]);
      contacts.back().places = now.places;  // the registry closed up since
      stayed.push_back({now.key, contacts.size() - 1});
    } else {
      contacts.push_back(now);
      Touch(now, 1);
      entered.push_back({now.key, contacts.size() - 1});
    }
  }
  while (old < previousContacts.size()) End(old++);
  std::erase_if(forced, [](const HeldPair& p) { return !p.first || !p.second; });
  // Exits first, so a collider that left one volume and entered another hears them in order.
  SendExits(firstExit);
  DispatchAll(stayed, Report::Stay);
  DispatchAll(entered, Report::Enter);
}

void PhysicsAccess::BuildRayGrid() {
  Grid& grid = rays.grid;
  grid.Clear();
  float extent = 0;
  for (uint32_t i = 0; i < registry.size(); ++i) {
    Collider* c = registry[i];
    if (!c || !(kinds[i] & (kBox | kSphere))) continue;
    const Bounds& b = Physics::CachedBounds(c);
    extent += LargestSide(b);
    Bounds& all = rays.content;
    all = grid.members.empty() ? b
                               : Bounds{{std::min(all.min.x, b.min.x), std::min(all.min.y, b.min.y),
                                         std::min(all.min.z, b.min.z)},
                                        {std::max(all.max.x, b.max.x), std::max(all.max.y, b.max.y),
                                         std::max(all.max.z, b.max.z)}};
    grid.Add(i, b);
  }
  // Cells about as big as a collider; one too big for that (a level's floor) is tested by every
  // cast instead.
  const size_t count = grid.members.size();
  grid.Build(count ? std::clamp(extent / static_cast<float>(count), 0.25f, 1e6f) : 1);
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
    if ((kinds[i] & kTrigger) && triggers == QueryTriggers::Ignore) return;
    auto [enter, leave] = SlabSpan(places[i].bounds, origin, dir);
    if (enter > leave || leave < 0 || enter > best) return;
    auto entry = IntersectRay(places[i].shape, origin, direction);
    if (!entry || entry->distance > best) return;
    // Of two at the same distance, the later registered, as a walk of the whole list would keep.
    if (found && entry->distance == best && i < bestIndex) return;
    best = entry->distance;
    bestIndex = i;
    found = true;
    hit.collider = registry[i];
    hit.distance = entry->distance;
    hit.normal = entry->normal;
    hit.point = origin + dir * entry->distance;
  };
  const Grid& grid = rays.grid;
  for (uint32_t m : grid.oversized) test(grid.members[m]);

  // The cells along the segment, nearest first (a 3D digital line), up to the nearest hit: a
  // collider hit nearer sits in a cell entered before.
  auto [enter, leave] = SlabSpan(rays.content, origin, dir);
  float t = std::max(0.0f, enter);
  const float end = std::min(leave, maxDistance);
  if (grid.entryCount() == 0 || enter > leave || t > end) return found;
  const Vector3 start = origin + dir * t;
  int32_t cell[3], step[3];
  float next[3], delta[3];
  for (int axis = 0; axis < 3; ++axis) {
    const float d = Along(dir, axis), p = Along(start, axis);
    cell[axis] = grid.CellOf(p);
    step[axis] = d > 0 ? 1 : -1;
    if (d == 0) {
      next[axis] = delta[axis] = std::numeric_limits<float>::max();
      continue;
    }
    const float boundary = static_cast<float>(cell[axis] + (d > 0 ? 1 : 0)) * grid.cellSize();
    next[axis] = t + (boundary - p) / d;
    delta[axis] = grid.cellSize() / std::abs(d);
  }
  // A bound on the walk, against a degenerate step; the content is crossed well within it.
  for (int visited = 0; visited < (1 << 22) && t <= end && t <= best; ++visited) {
    grid.ForEachIn({cell[0], cell[1], cell[2]}, [&](uint32_t m) { test(grid.members[m]); });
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
  for (uint32_t i = 0; i < registry.size(); ++i) {
    if ((kinds[i] & (kBox | kTrigger)) != kBox || !registry[i]) continue;
    Collider* c = registry[i];
    if (c->gameObject() != except && CachedBounds(c).Meets(region)) out.push_back(c);
  }
}
