// What a frame of the idle main menu costs after the menu has been open one virtual minute and
// after two virtual hours: the whole game runs headless (scene 1 with its player, the menu, the
// banner and the SDK simulators), so anything that grows with the time open shows as a ratio.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "bench/ratio_reporter.h"
#include "frontend/main_menu_ui_handler.h"
#include "platform/app/engine.h"
#include "platform/app/runtime.h"
#include "platform/packages/native_popup.h"
#include "platform/time/time.h"

namespace {
constexpr double kFrame = 1.0 / 60;
constexpr int kMeasuredFrames = 3600;  // one virtual minute of frames per side
constexpr double kGoal = 1.1;

// Idles in the menu (the consent answered) until `minutes` of virtual time since the launch.
void IdleUntil(double minutes) {
  while (Time::unscaledTime < minutes * 60) {
    if (NativePopup::Top()) NativePopup::Press("Ok");
    Engine::Frame(kFrame);
  }
}

void Frames() {
  for (int i = 0; i < kMeasuredFrames; ++i) Engine::Frame(kFrame);
}

// Each iteration is a fresh launch on an empty data dir: a minute of menu, its frames timed,
// then on to two hours, whose frames are timed the same way.
void BM_IdleMenuFrameAfterTwoHours(benchmark::State& state) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / "nightcamp-bench-idle-menu";
  Interleaved sides;
  for (auto _ : state) {
    std::filesystem::remove_all(dir);
    LaunchOptions options;
    options.dataDir = dir;
    options.seed = 1;
    if (auto error = Runtime::Launch(options); !error.empty()) throw std::runtime_error(error);
    IdleUntil(1);
    if (!MainMenuUIHandler::mainMenuUIHandler) {
      state.SkipWithError("the main menu did not open");
      break;
    }
    sides.Baseline(Frames);
    IdleUntil(120);
    sides.Measured(Frames);
    Runtime::Quit(QuitKind::Clean);
  }
  std::filesystem::remove_all(dir);
  sides.Report(state, kGoal);
  state.counters["frame_us_after_1_min"] =
      sides.BaselineSeconds() * 1e6 / (kMeasuredFrames * static_cast<double>(state.iterations()));
  state.counters["frame_us_after_120_min"] =
      sides.MeasuredSeconds() * 1e6 / (kMeasuredFrames * static_cast<double>(state.iterations()));
}
BENCHMARK(BM_IdleMenuFrameAfterTwoHours)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return RunWithRatios(argc, argv);
}
