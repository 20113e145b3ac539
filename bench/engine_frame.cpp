// What the frame loop costs over the work it dispatches: a frame of 10,000 active components
// with a trivial Update against a plain loop of virtual calls over 10,000 heap objects, once
// with the smallest such objects and once with objects as big as the component.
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

void BM_EngineFrame(benchmark::State& state) {
  Engine::ResetWorld();
  for (int i = 0; i < kObjects; ++i) GameObject::Create("Spinner")->AddComponent<Spinner>();
  Engine::Frame(kFrame);  // Start runs once, outside the measurement
  for (auto _ : state) Engine::Frame(kFrame);
  state.SetItemsProcessed(state.iterations() * kObjects);
  state.counters["object_bytes"] = sizeof(Spinner);
  Engine::ResetWorld();
}
BENCHMARK(BM_EngineFrame);

template <class Raw>
void BM_RawVirtualLoop(benchmark::State& state) {
  std::vector<std::unique_ptr<RawBase>> owned;
  std::vector<RawBase*> objects;
  for (int i = 0; i < kObjects; ++i) {
    owned.push_back(std::make_unique<Raw>());
    objects.push_back(owned.back().get());
  }
  for (auto _ : state) {
    for (RawBase* object : objects) object->Update();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kObjects);
  state.counters["object_bytes"] = sizeof(Raw);
}
BENCHMARK(BM_RawVirtualLoop<RawSpinner>)->Name("BM_RawVirtualLoop");
BENCHMARK(BM_RawVirtualLoop<RawSizedSpinner>)->Name("BM_RawVirtualLoopComponentSized");

}  // namespace

int main(int argc, char** argv) {
  return RunWithRatios(argc, argv,
                       {{"BM_EngineFrame", "BM_RawVirtualLoop", 1.3},
                        {"BM_EngineFrame", "BM_RawVirtualLoopComponentSized", 1.3}});
}
