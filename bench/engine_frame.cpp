// What the frame loop costs over the work it dispatches: a frame of 10,000 active components
// with a trivial Update against a plain loop of virtual calls over 10,000 heap objects, once
// with the smallest such objects and once with objects as big as the component; and what a
// frame and a scene unload cost per object at 1,000, 10,000 and 100,000 objects, each beside
// plain C++ objects of the same sizes made, walked and freed the same way with new and delete.
// Those show how much of any growth with size is the machine's caches rather than the engine.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "bench/ratio_reporter.h"
#include "platform/app/engine.h"
#include "platform/object/game_object.h"
#include "platform/reflect/class_info.h"
#include "platform/scene/world.h"

namespace {

constexpr int kObjects = 10000;
constexpr double kFrame = 1.0 / 60;

class Spinner : public Component {
  COMPONENT(Spinner)
 public:
  int turns = 0;
  void Update() override { ++turns; }
};

// The baseline: the same trivial virtual Update, objects allocated one by one as components are.
struct RawBase {
  virtual ~RawBase() = default;
  virtual void Update() = 0;
};
struct RawSpinner final : RawBase {
  int turns = 0;
  void Update() override { ++turns; }
};
// As big as the component, so the walk touches as much memory.
struct RawSizedSpinner final : RawBase {
  int turns = 0;
  char payload[sizeof(Spinner) - sizeof(RawBase) - sizeof(int)] = {};
  void Update() override { ++turns; }
};
static_assert(sizeof(RawSizedSpinner) == sizeof(Spinner));

void Populate(int count) {
  Engine::ResetWorld();
  for (int i = 0; i < count; ++i) GameObject::Create("Spinner")->AddComponent<Spinner>();
  Engine::Frame(kFrame);  // Start runs once, outside the measurement
}

// Frames over `count` components, each timed beside the plain loop over as many Raw objects.
template <class Raw>
Interleaved FramesBesideRawLoop(benchmark::State& state, int count) {
  Populate(count);
  std::vector<std::unique_ptr<RawBase>> owned;
  std::vector<RawBase*> objects;
  for (int i = 0; i < count; ++i) {
    owned.push_back(std::make_unique<Raw>());
    objects.push_back(owned.back().get());
  }
  Interleaved sides;
  for (auto _ : state) {
    sides.Measured([] { Engine::Frame(kFrame); });
    sides.Baseline([&] {
      for (RawBase* object : objects) object->Update();
      benchmark::ClobberMemory();
    });
  }
  state.SetItemsProcessed(state.iterations() * count);
  return sides;
}

template <class Raw>
void BM_EngineFrameOverRawLoop(benchmark::State& state) {
  Interleaved sides = FramesBesideRawLoop<Raw>(state, kObjects);
  state.counters["object_bytes"] = sizeof(Raw);
  sides.Report(state, 1.3);
  Engine::ResetWorld();
}
BENCHMARK(BM_EngineFrameOverRawLoop<RawSpinner>)->Name("BM_EngineFrameOverRawLoop");
BENCHMARK(BM_EngineFrameOverRawLoop<RawSizedSpinner>)
    ->Name("BM_EngineFrameOverRawLoopComponentSized");

// The counters the reporter reads for a per-item cost and its plain baseline: each side's
// median call over the objects it handles, as the ratios take the median call.
void ReportPerItem(benchmark::State& state, const Interleaved& sides, int count) {
  state.counters["per_item_ns"] = sides.MeasuredMedian() * 1e9 / count;
  state.counters["raw_per_item_ns"] = sides.BaselineMedian() * 1e9 / count;
}

void BM_EngineFramePerObject(benchmark::State& state) {
  const auto count = static_cast<int>(state.range(0));
  Interleaved sides = FramesBesideRawLoop<RawSizedSpinner>(state, count);
  ReportPerItem(state, sides, count);
  Engine::ResetWorld();
}
BENCHMARK(BM_EngineFramePerObject)->Arg(1000)->Arg(10000)->Arg(100000);

// The unload's baseline: a plain tree of the same shape and sizes, nodes owning their children
// and components in vectors, torn down newest root first with the same two hooks called.
struct RawComponent {
  virtual ~RawComponent() = default;
  virtual void OnDisable() { ++calls; }
  virtual void OnDestroy() { ++calls; }
  int calls = 0;
  char payload[sizeof(Spinner) - sizeof(void*) - sizeof(int)] = {};
};
static_assert(sizeof(RawComponent) == sizeof(Spinner));

struct RawNode {
  std::vector<std::unique_ptr<RawNode>> children;
  std::vector<std::unique_ptr<RawComponent>> components;
  char payload[sizeof(GameObject) - 2 * sizeof(children)] = {};

  void Disable() {
    for (auto& c : components) c->OnDisable();
    for (auto& child : children) child->Disable();
  }
  void CallOnDestroy() {
    for (auto& child : children) child->CallOnDestroy();
    for (auto& c : components) c->OnDestroy();
  }
};
static_assert(sizeof(RawNode) == sizeof(GameObject));

std::vector<std::unique_ptr<RawNode>> BuildRawScene(int count) {
  std::vector<std::unique_ptr<RawNode>> roots;
  for (int i = 0; i < count; ++i) {
    auto& root = roots.emplace_back(std::make_unique<RawNode>());
    auto& part = root->children.emplace_back(std::make_unique<RawNode>());
    part->components.push_back(std::make_unique<RawComponent>());
  }
  return roots;
}

void UnloadRawScene(std::vector<std::unique_ptr<RawNode>>& roots) {
  while (!roots.empty()) {
    roots.back()->Disable();
    roots.back()->CallOnDestroy();
    roots.pop_back();
  }
  benchmark::ClobberMemory();
}

// Loading a scene destroys every object of the one before: a tree of a root and a child per
// object, its components hearing OnDisable and OnDestroy.
void BM_SceneUnloadPerObject(benchmark::State& state) {
  const auto count = static_cast<int>(state.range(0));
  // The library runs a benchmark more than once: the scenes are registered the first time.
  if (!SceneManager::HasScene(9000 + count)) {
    SceneManager::RegisterScene(9000 + count, "Bench", [count] {
      for (int i = 0; i < count; ++i) {
        GameObject* root = GameObject::Create("Prop");
        GameObject::Create("Part", root)->AddComponent<Spinner>();
      }
    });
    SceneManager::RegisterScene(8999 - count, "Empty", [] {});
  }
  Engine::ResetWorld();
  Interleaved sides;
  for (auto _ : state) {
    // The scene plays a frame before it goes, as a played one does, and the frame after the
    // unload lets the frame lists close the holes it left.
    SceneManager::LoadSceneNow(9000 + count);
    Engine::Frame(kFrame);
    const double before = sides.MeasuredSeconds();
    sides.Measured([count] { SceneManager::LoadSceneNow(8999 - count); });
    state.SetIterationTime(sides.MeasuredSeconds() - before);
    Engine::Frame(kFrame);
    auto raw = BuildRawScene(count);
    sides.Baseline([&raw] { UnloadRawScene(raw); });
  }
  ReportPerItem(state, sides, count);
  Engine::ResetWorld();
}
BENCHMARK(BM_SceneUnloadPerObject)->Arg(1000)->Arg(10000)->Arg(100000)->UseManualTime();

}  // namespace

int main(int argc, char** argv) {
  return RunWithRatios(argc, argv);
}
