// What sleeping routines cost a frame: 10,000 routines asleep on long waits beside 100 that wake
// every frame, against a frame with only the 100; and per routine, waking and ending them at
// 1,000, 10,000 and 100,000, each beside a plain C++ loop of the same shape (coroutine frames at
// least as large, resumed from or destroyed through plain lists, no scheduler), so the growth
// that the machine's caches bring to any such loop can be told from the engine's own.
#include <benchmark/benchmark.h>

#include <array>
#include <coroutine>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "bench/ratio_reporter.h"
#include "platform/app/engine.h"
#include "platform/object/game_object.h"
#include "platform/reflect/class_info.h"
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
  constexpr int kBatch = 500;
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

// --- the plain C++ loop of the same shape ---

// The engine promise's fields, so that a plain frame is at least as large as an engine one
// (frame_bytes reports the plain frame's size).
struct RawRoutine {
  struct promise_type {
    uint32_t slot = 0;
    RawRoutine get_return_object() {
      return {std::coroutine_handle<promise_type>::from_promise(*this)};
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
    static void* operator new(std::size_t size) {
      frameBytes = size;
      return ::operator new(size);
    }
    static void operator delete(void* frame) noexcept { ::operator delete(frame); }
    static inline size_t frameBytes = 0;
  };
  std::coroutine_handle<promise_type> handle;
};

// A plain owner: a wake counter, an active flag and its routines in place.
struct RawOwner {
  int wakes = 0;
  bool active = true;
  std::array<std::coroutine_handle<>, 10> routines{};
  int count = 0;
};

// Each frame resumes the routines put on `next` during the one before.
struct RawQueue {
  std::vector<std::coroutine_handle<>> now, next;
  void Frame() {
    now.swap(next);
    next.clear();
    for (std::coroutine_handle<> routine : now) routine.resume();
  }
};

struct RawNextFrame {
  RawQueue& queue;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> routine) const { queue.next.push_back(routine); }
  void await_resume() const noexcept {}
};

RawRoutine RawEveryFrame(RawOwner& owner, RawQueue& queue) {
  while (true) {
    co_await RawNextFrame{queue};
    ++owner.wakes;
  }
}

// Holds its length, as the engine's Seconds does, so that the frames come out the same size.
struct RawLongWait {
  double seconds = 0;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<>) const noexcept {}
  void await_resume() const noexcept {}
};

RawRoutine RawSleep(RawOwner& owner) {
  co_await RawLongWait{1e9};
  ++owner.wakes;
}

// Plain owners and their routines, built in the order the engine's are.
struct RawWorld {
  std::vector<std::unique_ptr<RawOwner>> owners;
  RawQueue queue;
  RawOwner& AddOwner() { return *owners.emplace_back(std::make_unique<RawOwner>()); }
  static void Add(RawOwner& owner, RawRoutine routine) {
    owner.routines[owner.count++] = routine.handle;
    routine.handle.resume();  // up to its first wait, as the engine starts one
  }
  void StopAll(RawOwner& owner) {
    owner.active = false;
    for (int i = 0; i < owner.count; ++i) owner.routines[i].destroy();
    owner.count = 0;
  }
  ~RawWorld() {
    for (auto& owner : owners) StopAll(*owner);
  }
};

// The per-item benchmarks time their sizes in one run, taking turns; each turn handles about as
// many items.
constexpr std::array<int, 3> kSizes{1000, 10000, 100000};
constexpr int kItemsPerTurn = 100000;

// How big a plain coroutine frame is, to compare with the engine's; then the world goes.
void ReportFrameBytes(benchmark::State& state) {
  state.counters["frame_bytes"] = static_cast<double>(RawRoutine::promise_type::frameBytes);
  Engine::ResetWorld();
}

// A frame in which every routine wakes, beside the same number of plain coroutines resumed from
// a list, a few frames of each side in turn.
constexpr int kBatch = 4;
void WakeAll(int size, Interleaved& sides) {
  Engine::ResetWorld();
  for (int i = 0; i < size / 10; ++i) {
    auto* worker = GameObject::Create("Waking")->AddComponent<Worker>();
    for (int j = 0; j < 10; ++j) worker->StartCoroutine(worker->EveryFrame());
  }
  auto raw = std::make_unique<RawWorld>();
  for (int i = 0; i < size / 10; ++i) {
    RawOwner& owner = raw->AddOwner();
    for (int j = 0; j < 10; ++j) RawWorld::Add(owner, RawEveryFrame(owner, raw->queue));
  }
  for (int i = 0; i < 10; ++i) {
    Engine::Frame(kFrame);
    raw->queue.Frame();
  }
  for (int b = 0; b < kItemsPerTurn / size; ++b) {
    sides.Measured([] {
      for (int i = 0; i < kBatch; ++i) Engine::Frame(kFrame);
    });
    sides.Baseline([&] {
      for (int i = 0; i < kBatch; ++i) raw->queue.Frame();
      benchmark::ClobberMemory();
    });
  }
  raw.reset();
  Engine::ResetWorld();
}
void BM_RoutineWakePerRoutine(benchmark::State& state) {
  TimeSizesInTurn(state, kSizes, kBatch,
                  [](int size, Interleaved& sides) { WakeAll(size, sides); });
  ReportFrameBytes(state);
}
// Each size takes each place in the turn twice.
BENCHMARK(BM_RoutineWakePerRoutine)->Iterations(6);

// Deactivating an owner ends its routines: each of `size` owners holds three, beside as many
// routines of others that keep running. The plain side destroys the same frames, built in the
// same order, through each owner's list.
void StopOwners(int size, Interleaved& sides) {
  Engine::ResetWorld();
  std::vector<GameObject*> owners;
  for (int i = 0; i < size; ++i) {
    auto* worker = GameObject::Create("Owner")->AddComponent<Worker>();
    auto* other = GameObject::Create("Other")->AddComponent<Worker>();
    for (int j = 0; j < 3; ++j) {
      worker->StartCoroutine(worker->Sleep());
      other->StartCoroutine(other->Sleep());
    }
    owners.push_back(worker->gameObject());
  }
  sides.Measured([&] {
    for (GameObject* owner : owners) owner->SetActive(false);
  });
  Engine::ResetWorld();
  RawWorld raw;
  std::vector<RawOwner*> rawOwners;
  for (int i = 0; i < size; ++i) {
    RawOwner& owner = raw.AddOwner();
    RawOwner& other = raw.AddOwner();
    for (int j = 0; j < 3; ++j) {
      RawWorld::Add(owner, RawSleep(owner));
      RawWorld::Add(other, RawSleep(other));
    }
    rawOwners.push_back(&owner);
  }
  sides.Baseline([&] {
    for (RawOwner* owner : rawOwners) raw.StopAll(*owner);
    benchmark::ClobberMemory();
  });
}
void BM_StopOwnedRoutinesPerOwner(benchmark::State& state) {
  TimeSizesInTurn(state, kSizes, 1, [](int size, Interleaved& sides) {
    for (int round = 0; round < kItemsPerTurn / size; ++round) StopOwners(size, sides);
  });
  ReportFrameBytes(state);
}
BENCHMARK(BM_StopOwnedRoutinesPerOwner)->Iterations(6);

}  // namespace

int main(int argc, char** argv) {
  return RunWithRatios(argc, argv);
}
