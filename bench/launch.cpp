// What starting the game costs: `game --headless --frames 1` as a whole process (start-up,
// one frame, clean exit) against /bin/true, the two started in turn. Each side is the median
// CPU time its starts used (user and system, over all the process's threads), the work a start
// does. Its wall time is mostly waiting for a core on this shared machine: under the other
// engineers' builds the median /bin/true went from 1.1 ms to 3.9 ms of wall time, and the ratio
// of wall medians from 6.4 to 3.2, while the ratio of CPU times held within a few percent.
// The wall times are reported beside it: each side's fastest start, the nearest a busy machine
// comes to an idle one.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "bench/own_dir.h"
#include "bench/ratio_reporter.h"

extern char** environ;

namespace {

struct Start {
  double cpuSeconds = 0;
  double wallSeconds = 0;
};

// Runs the program to its end: what the start took, or nothing when it could not start or
// failed.
std::optional<Start> Run(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const auto began = std::chrono::steady_clock::now();
  int failed = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&files);
  if (failed) return std::nullopt;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return std::nullopt;
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec * 1e-6; };
  return Start{seconds(usage.ru_utime) + seconds(usage.ru_stime),
               std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count()};
}

void BM_LaunchOverTrue(benchmark::State& state) {
  const auto dataDir = OwnTempDir("nightcamp-bench-launch");
  std::vector<std::string> game = {NIGHTCAMP_GAME_BINARY, "--headless",    "--frames", "1",
                                   "--data-dir",          dataDir.string()};
  std::vector<std::string> truth = {"/bin/true"};
  if (!Run(game)) {
    state.SkipWithError("the game did not run");
    return;
  }
  std::vector<double> gameSeconds, trueSeconds;
  double gameFastestWall = 1e9, trueFastestWall = 1e9;
  for (auto _ : state) {
    std::optional<Start> started = Run(game);
    std::optional<Start> baseline = Run(truth);
    if (!started || !baseline) {
      state.SkipWithError("a start failed");
      break;
    }
    gameSeconds.push_back(started->cpuSeconds);
    trueSeconds.push_back(baseline->cpuSeconds);
    gameFastestWall = std::min(gameFastestWall, started->wallSeconds);
    trueFastestWall = std::min(trueFastestWall, baseline->wallSeconds);
  }
  std::filesystem::remove_all(dataDir);
  double measured = Median(gameSeconds);
  double baseline = Median(trueSeconds);
  state.counters["measured_cpu_us"] = measured * 1e6;
  state.counters["baseline_cpu_us"] = baseline * 1e6;
  state.counters["measured_fastest_wall_us"] = gameFastestWall * 1e6;
  state.counters["baseline_fastest_wall_us"] = trueFastestWall * 1e6;
  state.counters["wall_ratio"] = gameFastestWall / trueFastestWall;
  state.counters["ratio"] = baseline > 0 ? measured / baseline : 0;
  state.counters["goal"] = 10;
}
BENCHMARK(BM_LaunchOverTrue)->Iterations(100)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  return RunWithRatios(argc, argv);
}
