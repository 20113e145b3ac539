// How fast the game plays itself headless: virtual seconds of game per wall second over the
// autoplay of all ten levels (menus, cut-scenes, every stage, a death and a purchase). It has
// no baseline to take turns with, so whatever else the machine does slows it: a build on the
// other cores moved whole runs by a quarter. Every run plays the same frames (the seed is
// fixed), so each run is timed in pieces of 60 frames, and the figure is the virtual time over
// the sum of each piece's fastest run: a piece that met a disturbance in one run is taken from
// another. One run before them only warms up (files read, clips synthesised, the heap grown).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/autoplay.h"
#include "bench/own_dir.h"
#include "bench/ratio_reporter.h"
#include "bench/real_game.h"
#include "platform/app/engine.h"
#include "platform/time/time.h"

namespace {

// One autoplay of the ten levels; its virtual seconds, or nothing (the failure told in `error`).
std::optional<double> PlayAll(const std::filesystem::path& dataDir, std::string& error) {
  std::filesystem::remove_all(dataDir);
  LaunchOptions launch;
  launch.dataDir = dataDir;
  launch.seed = 1;
  std::ostringstream out, err;
  int code = RunAutoplay({}, launch, out, err);
  // The run ends the world, and its clock with it: the run's own summary tells its length.
  double played = 0;
  std::string text = err.str();
  auto at = text.find("autoplay: ");
  if (code != 0 || at == std::string::npos ||
      std::sscanf(text.c_str() + at, "autoplay: %lf virtual seconds", &played) != 1) {
    error = "autoplay failed: " + text;
    return std::nullopt;
  }
  return played;
}

using Clock = std::chrono::steady_clock;
constexpr uint64_t kPieceFrames = 60;

// The wall time of the run's pieces so far, and when the current one started.
std::vector<double> pieces;
Clock::time_point pieceStart;

void EndPiece() {
  auto now = Clock::now();
  pieces.push_back(std::chrono::duration<double>(now - pieceStart).count());
  pieceStart = now;
}

void BM_AutoplayVirtualSecondsPerWallSecond(benchmark::State& state) {
  const auto dataDir = OwnTempDir("nightcamp-bench-autoplay");
  std::string error;
  if (!realgame::LoadLevels()) {
    state.SkipWithError("the level files cannot be read");
    return;
  }
  if (!PlayAll(dataDir, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  static bool hooked = false;
  if (!hooked) {
    Engine::AddHook(FramePhase::FrameEnd, [] {
      if (Time::frameCount % kPieceFrames == 0) EndPiece();
    });
    hooked = true;
  }
  std::vector<double> fastest;  // each piece's fastest run
  std::vector<double> speeds;   // each run's own, whole
  double virtualSeconds = 0;
  for (auto _ : state) {
    pieces.clear();
    pieceStart = Clock::now();
    auto start = pieceStart;
    std::optional<double> played = PlayAll(dataDir, error);
    EndPiece();
    if (!played) {
      state.SkipWithError(error.c_str());
      break;
    }
    if (!fastest.empty() && pieces.size() != fastest.size()) {
      state.SkipWithError("two runs played a different number of frames");
      break;
    }
    if (fastest.empty()) fastest = pieces;
    for (size_t i = 0; i < pieces.size(); ++i) fastest[i] = std::min(fastest[i], pieces[i]);
    virtualSeconds = *played;
    speeds.push_back(*played / std::chrono::duration<double>(Clock::now() - start).count());
  }
  std::filesystem::remove_all(dataDir);
  double wall = 0;
  for (double piece : fastest) wall += piece;
  state.counters["virtual_s"] = virtualSeconds;
  state.counters["median_run"] = Median(speeds);
  state.counters["ratio"] = wall > 0 ? virtualSeconds / wall : 0;
  state.counters["minimum"] = 500;
}
BENCHMARK(BM_AutoplayVirtualSecondsPerWallSecond)
    ->Iterations(7)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  return RunWithRatios(argc, argv);
}
