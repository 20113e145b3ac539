// How fast the game plays itself headless: virtual seconds of game per wall second over the
// autoplay of all ten levels (menus, cut-scenes, every stage, a death and a purchase).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>

#include "app/autoplay.h"
#include "bench/ratio_reporter.h"
#include "bench/real_game.h"
#include "platform/app/engine.h"

namespace {

void BM_AutoplayVirtualSecondsPerWallSecond(benchmark::State& state) {
  const auto dataDir = std::filesystem::temp_directory_path() / "nightcamp-bench-autoplay";
  if (!realgame::LoadLevels()) {
    state.SkipWithError("the level files cannot be read");
    return;
  }
  double virtualSeconds = 0, wallSeconds = 0;
  for (auto _ : state) {
    std::filesystem::remove_all(dataDir);
    LaunchOptions launch;
    launch.dataDir = dataDir;
    launch.seed = 1;
    std::ostringstream out, err;
    auto start = std::chrono::steady_clock::now();
    int code = RunAutoplay({}, launch, out, err);
    wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The run ends the world, and its clock with it: the run's own summary tells its length.
    double played = 0;
    std::string text = err.str();
    auto at = text.find("autoplay: ");
    if (code != 0 || at == std::string::npos ||
        std::sscanf(text.c_str() + at, "autoplay: %lf virtual seconds", &played) != 1) {
      state.SkipWithError(("autoplay failed: " + text).c_str());
      break;
    }
    virtualSeconds += played;
  }
  std::filesystem::remove_all(dataDir);
  state.counters["virtual_s"] =
      virtualSeconds /
      static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
  state.counters["ratio"] = wallSeconds > 0 ? virtualSeconds / wallSeconds : 0;
  state.counters["minimum"] = 500;
}
BENCHMARK(BM_AutoplayVirtualSecondsPerWallSecond)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  return RunWithRatios(argc, argv);
}
