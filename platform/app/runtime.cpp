#include "platform/app/runtime.h"

#include <vector>

#include "platform/app/application.h"
#include "platform/app/data_dir.h"
#include "platform/app/engine.h"
#include "platform/app/main_queue.h"
#include "platform/log/log.h"
#include "platform/object/game_object.h"
#include "platform/packages/native_popup.h"
#include "platform/packages/packages.h"
#include "platform/prefs/prefs.h"
#include "platform/random/random.h"
#include "platform/reflect/class_info.h"
#include "platform/reflect/config.h"
#include "platform/scene/world.h"
#include "platform/sdk/analytics.h"
#include "platform/time/time.h"

namespace {
bool launchedBefore = false;
bool running = false;

struct SavedStatic {
  const StaticInfo* info = nullptr;
  Json value;
};
// Every registered plain static as the process started, so a relaunch starts from the same.
std::vector<SavedStatic> initialStatics;

std::vector<std::function<void()>>& RelaunchHooks() {
  static std::vector<std::function<void()>> hooks;
  return hooks;
}

std::vector<std::function<void()>>& QuitHooks() {
  static std::vector<std::function<void()>> hooks;
  return hooks;
}

void SnapshotStatics() {
  for (const auto& [name, info] : ClassRegistry::All())
    for (const auto& s : info->statics)
      if (!s.reference) initialStatics.push_back({&s, s.get()});
}

void RestoreStatics() {
  // Each value was read from the static itself, so only a fault in its table can refuse it.
  for (const auto& saved : initialStatics)
    if (Status restored = saved.info->set(saved.value); !restored)
      Debug::LogError("relaunch: static " + saved.info->name +
                      " kept its value: " + restored.Message());
}

void RegisterFrameHooks() {
  Engine::AddHook(FramePhase::FrameStart, [] {
    if (SdkHub::Running()) SdkHub::AdvanceTo(Time::unscaledTime);
  });
  Engine::AddHook(FramePhase::FrameEnd, [] { PlayerPrefs::Tick(Time::unscaledTime); });
}

// What the process held besides the world: its popups, its posted work, its quit flag.
void ForgetProcessState() {
  MainQueue::Clear();
  NativePopup::Clear();
  Application::Reset();
}
}  // namespace

Status Runtime::Launch(const LaunchOptions& options) {
  if (running) Quit(QuitKind::Clean);
  if (!launchedBefore) {
    SnapshotStatics();
    RegisterFrameHooks();
    GameObject::onAttach = [](Component& component) { Config::Apply(component); };
    launchedBefore = true;
  } else {
    RestoreStatics();
    for (auto& hook : RelaunchHooks()) hook();
  }
  if (!SceneManager::HasScene(options.startScene))
    return Status::Error("no scene with build index " + std::to_string(options.startScene) +
                         " in this build");
  if (Status made = EnsureDataDir(options.dataDir); !made) return made;
  Random::InitState(options.seed);
  PlayerPrefs::Open(options.dataDir);
  if (Status opened = Analytics::Open(options.dataDir.string()); !opened) {
    PlayerPrefs::Close();
    return std::move(opened).WithFix("choose a directory you can write to with --data-dir");
  }
  SdkHub::Start(options.seed, options.sdkSettings);
  InitPackages();
  running = true;
  SceneManager::LoadSceneNow(options.startScene);
  return {};
}

void Runtime::Quit(QuitKind kind) {
  if (!running) return;
  running = false;
  if (kind == QuitKind::Crash) {
    // Dropped before the world goes, so nothing the teardown writes reaches the disk.
    PlayerPrefs::AbandonForCrash();
    Engine::ResetWorld();
  } else {
    for (auto& hook : QuitHooks()) hook();
    // The world goes first, as on a device: what its components write on the way out is saved.
    Engine::ResetWorld();
    PlayerPrefs::Close();
  }
  SdkHub::Stop();
  Analytics::Close();
  ForgetProcessState();
}

bool Runtime::Running() {
  return running;
}

void Runtime::AddQuitHook(std::function<void()> hook) {
  QuitHooks().push_back(std::move(hook));
}

void Runtime::AddRelaunchHook(std::function<void()> hook) {
  RelaunchHooks().push_back(std::move(hook));
}
