// What sleeping routines cost a frame: 10,000 routines asleep on long waits beside 100 that wake
// every frame, against a frame with only the 100; and per routine, waking and ending them at
// 1,000, 10,000 and 100,000.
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

// Both worlds in turn, a batch of frames each, so both meet the same machine load.
void BM_FrameWithSleepersOverWakingOnly(benchmark::State& state) {
  constexpr int kBatch = 50;
  Interleaved sides;
  double routines = 0;
  for (auto _ : state) {
    Populate(kSleeping);
    routines = static_cast<double>(Scheduler::Count());
    sides.Measured([] {
      for (int i = 0; i < kBatch; ++i) Engine::Frame(kFrame);
    });
    Populate(0);
    sides.Baseline([] {
      for (int i = 0; i < kBatch; ++i) Engine::Frame(kFrame);
    });
  }
  state.counters["routines"] = routines;
  sides.Report(state, 1.1);
  Engine::ResetWorld();
}
BENCHMARK(BM_FrameWithSleepersOverWakingOnly)->Iterations(20);

// A frame in which every routine wakes, at 1,000, 10,000 and 100,000 routines.
void BM_RoutineWakePerRoutine(benchmark::State& state) {
  const auto count = static_cast<int>(state.range(0));
  Engine::ResetWorld();
  for (int i = 0; i < count / 10; ++i) {
    auto* worker = GameObject::Create("Waking")->AddComponent<Worker>();
    for (int j = 0; j < 10; ++j) worker->StartCoroutine(worker->EveryFrame());
  }
  for (int i = 0; i < 10; ++i) Engine::Frame(kFrame);
  for (auto _ : state) Engine::Frame(kFrame);
  state.counters["per_item_ns"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * count * 1e-9,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  Engine::ResetWorld();
}
BENCHMARK(BM_RoutineWakePerRoutine)->Arg(1000)->Arg(10000)->Arg(100000);

// Deactivating an owner ends its routines: each of `count` owners holds three, beside as many
// routines of others that keep running.
void BM_StopOwnedRoutinesPerOwner(benchmark::State& state) {
  const auto count = static_cast<int>(state.range(0));
  double seconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Engine::ResetWorld();
    std::vector<GameObject*> owners;
    for (int i = 0; i < count; ++i) {
      auto* worker = GameObject::Create("Owner")->AddComponent<Worker>();
      auto* other = GameObject::Create("Other")->AddComponent<Worker>();
      for (int j = 0; j < 3; ++j) {
        worker->StartCoroutine(worker->Sleep());
        other->StartCoroutine(other->Sleep());
      }
      owners.push_back(worker->gameObject());
    }
    state.ResumeTiming();
    auto start = Interleaved::Clock::now();
    for (GameObject* owner : owners) owner->SetActive(false);
    seconds += std::chrono::duration<double>(Interleaved::Clock::now() - start).count();
  }
  state.counters["per_item_ns"] =
      seconds * 1e9 /
      (static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations())) * count);
  Engine::ResetWorld();
}
BENCHMARK(BM_StopOwnedRoutinesPerOwner)->Arg(1000)->Arg(10000)->Arg(100000)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  return RunWithRatios(argc, argv);
}
