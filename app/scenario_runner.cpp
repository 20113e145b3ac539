/*
 * Plays a parsed script against the running game and turns the result into an exit code.
 * RunScenario runs the commands in order on one ScenarioRun and stops at the first that throws.
 * The game is launched just before the first command that needs it, and Frame then advances it,
 * releasing the keys pressed since the frame before.
 */
#include "app/scenario_runner.h"

#include <exception>

#include "app/scenario_language.h"
#include "platform/app/application.h"
#include "platform/app/engine.h"
#include "platform/prefs/prefs.h"

ScenarioRun::ScenarioRun(const LaunchOptions& options) : options_(options) {
  // Headless, the UI is laid out on this screen unless the script's `screen` says otherwise;
  // a window sets its own size every frame.
  Screen::width = 1280;
  Screen::height = 720;
}

void ScenarioRun::Launch() {
  if (Status launched = Runtime::Launch(options_); !launched)
    throw LaunchFailure{launched.Message()};
}

void ScenarioRun::EnsureStarted() {
  if (started_) return;
  // Set before Launch, so a launch that throws is not tried again. The mark also comes first, so
  // that events during startup fall after it.
  started_ = true;
  windows_.Mark();
  Launch();
}

void ScenarioRun::Relaunch(QuitKind kind) {
  windows_.BeforeRelaunch();
  Runtime::Quit(kind);
  releaseAfterFrame_.clear();
  Launch();
  windows_.AfterRelaunch();
}

void ScenarioRun::RequireRunning() const {
  if (Application::HasQuit()) throw Failure{"a running application", "it has quit"};
}

bool ScenarioRun::Frame() {
  if (Application::HasQuit()) return false;
  Engine::Frame(dt_);
  // Released only now, so the game sees each key held for one full frame, even if it quits in that
  // frame.
  for (KeyCode key : releaseAfterFrame_) Input::SetKey(key, false);
  releaseAfterFrame_.clear();
  if (Application::HasQuit()) {
    // The player's quit saves the store, as the app would on its way out.
    PlayerPrefs::Save();
    return false;
  }
  return true;
}

// Throws only if the game has already quit; a quit along the way just ends the loop early.
void ScenarioRun::RunFrames(long frames) {
  RequireRunning();
  for (long i = 0; i < frames && Frame(); ++i) {
  }
}

void ScenarioRun::PressKey(KeyCode key) {
  Input::SetKey(key, true);
  releaseAfterFrame_.push_back(key);
}

Outcome ScenarioRun::Evaluate(const Predicate& predicate) {
  return predicate.check->evaluate(*this, predicate);
}

int RunScenario(const Script& script, const LaunchOptions& options, std::ostream& out,
                std::ostream& err) {
  ScenarioRun run(options);
  auto stop = [&](const Command& command, const std::string& message, int code) {
    err << script.file << ":" << command.line << ": " << message << "\n";
    Runtime::Quit(QuitKind::Clean);
    return code;
  };
  for (const Command& command : script.commands) {
    try {
      if (command.startsGame) run.EnsureStarted();
      command.verb->run(run, command);
    } catch (const Failure& failure) {
      return stop(command, "expected " + failure.what + ", got " + failure.got, 1);
    } catch (const LaunchFailure& failure) {
      return stop(command, "cannot start the game: " + failure.message, 2);
    } catch (const std::exception& fault) {
      return stop(command, "expected `" + command.text + "` to run, got a fault: " + fault.what(),
                  1);
    }
  }
  Runtime::Quit(QuitKind::Clean);
  // Reached only if no command threw, so the failure count is fixed at 0.
  out << script.expectations << " passed, 0 failed\n";
  return 0;
}
