// What a pointer raycast costs on the real main menu and in a level: the window does one for the
// hover look every frame, the first-person view one for the cursor lock, a press one more.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "bench/own_dir.h"
#include "bench/real_game.h"
#include "frontend/menu_handler.h"
#include "platform/ui/pointer_dispatch.h"

namespace {

void Raycasts(benchmark::State& state, bool inLevel) {
  const auto dir = OwnTempDir("nightcamp-bench-raycast");
  if (!realgame::EnterMainMenu(dir)) {
    state.SkipWithError("the main menu did not open");
    return;
  }
  if (inLevel) {
    MenuHandler::menuHandler->StartGameplay();
    realgame::RunUntil([] { return !GameObject::Find("Loading-Screen"); }, 10);
  }
  for (auto _ : state) benchmark::DoNotOptimize(PointerDispatch::Raycast({640, 360}));
  Runtime::Quit(QuitKind::Clean);
  std::filesystem::remove_all(dir);
}

void BM_RaycastOnTheMainMenu(benchmark::State& state) {
  Raycasts(state, false);
}
void BM_RaycastInALevel(benchmark::State& state) {
  Raycasts(state, true);
}
BENCHMARK(BM_RaycastOnTheMainMenu)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RaycastInALevel)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
