// What a fixed physics step costs per collider at 100, 1,000, 10,000 and 100,000 colliders laid
// out as a level is: mostly static solid boxes, a trigger volume in every tenth place and a
// moving sphere inside each volume (so a tenth of the colliders are in a touching pair that
// hears Stay on every step); and one box-sphere contact, the controller's inner test.
// The places keep one spacing at every size, so each collider has as many neighbours at 100 as
// at 100,000 and the per-collider cost can only grow with what the engine does.
// Beside each engine step, timed in turn with it, runs the same step in plain C++ over the same
// boxes and spheres held in one array, as the raw baseline: the per-collider cost the machine
// itself gives that work at each size (its caches fill as the colliders grow). The sizes take
// turns in one run, so all of them meet the same machine load. The reporter prints both
// flatnesses and the engine over the baseline at each size.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "bench/ratio_reporter.h"
#include "platform/app/engine.h"
#include "platform/object/game_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/shape.h"
#include "platform/scene/world.h"

namespace {

// One place of the layout.
struct Place {
  enum class Kind { Volume, Ball, Box } kind;
  Vector3 position;
  Quaternion rotation;
};

Place PlaceOf(int i, int count) {
  const int side = static_cast<int>(std::ceil(std::sqrt(count)));
  Vector3 at{static_cast<float>(i % side) * 3, 0, static_cast<float>(i / side) * 3};
  switch (i % 10) {
    case 0:
      return {Place::Kind::Volume, at, {}};
    case 1:  // inside the volume of the place before
      return {Place::Kind::Ball, at - Vector3{3, 0, 0}, {}};
    default:
      return {Place::Kind::Box, at, Quaternion::Euler(0, static_cast<float>(i % 90), 0)};
  }
}

// The plain step: the same shapes and the same broad phase (the balls and volumes copied into
// one list with their shapes and bounds; filed under every cell their bounds cover as one number
// each, the cell's key above the body above how it is filed there; counting passes that sort
// those by key, row by row; one walk over the runs of one cell, in which a ball meets the volumes
// there in the cell where their bounds' meeting starts), the same shape test and the same sorted
// merge of this step's pairs with the last step's that tells enters, stays and exits apart.
class PlainStep {
 public:
  explicit PlainStep(int count) {
    for (int i = 0; i < count; ++i) {
      Place p = PlaceOf(i, count);
      if (p.kind == Place::Kind::Ball) balls_.push_back(static_cast<uint32_t>(i));
      bodies_.push_back({p.kind, p.position, p.rotation, {}, {}});
    }
  }
  // As the engine's side moves its balls: through a list of them.
  void Move(float by) {
    for (uint32_t ball : balls_) bodies_[ball].position.x += by;
  }
  void Step() {
    taking_.clear();
    for (uint32_t i = 0; i < bodies_.size(); ++i) {
      Body& b = bodies_[i];
      if (b.kind == Place::Kind::Box) continue;  // a still solid meets only moving triggers
      b.shape = b.kind == Place::Kind::Ball ? Shape::Sphere(b.position, 0.5f)
                                            : Shape::Box(b.position, b.rotation, {1, 1, 1});
      b.bounds = b.shape.WorldBounds();
      taking_.push_back({i, b.kind == Place::Kind::Ball, b.shape, b.bounds});
    }
    File();
    Sort();
    pairs_.clear();
    Walk();
    std::sort(pairs_.begin(), pairs_.end());
    pairs_.erase(std::unique(pairs_.begin(), pairs_.end()), pairs_.end());
    size_t old = 0;
    for (uint64_t key : pairs_) {
      while (old < previous_.size() && previous_[old] < key) ++old, ++exits_;
      if (old < previous_.size() && previous_[old] == key) {
        ++old;
        ++stays_;
      } else {
        ++enters_;
      }
    }
    exits_ += previous_.size() - old;
    std::swap(previous_, pairs_);
  }
  size_t reports() const { return enters_ + stays_ + exits_; }
  size_t touching() const { return previous_.size(); }

 private:
  struct Body {
    Place::Kind kind;
    Vector3 position;
    Quaternion rotation;
    Shape shape;
    Bounds bounds;
  };
  struct Taking {
    uint32_t body;
    bool ball;
    Shape shape;
    Bounds bounds;
  };
  static constexpr float kCell = 1.5f;  // the mean largest side of a ball and a volume
  static constexpr uint32_t kHowBits = 4;
  static constexpr uint64_t kBall = 1, kLowX = 2, kLowY = 4, kLowZ = 8;
  static int32_t CellOf(float v) { return static_cast<int32_t>(std::floor(v / kCell)); }
  static uint32_t BitsFor(int64_t count) {
    uint32_t b = 0;
    while ((int64_t{1} << b) < count) ++b;
    return b;
  }
  void File() {
    int32_t low[3] = {}, high[3] = {};
    for (size_t t = 0; t < taking_.size(); ++t) {
      const Bounds& b = taking_[t].bounds;
      const int32_t from[3] = {CellOf(b.min.x), CellOf(b.min.y), CellOf(b.min.z)};
      const int32_t to[3] = {CellOf(b.max.x), CellOf(b.max.y), CellOf(b.max.z)};
      for (int axis = 0; axis < 3; ++axis) {
        low[axis] = t == 0 ? from[axis] : std::min(low[axis], from[axis]);
        high[axis] = t == 0 ? to[axis] : std::max(high[axis], to[axis]);
      }
    }
    const uint32_t xBits = BitsFor(int64_t(high[0]) - low[0] + 1);
    const uint32_t yBits = BitsFor(int64_t(high[1]) - low[1] + 1);
    keyShift_ = kHowBits + std::max(1u, BitsFor(static_cast<int64_t>(taking_.size())));
    keyBits_ = xBits + yBits + BitsFor(int64_t(high[2]) - low[2] + 1);
    entries_.clear();
    for (uint32_t t = 0; t < taking_.size(); ++t) {
      const Bounds& b = taking_[t].bounds;
      const uint64_t how = uint64_t(t) << kHowBits | (taking_[t].ball ? kBall : 0);
      for (int32_t z = CellOf(b.min.z); z <= CellOf(b.max.z); ++z)
        for (int32_t y = CellOf(b.min.y); y <= CellOf(b.max.y); ++y)
          for (int32_t x = CellOf(b.min.x); x <= CellOf(b.max.x); ++x) {
            const uint64_t key = uint64_t(x - low[0]) | uint64_t(y - low[1]) << xBits |
                                 uint64_t(z - low[2]) << (xBits + yBits);
            entries_.push_back(key << keyShift_ | how | (x == CellOf(b.min.x) ? kLowX : 0) |
                               (y == CellOf(b.min.y) ? kLowY : 0) |
                               (z == CellOf(b.min.z) ? kLowZ : 0));
          }
    }
  }
  void Sort() {
    const uint32_t passes = (keyBits_ + 10) / 11;
    uint32_t shifts[6], widths[6];
    for (uint32_t pass = 0, at = keyShift_; pass < passes; ++pass) {
      widths[pass] = (keyShift_ + keyBits_ - at + (passes - pass) - 1) / (passes - pass);
      shifts[pass] = at;
      at += widths[pass];
      counts_[pass].assign(size_t{1} << widths[pass], 0);
    }
    for (uint64_t e : entries_)
      for (uint32_t pass = 0; pass < passes; ++pass)
        ++counts_[pass][(e >> shifts[pass]) & ((uint64_t{1} << widths[pass]) - 1)];
    sorted_.resize(entries_.size());
    for (uint32_t pass = 0; pass < passes; ++pass) {
      uint32_t total = 0;
      for (uint32_t& c : counts_[pass]) total += std::exchange(c, total);
      const uint64_t mask = (uint64_t{1} << widths[pass]) - 1;
      for (uint64_t e : entries_) sorted_[counts_[pass][(e >> shifts[pass]) & mask]++] = e;
      std::swap(entries_, sorted_);
    }
  }
  void Walk() {
    const uint64_t partMask = (uint64_t{1} << (keyShift_ - kHowBits)) - 1;
    auto part = [&](uint64_t e) { return static_cast<uint32_t>((e >> kHowBits) & partMask); };
    for (size_t start = 0, end = 0; start < entries_.size(); start = end) {
      const uint64_t key = entries_[start] >> keyShift_;
      end = start + 1;
      while (end < entries_.size() && entries_[end] >> keyShift_ == key) ++end;
      for (size_t i = start; i < end; ++i) {
        if (!(entries_[i] & kBall)) continue;
        for (size_t j = start; j < end; ++j) {
          const uint64_t both = entries_[i] | entries_[j];
          // Two balls are never watched; the cell must be where the meeting starts.
          if ((entries_[j] & kBall) || (both & (kLowX | kLowY | kLowZ)) != (kLowX | kLowY | kLowZ))
            continue;
          const Taking& ball = taking_[part(entries_[i])];
          const Taking& volume = taking_[part(entries_[j])];
          if (ball.bounds.Meets(volume.bounds) && Overlaps(volume.shape, ball.shape))
            pairs_.push_back(uint64_t(std::min(ball.body, volume.body)) << 32 |
                             std::max(ball.body, volume.body));
        }
      }
    }
  }

  std::vector<Body> bodies_;
  std::vector<uint32_t> balls_;
  std::vector<Taking> taking_;
  std::vector<uint64_t> entries_, sorted_;
  std::vector<uint32_t> counts_[6];
  uint32_t keyShift_ = 0, keyBits_ = 0;
  std::vector<uint64_t> pairs_, previous_;
  size_t enters_ = 0, stays_ = 0, exits_ = 0;
};

// The sizes take turns in one run, each turn stepping about as many colliders.
constexpr std::array<int, 4> kSizes{100, 1000, 10000, 100000};
constexpr int kCollidersPerTurn = 1000000;

// A turn at one size: the level built, then each engine step timed beside the plain one.
void StepBesidePlain(int count, Interleaved& sides, double& touchingPerCollider) {
  Engine::ResetWorld();
  std::vector<Transform*> movers;
  for (int i = 0; i < count; ++i) {
    Place p = PlaceOf(i, count);
    GameObject* object = GameObject::Create("Collider");
    object->transform.SetLocalPosition(p.position);
    object->transform.SetLocalRotation(p.rotation);
    switch (p.kind) {
      case Place::Kind::Volume: {
        auto* volume = object->AddComponent<BoxCollider>();
        volume->SetIsTrigger(true);
        volume->size = {2, 2, 2};
        break;
      }
      case Place::Kind::Ball:
        object->AddComponent<SphereCollider>()->SetDynamic(true);
        movers.push_back(&object->transform);
        break;
      case Place::Kind::Box:
        object->AddComponent<BoxCollider>();
    }
  }
  PlainStep plain(count);
  Physics::Step();  // the enters, outside the measurement
  plain.Step();
  float wobble = 0.1f;
  for (int step = 0; step < kCollidersPerTurn / count; ++step) {
    wobble = -wobble;
    sides.Measured([&] {
      for (Transform* t : movers) t->Translate({wobble, 0, 0});
      Physics::Step();
    });
    sides.Baseline([&] {
      plain.Move(wobble);
      plain.Step();
    });
  }
  benchmark::DoNotOptimize(plain.reports());
  touchingPerCollider = static_cast<double>(plain.touching()) / count;
  Engine::ResetWorld();
}

void BM_PhysicsStepPerCollider(benchmark::State& state) {
  std::array<double, kSizes.size()> touching{};
  TimeSizesInTurn(state, kSizes, 1, [&](int count, Interleaved& sides) {
    const size_t s = std::find(kSizes.begin(), kSizes.end(), count) - kSizes.begin();
    StepBesidePlain(count, sides, touching[s]);
  });
  // The same at every size: the layout keeps one density.
  for (size_t s = 0; s < kSizes.size(); ++s)
    state.counters["touching_per_collider/" + std::to_string(kSizes[s])] = touching[s];
}
// Each size takes each place in the turn twice.
BENCHMARK(BM_PhysicsStepPerCollider)->Iterations(8);

// What unregistering a collider costs at 1,000, 10,000 and 100,000 colliders when every one of
// them is in a touching pair: a trigger volume at each place with a moving ball inside it, all
// their pairs heard of in a step, then every collider switched off in the order they were made,
// as an unloading scene does. Beside it, timed in turn, the same colliders switched off in a
// world that never stepped, so none is in a pair: what unregistering costs without any pair to
// end. A collider should cost the same at every size, as ending its one pair is all it adds.
constexpr std::array<int, 3> kUnloadSizes{1000, 10000, 100000};
constexpr int kUnloadedPerTurn = 100000;

std::vector<Collider*> TouchingPairs(int count) {
  Engine::ResetWorld();
  std::vector<Collider*> made;
  const int side = static_cast<int>(std::ceil(std::sqrt(count / 2)));
  for (int i = 0; i < count; ++i) {
    const int place = i / 2;
    GameObject* object = GameObject::Create("Collider");
    object->transform.SetLocalPosition(
        {static_cast<float>(place % side) * 3, 0, static_cast<float>(place / side) * 3});
    if (i % 2 == 0) {
      auto* volume = object->AddComponent<BoxCollider>();
      volume->SetIsTrigger(true);
      volume->size = {2, 2, 2};
      made.push_back(volume);
    } else {
      auto* ball = object->AddComponent<SphereCollider>();
      ball->SetDynamic(true);
      made.push_back(ball);
    }
  }
  return made;
}

void SwitchOff(const std::vector<Collider*>& colliders) {
  for (Collider* c : colliders) c->SetEnabled(false);
}

void BM_UnregisterTouchingPerCollider(benchmark::State& state) {
  TimeSizesInTurn(state, kUnloadSizes, 1, [&](int count, Interleaved& sides) {
    for (int turn = 0; turn < kUnloadedPerTurn / count; ++turn) {
      std::vector<Collider*> colliders = TouchingPairs(count);
      Physics::Step();
      if (!Physics::Touching(colliders[0], colliders[1]))
        state.SkipWithError("the layout's pairs do not touch");
      sides.Measured([&] { SwitchOff(colliders); });
      colliders = TouchingPairs(count);
      sides.Baseline([&] { SwitchOff(colliders); });
    }
    Engine::ResetWorld();
  });
}
// Each size takes each place in the turn twice.
BENCHMARK(BM_UnregisterTouchingPerCollider)->Iterations(6);

// A capsule against a turned box: the test a character controller makes for each box near it.
void BM_CapsuleBoxContact(benchmark::State& state) {
  Shape box = Shape::Box({0, 0, 0}, Quaternion::Euler(0, 30, 0), {2, 0.5f, 2});
  Shape capsule = Shape::Capsule({0.5f, 1.4f, 0.3f}, 0.5f, 0.5f);
  for (auto _ : state) {
    capsule.center.x = -capsule.center.x;
    auto contact = ContactWithBox(box, capsule, 0.02f);
    benchmark::DoNotOptimize(contact);
  }
}
BENCHMARK(BM_CapsuleBoxContact);

// Adds to the ratios the engine's flatness over the sizes the goal names, 100 to 10,000 (the
// reporter's own line spans every size, 100,000 too).
class StepReporter : public RatioReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    RatioReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred || run.run_name.function_name != "BM_PhysicsStepPerCollider") continue;
      if (run.run_type == Run::RT_Aggregate ? run.aggregate_name != "median" : run.repetitions > 1)
        continue;
      for (int size : kSizes) {
        auto perItem = run.counters.find("per_item_ns/" + std::to_string(size));
        if (size > 10000 || perItem == run.counters.end()) continue;
        const double value = perItem->second.value;
        low_ = low_ == 0 ? value : std::min(low_, value);
        high_ = std::max(high_, value);
      }
    }
  }
  void PrintNamedSizes() const {
    if (low_ == 0) return;
    std::printf(
        "ratio BM_PhysicsStepPerCollider per item at 100 to 10,000 colliders = %.3f (goal "
        "<= %.2f: %s)\n",
        high_ / low_, kFlatGoal, high_ / low_ <= kFlatGoal ? "met" : "MISSED");
    std::fflush(stdout);
  }

 private:
  double low_ = 0, high_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  StepReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  reporter.PrintNamedSizes();
  benchmark::Shutdown();
  return 0;
}
