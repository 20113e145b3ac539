// The CPU cost of one frame of a level in the window: the engine's update plus drawing the
// world and the HUD and swapping, on whatever OpenGL the display offers (Mesa's software
// renderer under Xvfb). Needs a display: run it as `xvfb-run -a bench/bench_window_frame`.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>

#include "bench/own_dir.h"
#include "bench/real_game.h"
#include "platform/app/engine.h"
#include "platform/app/runtime.h"
#include "platform/backend/window/game_window.h"
#include "platform/packages/native_popup.h"
#include "platform/scene/world.h"
#include "platform/ui/button.h"

namespace {
constexpr double kFrame = realgame::kFrame;

void BM_WindowLevelFrame(benchmark::State& state) {
  auto dataDir = OwnTempDir("nightcamp-bench-window");
  std::filesystem::remove_all(dataDir);
  if (!realgame::EnterFirstLevel(dataDir)) {
    state.SkipWithError("could not reach the first level");
    return;
  }
  if (Status opened = GameWindow::Open({}); !opened) {
    state.SkipWithError(opened.Message().c_str());
    Runtime::Quit(QuitKind::Clean);
    return;
  }
  for (int i = 0; i < 10; ++i) Engine::Frame(kFrame);  // shaders and buffers warm up
  for (auto _ : state) Engine::Frame(kFrame);
  state.SetItemsProcessed(state.iterations());
  GameWindow::Close();
  Runtime::Quit(QuitKind::Clean);
  std::filesystem::remove_all(dataDir);
}
// The software renderer draws on its own threads: the process's CPU time is the frame's cost.
BENCHMARK(BM_WindowLevelFrame)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("DISPLAY")) {
    std::cerr << "no display: run under xvfb-run -a\n";
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
