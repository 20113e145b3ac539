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

// The plain step: the same shapes, the same broad phase (a grid of the movers, filed under the
// cells their bounds cover, hashed and laid out flat; the still triggers look up the cells
// their bounds cover, and so do the movers, for pairs of two; a pair is taken in the cell of the
// low corner where the bounds meet), the same shape test and the same sorted merge of this step's
// pairs with the last step's that tells enters, stays and exits apart.
class PlainStep {
 public:
  explicit PlainStep(int count) {
    for (int i = 0; i < count; ++i) {
      Place p = PlaceOf(i, count);
      bodies_.push_back({p.kind, p.position, p.rotation, {}, {}});
    }
  }
  void Move(float by) {
    for (Body& b : bodies_)
      if (b.kind == Place::Kind::Ball) b.position.x += by;
  }
  void Step() {
    movers_.clear();
    still_.clear();
    for (uint32_t i = 0; i < bodies_.size(); ++i) {
      Body& b = bodies_[i];
      if (b.kind == Place::Kind::Box) continue;  // a still solid meets only moving triggers
      b.shape = b.kind == Place::Kind::Ball ? Shape::Sphere(b.position, 0.5f)
                                            : Shape::Box(b.position, b.rotation, {1, 1, 1});
      b.bounds = b.shape.WorldBounds();
      (b.kind == Place::Kind::Ball ? movers_ : still_).push_back(i);
    }
    FileMovers();
    pairs_.clear();
    for (uint32_t j : still_) LookUp(j, false);
    for (uint32_t j : movers_) LookUp(j, true);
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
  struct Entry {
    int32_t x, y, z;
    uint32_t body;
  };
  static constexpr float kCell = 1.5f;  // the mean largest side of a ball and a volume
  static int32_t CellOf(float v) { return static_cast<int32_t>(std::floor(v / kCell)); }
  uint32_t BucketOf(int32_t x, int32_t y, int32_t z) const {
    return (uint32_t(x) + uint32_t(y) * 19349663u + uint32_t(z) * 83492791u) & mask_;
  }
  void FileMovers() {
    filed_.clear();
    for (uint32_t i : movers_) {
      const Bounds& b = bodies_[i].bounds;
      for (int32_t x = CellOf(b.min.x); x <= CellOf(b.max.x); ++x)
        for (int32_t y = CellOf(b.min.y); y <= CellOf(b.max.y); ++y)
          for (int32_t z = CellOf(b.min.z); z <= CellOf(b.max.z); ++z)
            filed_.push_back({x, y, z, i});
    }
    size_t buckets = 16;
    while (buckets < 2 * filed_.size()) buckets *= 2;
    mask_ = static_cast<uint32_t>(buckets - 1);
    starts_.assign(buckets + 1, 0);
    for (const Entry& e : filed_) ++starts_[BucketOf(e.x, e.y, e.z)];
    for (size_t b = 1; b < buckets; ++b) starts_[b] += starts_[b - 1];
    starts_[buckets] = static_cast<uint32_t>(filed_.size());
    entries_.resize(filed_.size());
    for (const Entry& e : filed_) entries_[--starts_[BucketOf(e.x, e.y, e.z)]] = e;
  }
  void LookUp(uint32_t j, bool isMover) {
    const Bounds& b = bodies_[j].bounds;
    for (int32_t x = CellOf(b.min.x); x <= CellOf(b.max.x); ++x)
      for (int32_t y = CellOf(b.min.y); y <= CellOf(b.max.y); ++y)
        for (int32_t z = CellOf(b.min.z); z <= CellOf(b.max.z); ++z) {
          uint32_t bucket = BucketOf(x, y, z);
          for (uint32_t e = starts_[bucket]; e < starts_[bucket + 1]; ++e) {
            const Entry& entry = entries_[e];
            // Of two movers, the later looks at the earlier.
            if (entry.x != x || entry.y != y || entry.z != z || (isMover && entry.body >= j))
              continue;
            const Body& mover = bodies_[entry.body];
            const Bounds& a = mover.bounds;
            if (!a.Meets(b) || CellOf(std::max(a.min.x, b.min.x)) != x ||
                CellOf(std::max(a.min.y, b.min.y)) != y || CellOf(std::max(a.min.z, b.min.z)) != z)
              continue;
            const bool watched =
                bodies_[j].kind == Place::Kind::Volume || mover.kind == Place::Kind::Volume;
            if (watched && Overlaps(bodies_[j].shape, mover.shape))
              pairs_.push_back(uint64_t(std::min(j, entry.body)) << 32 | std::max(j, entry.body));
          }
        }
  }

  std::vector<Body> bodies_;
  std::vector<uint32_t> movers_, still_;
  std::vector<Entry> filed_, entries_;
  std::vector<uint32_t> starts_;
  uint32_t mask_ = 0;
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
        volume->isTrigger = true;
        volume->size = {2, 2, 2};
        break;
      }
      case Place::Kind::Ball:
        object->AddComponent<SphereCollider>()->dynamic = true;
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
