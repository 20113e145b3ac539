// What a frame of the idle main menu costs after the menu has been open one virtual minute and
// after two virtual hours: the whole game runs headless (scene 1 with its player, the menu, the
// banner and the SDK simulators), so anything that grows with time open shows as a ratio.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "bench/ratio_reporter.h"
#include "frontend/main_menu_ui_handler.h"
#include "platform/app/engine.h"
#include "platform/app/runtime.h"
#include "platform/packages/native_popup.h"
#include "platform/reflect/config.h"
#include "platform/time/time.h"

namespace {
constexpr double kFrame = 1.0 / 60;

// A fresh launch on an empty data dir, the consent answered, left idle in the main menu until
// `minutes` of virtual time have passed.
void LaunchIdleMenu(double minutes) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("nightcamp-bench-menu-" + std::to_string(minutes));
  std::filesystem::remove_all(dir);
  LaunchOptions options;
  options.dataDir = dir;
  options.seed = 1;
  if (auto error = Runtime::Launch(options); !error.empty()) throw std::runtime_error(error);
  const double end = Time::unscaledTime + minutes * 60;
  while (Time::unscaledTime < end) {
    if (NativePopup::Top()) NativePopup::Press("Ok");
    Engine::Frame(kFrame);
  }
}

void BM_IdleMenuFrame(benchmark::State& state) {
  LaunchIdleMenu(static_cast<double>(state.range(0)));
  if (!MainMenuUIHandler::mainMenuUIHandler) state.SkipWithError("the main menu did not open");
  for (auto _ : state) Engine::Frame(kFrame);
  state.counters["virtual_minutes"] = Time::unscaledTime / 60;
  Runtime::Quit(QuitKind::Clean);
}
// Ten virtual minutes of frames per measurement, taken nine times (the median counts), so each
// figure belongs to the time it names.
BENCHMARK(BM_IdleMenuFrame)
    ->Arg(1)
    ->Arg(120)
    ->Iterations(36000)
    ->Repetitions(9)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return RunWithRatios(argc, argv,
                       {{"BM_IdleMenuFrame/120/iterations:36000/repeats:9",
                         "BM_IdleMenuFrame/1/iterations:36000/repeats:9", 1.1}});
}
