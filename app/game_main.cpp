#include "app/game_main.h"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>

#include "ads/ads_manager.h"
#include "ads/mediation_debugger.h"
#include "app/autoplay.h"
#include "app/game_files.h"
#include "app/product_identity.h"
#include "app/scenario_language.h"
#include "app/scenario_runner.h"
#include "content/ads_demo_scene.h"
#include "content/levels_table.h"
#include "core/game_scenes.h"
#include "platform/app/application.h"
#include "platform/app/data_dir.h"
#include "platform/app/frame_loop.h"
#include "platform/app/runtime.h"
#include "platform/io/input_file.h"
#include "platform/io/whole_number.h"
#include "platform/log/log.h"
#include "platform/reflect/config.h"
#include "platform/status/status.h"
#ifdef NIGHTCAMP_WINDOW_BACKEND
#include "platform/backend/window/game_window.h"
#endif

namespace {
namespace fs = std::filesystem;

// What the command line asks for, checked.
struct GameFlags {
  bool headless = false;
  bool autoplay = false;
  bool verbose = false;
  bool adsDemo = false;
  bool helpScenario = false;
  std::optional<std::string> scenarioFile;
  std::optional<std::string> dataDir;
  std::optional<std::string> configFile;
  std::optional<std::string> levelDir;
  std::optional<std::string> screenshot;
  std::optional<long> frames;
  uint64_t seed = 0;
  int fps = 60;
  int startScene = 0;
  AutoplayOptions autoplayOptions;
};

// What a run reads before it starts: the scenario, if any, and where and how the game launches.
struct GameInputs {
  std::optional<Script> script;
  LaunchOptions options;
};

// Reads and checks a scenario; the failure names the file and, for a bad line, the line.
Result<Script> LoadScenario(const std::string& path) {
  Result<std::optional<std::string>> file = ReadInputFile(path, kScenarioFileLimit);
  if (!file || !*file)
    return Status::Error(path + ": cannot read the scenario (" +
                         (file ? "there is no such file" : file.GetStatus().What()) + ")");
  Result<Script> parsed = ParseScenario(path, **file);
  if (!parsed) return parsed;
  if (parsed->commands.empty())
    return Status::Error(path +
                         ": the scenario has no commands (is it the right file, or truncated?)");
  // A scenario that checks nothing passes whatever the game does.
  if (!parsed->checks)
    return Status::Error(path + ": the scenario has no expectation; add an expect or until line");
  return parsed;
}

// Headless: a frame count runs on virtual time (as fast as it goes, each frame 1/fps of game
// time); without one the game runs until it quits, on real time at fps frames a second.
int RunFrames(std::optional<long> frames, int fps) {
  int code = FrameLoop::Run(
      {.fps = fps, .frames = frames, .clock = frames ? FrameClock::Virtual : FrameClock::Real});
  Runtime::Quit(QuitKind::Clean);
  return code;
}

// Reads the command line into `flags`. Returns the exit code when the run ends here: 0 after
// --help, 2 after a usage error, which it has told on stderr.
std::optional<int> ParseFlags(int argc, char** argv, GameFlags& flags) {
  // Named as it was called: "nightcamp" when installed, "game" in the build tree.
  CLI::App cli{"Night Camp: a first-person survival game.",
               argc > 0 ? fs::path(argv[0]).filename().string() : "nightcamp"};
  std::optional<std::string> framesText;
  std::optional<std::string> seedText;
  cli.add_flag("--headless", flags.headless, "run without a window, on virtual time");
  cli.add_option("--scenario", flags.scenarioFile,
                 "run the scenario FILE and exit with its outcome")
      ->type_name("FILE");
  cli.add_flag("--help-scenario", flags.helpScenario,
               "list every scenario command and predicate with its usage, and exit");
  CLI::Option* autoplayFlag =
      cli.add_flag("--autoplay", flags.autoplay, "let the game play itself, headless");
  cli.add_option("--levels", flags.autoplayOptions.levels,
                 "with --autoplay: play the first N levels")
      ->type_name("N")
      ->check(CLI::Range(1, 10))
      ->needs(autoplayFlag);
  cli.add_option("--data-dir", flags.dataDir,
                 "where the preferences and the analytics queue are kept (the log goes to the "
                 "console only)")
      ->type_name("DIR");
  cli.add_option("--seed", seedText, "seed of every random source (0 to 2^64-1)")->type_name("N");
  cli.add_option("--config", flags.configFile,
                 "the editor values (default: share/nightcamp/config/game.json beside the "
                 "binary's folder)")
      ->type_name("FILE");
  cli.add_option("--level-dir", flags.levelDir,
                 "developer: read the ten level files from DIR (default: share/nightcamp/levels "
                 "beside the binary's folder)")
      ->type_name("DIR");
  cli.add_option("--frames", framesText, "run N frames and exit (at most 10^9)")->type_name("N");
  cli.add_option("--fps", flags.fps,
                 "frames per second (default 60), in the window and headless alike; game time "
                 "keeps its own pace at any rate (a headless --frames run plays frames/fps "
                 "seconds of it)")
      ->type_name("N")
      ->check(CLI::Range(1, 1000));
  cli.add_option("--screenshot", flags.screenshot,
                 "draw in a window and write frame N (--frames N; with --scenario, else the "
                 "last frame) as a PNG to FILE")
      ->type_name("FILE");
  cli.add_flag("--verbose", flags.verbose, "show info lines of the log on the console");
  cli.add_flag("--ads-trace", AdsManager::trace,
               "print the ad manager's trace on the console (no --verbose needed): each waterfall "
               "walk with every slot's answer, requests, banner decisions and rewards, with the "
               "engine time and frame");
  cli.add_flag("--ads-debug", MediationDebugger::openAtStart,
               "open the mediation debugger over the game from the start (F9 opens and closes "
               "it in the window): every ad network's state, each placement's last walk, the "
               "banner, and buttons to load, show and script each format");
  CLI::Option* startScene =
      cli.add_option("--start-scene", flags.startScene, "developer: the scene the launch loads")
          ->type_name("N")
          ->check(CLI::Range(0, 1000000));
  cli.add_flag("--ads-demo", flags.adsDemo,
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
  if (seedText) {
    auto number = ParseWholeNumber<uint64_t>(*seedText, 0, UINT64_MAX);
    if (!number) {
      std::cerr << "--seed: expected a whole number from 0 to " << UINT64_MAX << ", got "
                << Excerpt(*seedText) << "\n";
      return 2;
    }
    flags.seed = *number;
  }
  if (framesText) {
    flags.frames = ParseWholeNumber<long>(*framesText, 0, kMaxFrames);
    if (!flags.frames) {
      std::cerr << "--frames: expected a whole number from 0 to " << kMaxFrames << ", got "
                << Excerpt(*framesText) << "\n";
      return 2;
    }
  }
  if (flags.screenshot && flags.headless) {
    std::cerr << "--screenshot draws in a window: leave out --headless\n";
    return 2;
  }
  if (flags.screenshot && !flags.frames && !flags.scenarioFile) {
    std::cerr << "--screenshot needs --frames N (the frame to save) or a --scenario\n";
    return 2;
  }
  return std::nullopt;
}

// A window when there is a display to open it on and nobody asked for headless.
bool WantsWindow(const GameFlags& flags) {
  return !flags.autoplay &&
         (flags.screenshot ||
          (!flags.headless && (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY"))));
}

// The config, the level files and the scenario, each checked whole before anything runs, and
// the data dir the run keeps its store in.
Result<GameInputs> LoadInputs(const GameFlags& flags) {
  Result<fs::path> config =
      flags.configFile ? Result<fs::path>(*flags.configFile) : FindDefaultConfig();
  if (!config) return config.GetStatus();
  if (Status loaded = Config::LoadFile(*config); !loaded) return loaded;
  ProductIdentity::ApplyConfigured();
  Result<fs::path> levels =
      flags.levelDir ? Result<fs::path>(*flags.levelDir) : FindDefaultLevelFolder();
  if (!levels) return levels.GetStatus();
  if (Status loaded = LoadLevelDesigns(*levels); !loaded) return loaded;

  GameInputs inputs;
  if (flags.scenarioFile) {
    Result<Script> script = LoadScenario(*flags.scenarioFile);
    if (!script) return script.GetStatus();
    inputs.script = std::move(script).Value();
  }
  LaunchOptions& options = inputs.options;
  options.dataDir = ResolveDataDir(flags.dataDir, Application::productName);
  options.startScene = flags.startScene;
  // The main and loader scenes run on the managers the startup scene makes and keeps across
  // scenes; launched straight into, they would find none and crash.
  if (options.startScene == GameScenes::kMain || options.startScene == GameScenes::kLoader)
    return Status::Error("--start-scene " + std::to_string(options.startScene) +
                         ": that scene needs the game's managers, which the startup scene " +
                         std::to_string(GameScenes::kStartup) + " makes; start there instead");
  if (flags.adsDemo) {
    options.startScene = kAdsDemoScene;
    if (!flags.dataDir) options.dataDir /= "ads-demo";
  }
  options.seed = flags.seed;
  return inputs;
}

int RunAutoplayMode(const GameFlags& flags, LaunchOptions options) {
  // A new game erases the store, so autoplay keeps a store of its own and starts it afresh
  // each run (a first launch every time), unless --data-dir names one.
  if (!flags.dataDir) {
    options.dataDir /= "autoplay";
    std::error_code ignored;
    fs::remove_all(options.dataDir, ignored);
  }
  return RunAutoplay(flags.autoplayOptions, options, std::cout, std::cerr);
}

// Without a scenario: the player's launch, then frames until the game quits or --frames ran.
int RunHeadless(const GameFlags& flags, const LaunchOptions& options) {
  if (Status launched = Runtime::Launch(options); !launched) {
    std::cerr << launched.Message() << "\n";
    return 2;
  }
  return RunFrames(flags.frames, flags.fps);
}

#ifdef NIGHTCAMP_WINDOW_BACKEND
// The scenario or the player's launch in a window. Empty when no window opens and the run
// goes on headless.
std::optional<int> RunWindow(const GameFlags& flags, const GameInputs& inputs) {
  WindowOptions window{
      .fps = flags.fps, .frames = flags.frames, .screenshot = flags.screenshot.value_or("")};
  if (Status opened = GameWindow::Open(window); !opened) {
    std::cerr << opened.Message() << "\n";
    if (flags.screenshot) return 1;
    std::cerr << "running headless\n";
    return std::nullopt;
  }
  int code = 0;
  if (inputs.script) {
    code = RunScenario(*inputs.script, inputs.options, std::cout, std::cerr);
    if (Status written = GameWindow::FinishScreenshot(); !written) {
      std::cerr << written.Message() << "\n";
      code = code ? code : 1;
    }
  } else if (Status launched = Runtime::Launch(inputs.options); !launched) {
    std::cerr << launched.Message() << "\n";
    code = 2;
  } else {
    code = GameWindow::RunLoop();
  }
  GameWindow::Close();
  return code;
}
#else
// The window is a binary of its own beside this one, so that a headless run loads none of the
// window's libraries (SDL, OpenGL, X11, sound) and starts at once: this replaces the process
// with it (this one's path and "-window") on the same command line. Returns only when that
// fails: the exit code when the run ends here, else empty to go on headless.
std::optional<int> StartWindowBinary(const GameFlags& flags, char** argv) {
  std::error_code error;
  fs::path self = fs::read_symlink("/proc/self/exe", error);
  if (error) {
    std::cerr << "cannot open a window: cannot find this program's path (" << error.message()
              << ")\n";
  } else {
    std::string window = self.string() + "-window";
    execv(window.c_str(), argv);
    std::cerr << "cannot open a window: " << window << ": " << std::strerror(errno) << "\n";
  }
  if (flags.screenshot) return 1;
  std::cerr << "running headless\n";
  return std::nullopt;
}
#endif
}  // namespace

int GameMain(int argc, char** argv) {
  GameFlags flags;
  if (std::optional<int> code = ParseFlags(argc, argv, flags)) return *code;
  if (flags.helpScenario) {
    WriteScenarioHelp(std::cout);
    return 0;
  }
#ifndef NIGHTCAMP_WINDOW_BACKEND
  if (WantsWindow(flags)) {
    if (std::optional<int> code = StartWindowBinary(flags, argv)) return *code;
  }
#endif

  Log::SetConsoleLevel(flags.verbose ? LogLevel::Info : LogLevel::Warning);
  if (AdsManager::trace) Log::ShowOnConsole(AdsManager::kTracePrefix);

  Result<GameInputs> inputs = LoadInputs(flags);
  if (!inputs) {
    std::cerr << inputs.GetStatus().Message() << "\n";
    return 2;
  }
  // A scenario records the links it opens (its `url` lines read them); every other run hands
  // them to the desktop.
  Application::SetUrlOpener(inputs->script ? UrlOpener::Record : UrlOpener::Desktop);
  if (flags.autoplay) return RunAutoplayMode(flags, inputs->options);
#ifdef NIGHTCAMP_WINDOW_BACKEND
  if (WantsWindow(flags)) {
    if (std::optional<int> code = RunWindow(flags, *inputs)) return *code;
  }
#endif
  if (inputs->script) return RunScenario(*inputs->script, inputs->options, std::cout, std::cerr);
  return RunHeadless(flags, inputs->options);
}
