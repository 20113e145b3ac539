// Heap allocations in a steady-state frame, counted by replacing the global operator new: a
// level's worth of components with every per-frame hook and routines on every kind of wait, and
// the real game's main menu and first level. Only the frame's own thread is counted: the
// simulated ad networks answer on threads of their own, as the real SDKs do, and what they
// allocate there is reported beside the ratio, not in it.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <thread>

#include "bench/own_dir.h"
#include "bench/ratio_reporter.h"
#include "bench/real_game.h"
#include "platform/app/engine.h"
#include "platform/app/main_queue.h"
#include "platform/object/game_object.h"
#include "platform/reflect/class_info.h"
#include "platform/scene/world.h"
#include "platform/time/time.h"

namespace {
std::atomic<uint64_t> allocations{0};
std::atomic<uint64_t> otherThreadAllocations{0};
// Set during static initialisation, which runs on the thread that runs the frames.
const std::thread::id frameThread = std::this_thread::get_id();

void Count() {
  (std::this_thread::get_id() == frameThread ? allocations : otherThreadAllocations)
      .fetch_add(1, std::memory_order_relaxed);
}

void* Allocate(std::size_t size) {
  Count();
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* AllocateAligned(std::size_t size, std::align_val_t align) {
  Count();
  auto alignment = static_cast<std::size_t>(align);
  if (void* p = std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment))
    return p;
  throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) {
  return Allocate(size);
}
void* operator new[](std::size_t size) {
  return Allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  Count();
  return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  Count();
  return std::malloc(size ? size : 1);
}
void* operator new(std::size_t size, std::align_val_t align) {
  return AllocateAligned(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align) {
  return AllocateAligned(size, align);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
  std::free(p);
}

namespace {

constexpr double kFrame = 1.0 / 60;
double lastPerFrame = -1;
benchmark::IterationCount lastFrames = 0;

class Busy : public Component {
  COMPONENT(Busy)
 public:
  int work = 0;
  bool flag = false;
  void FixedUpdate() override { ++work; }
  void Update() override {
    ++work;
    flag = !flag;
  }
  void LateUpdate() override { ++work; }

  Routine Timed() {
    while (true) co_await Seconds{0.05};
  }
  Routine Real() {
    while (true) co_await RealSeconds{0.1};
  }
  Routine Frames() {
    while (true) co_await NextFrame{};
  }
  Routine Condition() {
    while (true) co_await Until{[this] { return flag; }};
  }
  Routine Asleep() { co_await Seconds{1e9}; }
};

void BM_SteadyStateFrame(benchmark::State& state) {
  Engine::ResetWorld();
  for (int i = 0; i < 1000; ++i) {
    GameObject* parent = GameObject::Create("Prop");
    auto* busy = GameObject::Create("Part", parent)->AddComponent<Busy>();
    switch (i % 5) {
      case 0:
        busy->StartCoroutine(busy->Timed());
        break;
      case 1:
        busy->StartCoroutine(busy->Real());
        break;
      case 2:
        busy->StartCoroutine(busy->Frames());
        break;
      case 3:
        busy->StartCoroutine(busy->Condition());
        break;
      case 4:
        busy->StartCoroutine(busy->Asleep());
        break;
    }
  }
  // Lists and heaps reach their working size.
  for (int i = 0; i < 200; ++i) Engine::Frame(kFrame);

  uint64_t before = allocations.load();
  for (auto _ : state) Engine::Frame(kFrame);
  uint64_t counted = allocations.load() - before;
  double perFrame = static_cast<double>(counted) / static_cast<double>(state.iterations());
  state.counters["allocations_per_frame"] = perFrame;
  state.counters["ratio"] = perFrame;
  state.counters["goal"] = 0;
  lastPerFrame = perFrame;
  lastFrames = state.iterations();
  Engine::ResetWorld();
}
BENCHMARK(BM_SteadyStateFrame);

// The real game, as a player has it: its main menu (banner, music, animated buttons) and its
// first level after the cut-scene (colliders, the player standing, audio, tweens, routines, the
// HUD and the package hooks). Frames are counted after a warm-up, in which lists and pools reach
// their working size.
template <bool kLevel>
void BM_RealGameFrame(benchmark::State& state) {
  const auto dataDir =
      OwnTempDir(kLevel ? "nightcamp-bench-alloc-level" : "nightcamp-bench-alloc-menu");
  if (!(kLevel ? realgame::EnterFirstLevel(dataDir) : realgame::EnterMainMenu(dataDir))) {
    state.SkipWithError("could not reach the screen");
    Runtime::Quit(QuitKind::Clean);
    return;
  }
  for (int i = 0; i < 300; ++i) Engine::Frame(kFrame);
  uint64_t before = allocations.load();
  uint64_t otherBefore = otherThreadAllocations.load();
  for (auto _ : state) Engine::Frame(kFrame);
  uint64_t counted = allocations.load() - before;
  state.counters["sdk_thread_allocations"] =
      static_cast<double>(otherThreadAllocations.load() - otherBefore);
  state.counters["ratio"] =
      static_cast<double>(counted) /
      static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
  state.counters["goal"] = 0;
  Runtime::Quit(QuitKind::Clean);
  std::filesystem::remove_all(dataDir);
}
BENCHMARK(BM_RealGameFrame<false>)->Name("BM_RealMainMenuFrameAllocations")->Iterations(600);
BENCHMARK(BM_RealGameFrame<true>)->Name("BM_RealLevelFrameAllocations")->Iterations(600);

}  // namespace

int main(int argc, char** argv) {
  int code = RunWithRatios(argc, argv);
  if (lastFrames > 0)
    std::printf("heap allocations per steady-state frame: %.3f over %lld frames (goal 0)\n",
                lastPerFrame, static_cast<long long>(lastFrames));
  return code;
}
