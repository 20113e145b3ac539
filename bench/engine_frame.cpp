// What the frame loop costs over the work it dispatches: a frame of 10,000 active components
// with a trivial Update against a plain loop of virtual calls over 10,000 heap objects, once
// with the smallest such objects and once with objects as big as the component; and what a
// frame and a scene unload cost per object at 1,000, 10,000 and 100,000 objects, each beside
// plain C++ objects of the same sizes made, walked and freed the same way with new and delete.
// Those show how much of any growth with size is the machine's caches rather than the engine.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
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

// A world of `count` components beside as many Raw objects: each call of Time times one frame
// and then the plain loop over the objects.
template <class Raw>
class FrameBesideRawLoop {
 public:
  explicit FrameBesideRawLoop(int count) {
    Populate(count);
    for (int i = 0; i < count; ++i) {
      owned_.push_back(std::make_unique<Raw>());
      objects_.push_back(owned_.back().get());
    }
  }
  void Time(Interleaved& sides) {
    sides.Measured([] { Engine::Frame(kFrame); });
    sides.Baseline([&] {
      for (RawBase* object : objects_) object->Update();
      benchmark::ClobberMemory();
    });
  }

 private:
  std::vector<std::unique_ptr<RawBase>> owned_;
  std::vector<RawBase*> objects_;
};

template <class Raw>
void BM_EngineFrameOverRawLoop(benchmark::State& state) {
  FrameBesideRawLoop<Raw> world(kObjects);
  Interleaved sides;
  for (auto _ : state) world.Time(sides);
  state.SetItemsProcessed(state.iterations() * kObjects);
  state.counters["object_bytes"] = sizeof(Raw);
  sides.Report(state, 1.3);
  Engine::ResetWorld();
}
BENCHMARK(BM_EngineFrameOverRawLoop<RawSpinner>)->Name("BM_EngineFrameOverRawLoop");
BENCHMARK(BM_EngineFrameOverRawLoop<RawSizedSpinner>)
    ->Name("BM_EngineFrameOverRawLoopComponentSized");

// The per-object benchmarks time their sizes in one run, taking turns; each turn handles about
// as many objects, and a turn of frames makes several at the largest size too, so its median
// frame is a steady one rather than the first after the world was built.
constexpr std::array<int, 3> kSizes{1000, 10000, 100000};
constexpr int kFramedPerTurn = 1000000;
constexpr int kUnloadedPerTurn = 100000;

void BM_EngineFramePerObject(benchmark::State& state) {
  TimeSizesInTurn(state, kSizes, 1, [](int size, Interleaved& sides) {
    FrameBesideRawLoop<RawSizedSpinner> world(size);
    for (int frame = 0; frame < kFramedPerTurn / size; ++frame) world.Time(sides);
    Engine::ResetWorld();
  });
}
// Each size takes each place in the turn twice.
BENCHMARK(BM_EngineFramePerObject)->Iterations(6);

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
void UnloadScenes(int count, Interleaved& sides) {
  // Each size's scenes are registered on its first turn.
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
  for (int round = 0; round < kUnloadedPerTurn / count; ++round) {
    // The scene plays a frame before it goes, as a played one does, and the frame after the
    // unload lets the frame lists close the holes it left.
    SceneManager::LoadSceneNow(9000 + count);
    Engine::Frame(kFrame);
    sides.Measured([count] { SceneManager::LoadSceneNow(8999 - count); });
    Engine::Frame(kFrame);
    auto raw = BuildRawScene(count);
    sides.Baseline([&raw] { UnloadRawScene(raw); });
  }
  Engine::ResetWorld();
}
void BM_SceneUnloadPerObject(benchmark::State& state) {
  TimeSizesInTurn(state, kSizes, 1, UnloadScenes);
}
BENCHMARK(BM_SceneUnloadPerObject)->Iterations(6);

}  // namespace

int main(int argc, char** argv) {
  return RunWithRatios(argc, argv);
}
