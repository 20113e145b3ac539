// Launch and quit of the application, shared by the game binary, the scenario runner and tests.
// A relaunch behaves like a new process on the same data dir.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/sdk/sdk_hub.h"
#include "platform/status/status.h"

struct LaunchOptions {
  std::filesystem::path dataDir;
  uint64_t seed = 0;
  int startScene = 0;
  SdkSettings sdkSettings;
};

enum class QuitKind {
  Clean,  // quit handlers run and the preferences are saved
  Crash,  // the process dies: unsaved preferences are lost
};

class Runtime {
 public:
  // Seeds the run, opens the data dir's stores, starts the SDKs and the packages and loads the
  // start scene at once. Fails, leaving nothing running, naming what could not be opened.
  static Status Launch(const LaunchOptions& options);
  static void Quit(QuitKind kind);
  static bool Running();

  // For subsystems whose hidden statics a new process would start afresh; run on each relaunch,
  // after the registered statics are restored.
  static void AddRelaunchHook(std::function<void()> hook);
  // Run by a clean quit while the world is still there (the window keeps its last picture).
  static void AddQuitHook(std::function<void()> hook);
};
