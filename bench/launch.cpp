// What starting the game costs: `game --headless --frames 1` as a whole process (start-up,
// one frame, clean exit) against /bin/true, the two started in turn. Each side is its fastest
// of many starts: a start waits for other cores to run the new process and the game's threads,
// and on a busy shared machine that wait grows for long stretches (the median /bin/true went
// from 1.1 ms to 3.5 ms and the ratio of medians from 6.4 to 3.1), while the fastest starts keep
// their ratio within a few percent.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/ratio_reporter.h"

extern char** environ;

namespace {

// Runs the program to its end; false when it could not start or failed.
bool Run(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  int failed = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&files);
  if (failed) return false;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BM_LaunchOverTrue(benchmark::State& state) {
  const auto dataDir = std::filesystem::temp_directory_path() / "nightcamp-bench-launch";
  std::vector<std::string> game = {NIGHTCAMP_GAME_BINARY, "--headless",    "--frames", "1",
                                   "--data-dir",          dataDir.string()};
  std::vector<std::string> truth = {"/bin/true"};
  if (!Run(game)) {
    state.SkipWithError("the game did not run");
    return;
  }
  Interleaved sides(Interleaved::Pick::Fastest);
  for (auto _ : state) {
    sides.Measured([&] { Run(game); });
    sides.Baseline([&] { Run(truth); });
  }
  sides.Report(state, 10);
  std::filesystem::remove_all(dataDir);
}
BENCHMARK(BM_LaunchOverTrue)->Iterations(100)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  return RunWithRatios(argc, argv);
}
