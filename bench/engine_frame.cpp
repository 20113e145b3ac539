// What the frame loop costs over the work it dispatches: a frame of 10,000 active components
// with a trivial Update against a plain loop of virtual calls over 10,000 heap objects.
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

void BM_EngineFrame(benchmark::State& state) {
  Engine::ResetWorld();
  for (int i = 0; i < kObjects; ++i) GameObject::Create("Spinner")->AddComponent<Spinner>();
  Engine::Frame(kFrame);  // Start runs once, outside the measurement
  for (auto _ : state) Engine::Frame(kFrame);
  state.SetItemsProcessed(state.iterations() * kObjects);
  Engine::ResetWorld();
}
BENCHMARK(BM_EngineFrame);

void BM_RawVirtualLoop(benchmark::State& state) {
  std::vector<std::unique_ptr<RawBase>> owned;
  std::vector<RawBase*> objects;
  for (int i = 0; i < kObjects; ++i) {
    owned.push_back(std::make_unique<RawSpinner>());
    objects.push_back(owned.back().get());
  }
  for (auto _ : state) {
    for (RawBase* object : objects) object->Update();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_RawVirtualLoop);

}  // namespace

int main(int argc, char** argv) {
  return RunWithRatios(argc, argv, {{"BM_EngineFrame", "BM_RawVirtualLoop", 1.3}});
}
