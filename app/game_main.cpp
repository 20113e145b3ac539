#include "app/game_main.h"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>

#include "ads/ads_manager.h"
#include "ads/mediation_debugger.h"
#include "app/autoplay.h"
#include "app/game_files.h"
#include "app/scenario_language.h"
#include "app/scenario_runner.h"
#include "content/ads_demo_scene.h"
#include "content/levels_table.h"
#include "platform/app/application.h"
#include "platform/app/data_dir.h"
#include "platform/app/engine.h"
#include "platform/app/frame_loop.h"
#include "platform/app/runtime.h"
#include "platform/io/input_file.h"
#include "platform/io/whole_number.h"
#include "platform/log/log.h"
#include "platform/reflect/config.h"
#ifdef NIGHTCAMP_WINDOW_BACKEND
#include "platform/backend/window/game_window.h"
#endif

namespace {
namespace fs = std::filesystem;

// Reads and checks a scenario; the error names the file and, for a bad line, the line.
std::string LoadScenario(const std::string& path, std::optional<Script>& script) {
  Result<std::optional<std::string>> file = ReadInputFile(path, kScenarioFileLimit);
  if (!file || !*file)
    return path + ": cannot read the scenario (" +
           (file ? "there is no such file" : file.GetStatus().What()) + ")";
  ParseResult parsed = ParseScenario(path, **file);
  if (!parsed.error.empty()) return parsed.error;
  if (parsed.script.commands.empty())
    return path + ": the scenario has no commands (is it the right file, or truncated?)";
  // A scenario that checks nothing passes whatever the game does.
  if (!parsed.script.checks)
    return path + ": the scenario has no expectation; add an expect or until line";
  script = std::move(parsed.script);
  return {};
}

// Headless: a frame count runs on virtual time (as fast as it goes, each frame 1/fps of game
// time); without one the game runs until it quits, on real time at fps frames a second.
int RunFrames(std::optional<long> frames, int fps) {
  int code = FrameLoop::Run(
      {.fps = fps, .frames = frames, .clock = frames ? FrameClock::Virtual : FrameClock::Real});
  Runtime::Quit(QuitKind::Clean);
  return code;
}

#ifndef NIGHTCAMP_WINDOW_BACKEND
// Replaces this process with the window binary (this one's path and "-window") on the same
// command line. Returns only when that fails, with what went wrong.
std::string RunWindowBinary(char** argv) {
  std::error_code error;
  fs::path self = fs::read_symlink("/proc/self/exe", error);
  if (error)
    return "cannot open a window: cannot find this program's path (" + error.message() + ")";
  std::string window = self.string() + "-window";
  execv(window.c_str(), argv);
  return "cannot open a window: " + window + ": " + std::strerror(errno);
}
#endif
}  // namespace

int GameMain(int argc, char** argv) {
  // Named as it was called: "nightcamp" when installed, "game" in the build tree.
  CLI::App cli{"Night Camp: a first-person survival game.",
               argc > 0 ? fs::path(argv[0]).filename().string() : "nightcamp"};
  bool headless = false;
  bool autoplay = false;
  bool verbose = false;
  bool adsDemo = false;
  std::optional<std::string> scenarioFile;
  std::optional<std::string> dataDir;
  std::optional<std::string> configFile;
  std::optional<long> frames;
  std::optional<std::string> framesText;
  uint64_t seed = 0;
  std::optional<std::string> seedText;
  int fps = 60;
  LaunchOptions options;
  cli.add_flag("--headless", headless, "run without a window, on virtual time");
  cli.add_option("--scenario", scenarioFile, "run the scenario FILE and exit with its outcome")
      ->type_name("FILE");
  bool helpScenario = false;
  cli.add_flag("--help-scenario", helpScenario,
               "list every scenario command and predicate with its usage, and exit");
  CLI::Option* autoplayFlag =
      cli.add_flag("--autoplay", autoplay, "let the game play itself, headless");
  AutoplayOptions autoplayOptions;
  cli.add_option("--levels", autoplayOptions.levels, "with --autoplay: play the first N levels")
      ->type_name("N")
      ->check(CLI::Range(1, 10))
      ->needs(autoplayFlag);
  cli.add_option("--data-dir", dataDir,
                 "where the preferences and the analytics queue are kept (the log goes to the "
                 "console only)")
      ->type_name("DIR");
  cli.add_option("--seed", seedText, "seed of every random source (0 to 2^64-1)")->type_name("N");
  cli.add_option("--config", configFile,
                 "the editor values (default: share/nightcamp/config/game.json beside the "
                 "binary's folder)")
      ->type_name("FILE");
  std::optional<std::string> levelDir;
  cli.add_option("--level-dir", levelDir,
                 "developer: read the ten level files from DIR (default: share/nightcamp/levels "
                 "beside the binary's folder)")
      ->type_name("DIR");
  cli.add_option("--frames", framesText, "run N frames and exit (at most 10^9)")->type_name("N");
  cli.add_option("--fps", fps,
                 "frames per second (default 60), in the window and headless alike; game time "
                 "keeps its own pace at any rate (a headless --frames run plays frames/fps "
                 "seconds of it)")
      ->type_name("N")
      ->check(CLI::Range(1, 1000));
  std::optional<std::string> screenshot;
  cli.add_option("--screenshot", screenshot,
                 "draw in a window and write frame N (--frames N; with --scenario, else the "
                 "last frame) as a PNG to FILE")
      ->type_name("FILE");
  cli.add_flag("--verbose", verbose, "show info lines of the log on the console");
  cli.add_flag("--ads-trace", AdsManager::trace,
               "print the ad manager's trace on the console (no --verbose needed): each waterfall "
               "walk with every slot's answer, requests, banner decisions and rewards, with the "
               "engine time and frame");
  cli.add_flag("--ads-debug", MediationDebugger::openAtStart,
               "open the mediation debugger over the game from the start (F9 opens and closes "
               "it in the window): every ad network's state, each placement's last walk, the "
               "banner, and buttons to load, show and script each format");
  CLI::Option* startScene =
      cli.add_option("--start-scene", options.startScene, "developer: the scene the launch loads")
          ->type_name("N")
          ->check(CLI::Range(0, 1000000));
  cli.add_flag("--ads-demo", adsDemo,
               "open the ads demo screen; it erases its store, so it keeps its own in "
               "<data dir>/ads-demo unless --data-dir is given")
      ->excludes(startScene);
  autoplayFlag->excludes(startScene)
      ->excludes("--ads-demo")
      ->excludes("--scenario")
      ->excludes("--frames");
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    return cli.exit(error) == 0 ? 0 : 2;
  }
  if (helpScenario) {
    WriteScenarioHelp(std::cout);
    return 0;
  }
  if (seedText) {
    auto number = ParseWholeNumber<uint64_t>(*seedText, 0, UINT64_MAX);
    if (!number) {
      std::cerr << "--seed: expected a whole number from 0 to " << UINT64_MAX << ", got "
                << Excerpt(*seedText) << "\n";
      return 2;
    }
    seed = *number;
  }
  if (framesText) {
    frames = ParseWholeNumber<long>(*framesText, 0, kMaxFrames);
    if (!frames) {
      std::cerr << "--frames: expected a whole number from 0 to " << kMaxFrames << ", got "
                << Excerpt(*framesText) << "\n";
      return 2;
    }
  }
  if (screenshot && headless) {
    std::cerr << "--screenshot draws in a window: leave out --headless\n";
    return 2;
  }
  if (screenshot && !frames && !scenarioFile) {
    std::cerr << "--screenshot needs --frames N (the frame to save) or a --scenario\n";
    return 2;
  }
  // A window when there is a display to open it on and nobody asked for headless.
  bool windowed =
      !autoplay &&
      (screenshot || (!headless && (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY"))));
#ifndef NIGHTCAMP_WINDOW_BACKEND
  // The window is a binary of its own beside this one, so that a headless run loads none of
  // the window's libraries (SDL, OpenGL, X11, sound) and starts at once.
  if (windowed) {
    std::cerr << RunWindowBinary(argv) << "\n";
    if (screenshot) return 1;
    std::cerr << "running headless\n";
    windowed = false;
  }
#endif

  Log::SetConsoleLevel(verbose ? LogLevel::Info : LogLevel::Warning);
  if (AdsManager::trace) Log::ShowOnConsole(AdsManager::kTracePrefix);

  GameFileLookup config = configFile ? GameFileLookup{.path = *configFile} : FindDefaultConfig();
  if (!config.path) {
    std::cerr << config.error << "\n";
    return 2;
  }
  if (auto error = Config::LoadFile(*config.path); !error.empty()) {
    std::cerr << error << "\n";
    return 2;
  }
  GameFileLookup levels = levelDir ? GameFileLookup{.path = *levelDir} : FindDefaultLevelFolder();
  if (!levels.path) {
    std::cerr << levels.error << "\n";
    return 2;
  }
  if (auto error = LoadLevelDesigns(*levels.path); !error.empty()) {
    std::cerr << error << "\n";
    return 2;
  }

  std::optional<Script> script;
  if (scenarioFile) {
    if (auto error = LoadScenario(*scenarioFile, script); !error.empty()) {
      std::cerr << error << "\n";
      return 2;
    }
  }

  options.dataDir = ResolveDataDir(dataDir, Application::productName);
  if (adsDemo) {
    options.startScene = kAdsDemoScene;
    if (!dataDir) options.dataDir /= "ads-demo";
  }
  options.seed = seed;
  // A scenario records the links it opens (its `url` lines read them); every other run hands
  // them to the desktop.
  Application::SetUrlOpener(script ? UrlOpener::Record : UrlOpener::Desktop);
  if (autoplay) {
    // A new game erases the store, so autoplay keeps a store of its own and starts it afresh
    // each run (a first launch every time), unless --data-dir names one.
    if (!dataDir) {
      options.dataDir /= "autoplay";
      std::error_code ignored;
      fs::remove_all(options.dataDir, ignored);
    }
    return RunAutoplay(autoplayOptions, options, std::cout, std::cerr);
  }
#ifdef NIGHTCAMP_WINDOW_BACKEND
  if (windowed) {
    WindowOptions window{.fps = fps, .frames = frames, .screenshot = screenshot.value_or("")};
    if (Status opened = GameWindow::Open(window); !opened) {
      std::cerr << opened.Message() << "\n";
      if (screenshot) return 1;
      std::cerr << "running headless\n";
    } else {
      int code = 0;
      if (script) {
        code = RunScenario(*script, options, std::cout, std::cerr);
        if (Status written = GameWindow::FinishScreenshot(); !written) {
          std::cerr << written.Message() << "\n";
          code = code ? code : 1;
        }
      } else if (Status launched = Runtime::Launch(options); !launched) {
        std::cerr << launched.Message() << "\n";
        code = 2;
      } else {
        code = GameWindow::RunLoop();
      }
      GameWindow::Close();
      return code;
    }
  }
#else
  (void)headless;
  (void)windowed;
#endif
  if (script) return RunScenario(*script, options, std::cout, std::cerr);

  if (Status launched = Runtime::Launch(options); !launched) {
    std::cerr << launched.Message() << "\n";
    return 2;
  }
  return RunFrames(frames, fps);
}
