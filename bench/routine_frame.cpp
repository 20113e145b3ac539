// What sleeping routines cost a frame: 10,000 routines asleep on long waits beside 100 that wake
// every frame, against a frame with only the 100.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/ratio_reporter.h"
#include "platform/app/engine.h"
#include "platform/object/game_object.h"
#include "platform/scene/world.h"

namespace {

constexpr int kWaking = 100;
constexpr int kSleeping = 10000;
constexpr double kFrame = 1.0 / 60;

class Worker : public Component {
  COMPONENT(Worker)
 public:
  int wakes = 0;
  Routine EveryFrame() {
    while (true) {
      co_await Seconds{0.01};
      ++wakes;
    }
  }
  Routine Sleep() {
    co_await Seconds{1e9};
    ++wakes;
  }
};

void Populate(int sleeping) {
  Engine::ResetWorld();
  for (int i = 0; i < kWaking; ++i) {
    auto* worker = GameObject::Create("Waking")->AddComponent<Worker>();
    worker->StartCoroutine(worker->EveryFrame());
  }
  // Ten sleepers to an owner, as a level's objects each keep a few routines waiting.
  for (int i = 0; i < sleeping / 10; ++i) {
    auto* worker = GameObject::Create("Sleeping")->AddComponent<Worker>();
    for (int j = 0; j < 10; ++j) worker->StartCoroutine(worker->Sleep());
  }
  for (int i = 0; i < 10; ++i) Engine::Frame(kFrame);
}

void BM_FrameWithSleepers(benchmark::State& state) {
  Populate(kSleeping);
  for (auto _ : state) Engine::Frame(kFrame);
  state.counters["routines"] = static_cast<double>(Scheduler::Count());
  Engine::ResetWorld();
}
BENCHMARK(BM_FrameWithSleepers);

void BM_FrameWakingOnly(benchmark::State& state) {
  Populate(0);
  for (auto _ : state) Engine::Frame(kFrame);
  state.counters["routines"] = static_cast<double>(Scheduler::Count());
  Engine::ResetWorld();
}
BENCHMARK(BM_FrameWakingOnly);

}  // namespace

int main(int argc, char** argv) {
  return RunWithRatios(argc, argv, {{"BM_FrameWithSleepers", "BM_FrameWakingOnly", 1.1}});
}
