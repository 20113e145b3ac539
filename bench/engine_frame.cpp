// What the frame loop costs over the work it dispatches: a frame of 10,000 active components
// with a trivial Update against a plain loop of virtual calls over 10,000 heap objects, once
// with the smallest such objects and once with objects as big as the component; and what a
// frame and a scene unload cost per object at 1,000, 10,000 and 100,000 objects.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/ratio_reporter.h"
#include "platform/app/engine.h"
#include "platform/object/game_object.h"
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

template <class Raw>
void BM_EngineFrameOverRawLoop(benchmark::State& state) {
  Populate(kObjects);
  std::vector<std::unique_ptr<RawBase>> owned;
  std::vector<RawBase*> objects;
  for (int i = 0; i < kObjects; ++i) {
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
  state.SetItemsProcessed(state.iterations() * kObjects);
  state.counters["object_bytes"] = sizeof(Raw);
  sides.Report(state, 1.3);
  Engine::ResetWorld();
}
BENCHMARK(BM_EngineFrameOverRawLoop<RawSpinner>)->Name("BM_EngineFrameOverRawLoop");
BENCHMARK(BM_EngineFrameOverRawLoop<RawSizedSpinner>)
    ->Name("BM_EngineFrameOverRawLoopComponentSized");

void BM_EngineFramePerObject(benchmark::State& state) {
  const auto count = static_cast<int>(state.range(0));
  Populate(count);
  for (auto _ : state) Engine::Frame(kFrame);
  state.SetItemsProcessed(state.iterations() * count);
  state.counters["per_item_ns"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * count * 1e-9,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  Engine::ResetWorld();
}
BENCHMARK(BM_EngineFramePerObject)->Arg(1000)->Arg(10000)->Arg(100000);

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
  double seconds = 0;
  for (auto _ : state) {
    SceneManager::LoadSceneNow(9000 + count);
    auto start = Interleaved::Clock::now();
    SceneManager::LoadSceneNow(8999 - count);
    double elapsed = std::chrono::duration<double>(Interleaved::Clock::now() - start).count();
    seconds += elapsed;
    state.SetIterationTime(elapsed);
  }
  state.counters["per_item_ns"] =
      seconds * 1e9 /
      (static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations())) * count);
  Engine::ResetWorld();
}
BENCHMARK(BM_SceneUnloadPerObject)->Arg(1000)->Arg(10000)->Arg(100000)->UseManualTime();

}  // namespace

int main(int argc, char** argv) {
  return RunWithRatios(argc, argv);
}
