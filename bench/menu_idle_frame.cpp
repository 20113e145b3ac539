// What a frame of the idle main menu costs after the menu has been open one virtual minute and
// after two virtual hours: the whole game runs headless (scene 1 with its player, the menu, the
// banner and the SDK simulators), so anything that grows with the time open shows as a ratio.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/own_dir.h"
#include "bench/ratio_reporter.h"
#include "frontend/main_menu_ui_handler.h"
#include "platform/app/engine.h"
#include "platform/app/runtime.h"
#include "platform/packages/native_popup.h"
#include "platform/time/time.h"

namespace {
constexpr double kFrame = 1.0 / 60;
constexpr int kChunkFrames = 60;  // one virtual second, timed as one piece
constexpr int kChunks = 60;       // one virtual minute of pieces per side
constexpr int kLaunches = 15;
constexpr double kGoal = 1.1;

using Clock = std::chrono::steady_clock;

// Idles in the menu (the consent answered) until `minutes` of virtual time since the launch.
void IdleUntil(double minutes) {
  while (Time::unscaledTime < minutes * 60) {
    if (!NativePopup::Top()) {
    } else if (Status pressed = NativePopup::Press("Ok"); !pressed) {
      throw std::runtime_error(pressed.Message());
    }
    Engine::Frame(kFrame);
  }
}

// Microseconds per frame over a virtual minute: the median of its one-second pieces. A side is
// only a few milliseconds of work, so a single time slice lost to another process on this
// shared machine used to add as much again to a whole-minute total; the median leaves such
// pieces out and still moves with any cost that grows frame by frame.
double FrameMicroseconds() {
  std::vector<double> pieces;
  pieces.reserve(kChunks);
  for (int chunk = 0; chunk < kChunks; ++chunk) {
    auto start = Clock::now();
    for (int i = 0; i < kChunkFrames; ++i) Engine::Frame(kFrame);
    pieces.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count() /
                     kChunkFrames);
  }
  return Median(std::move(pieces));
}

// Each iteration is a fresh launch on an empty data dir: a minute of menu, its frames timed,
// then on to two hours, whose frames are timed the same way. The ratio is the median of the
// launches' own ratios: the processor's speed can change between the two sides of one launch
// (another program taking the core's twin), and a few such launches must not decide it.
void BM_IdleMenuFrameAfterTwoHours(benchmark::State& state) {
  const std::filesystem::path dir = OwnTempDir("nightcamp-bench-idle-menu");
  std::vector<double> early, late, ratios;
  for (auto _ : state) {
    std::filesystem::remove_all(dir);
    LaunchOptions options;
    options.dataDir = dir;
    options.seed = 1;
    if (Status launched = Runtime::Launch(options); !launched)
      throw std::runtime_error(launched.Message());
    IdleUntil(1);
    if (!MainMenuUIHandler::mainMenuUIHandler) {
      state.SkipWithError("the main menu did not open");
      break;
    }
    early.push_back(FrameMicroseconds());
    IdleUntil(120);
    late.push_back(FrameMicroseconds());
    ratios.push_back(late.back() / early.back());
    Runtime::Quit(QuitKind::Clean);
  }
  std::filesystem::remove_all(dir);
  if (ratios.empty()) return;
  state.counters["ratio"] = Median(ratios);
  state.counters["goal"] = kGoal;
  state.counters["frame_us_after_1_min"] = Median(early);
  state.counters["frame_us_after_120_min"] = Median(late);
}
BENCHMARK(BM_IdleMenuFrameAfterTwoHours)->Iterations(kLaunches)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return RunWithRatios(argc, argv);
}
