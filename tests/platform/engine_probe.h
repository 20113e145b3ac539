// Test helpers for the engine core: a component that records every lifecycle call it gets into
// one shared event list, a fixture that starts each test from an empty world, and log readers.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/app/engine.h"
#include "platform/log/log.h"
#include "platform/object/game_object.h"
#include "platform/reflect/class_info.h"
#include "platform/scene/world.h"
#include "platform/time/time.h"
#include "tests/support/frames.h"

namespace enginetest {

inline std::vector<std::string>& Events() {
  static std::vector<std::string> events;
  return events;
}

// Returns the events recorded so far and starts a fresh list.
inline std::vector<std::string> TakeEvents() {
  std::vector<std::string> taken;
  taken.swap(Events());
  return taken;
}

// Records "<label>.<Hook>" for every hook, then runs the action registered for that hook.
class Probe : public Component {
  COMPONENT(Probe)
 public:
  using Action = std::function<void(Probe&)>;

  Probe() = default;
  explicit Probe(std::string probeLabel, std::map<std::string, Action> hookActions = {})
      : label(std::move(probeLabel)), actions(std::move(hookActions)) {}

  std::string label = "P";
  std::map<std::string, Action> actions;
  Ref<Probe> partner;

  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void FixedUpdate() override { Note("FixedUpdate"); }
  void Update() override { Note("Update"); }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }

 private:
  void Note(const std::string& hook) {
    Events().push_back(label + "." + hook);
    if (auto it = actions.find(hook); it != actions.end()) it->second(*this);
  }
};

// Wraps an action so it runs on the first call only.
inline Probe::Action Once(std::function<void(Probe&)> action) {
  auto pending = std::make_shared<bool>(true);
  return [pending, action](Probe& p) {
    if (!*pending) return;
    *pending = false;
    action(p);
  };
}

// A component with only an Update, for the frame-list and fault tests.
class Counter : public Component {
  COMPONENT(Counter)
 public:
  int updates = 0;
  void Update() override { ++updates; }
};

// Registering a build index twice is a build fault, so a test scene is registered on first use
// and stays for the rest of the test program.
inline void RegisterTestScene(int buildIndex, std::string name, SceneManager::Builder builder) {
  if (!SceneManager::HasScene(buildIndex))
    SceneManager::RegisterScene(buildIndex, std::move(name), std::move(builder));
}

inline std::vector<std::string> LogLinesSince(uint64_t sequence, LogLevel level) {
  std::vector<std::string> lines;
  for (const LogLine& line : Log::Since(sequence))
    if (line.level == level) lines.push_back(line.text);
  return lines;
}

constexpr double kStep = 0.02;  // one fixed step per frame

// Every test starts and ends with an empty world on fresh virtual time.
class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::ResetWorld();
    TakeEvents();
    logStart = Log::NextSequence();
  }
  void TearDown() override {
    Engine::ResetWorld();
    TakeEvents();
  }

  static void Frames(int count, double delta = kStep) { testsupport::Frames(count, delta); }
  std::vector<std::string> Errors() const { return LogLinesSince(logStart, LogLevel::Error); }
  std::vector<std::string> Warnings() const { return LogLinesSince(logStart, LogLevel::Warning); }

  uint64_t logStart = 0;
  // Counts live routine frames for tests that watch them end. A member, not a local, so that
  // frames destroyed by TearDown after a failed assertion still decrement a live counter.
  int alive = 0;
};

}  // namespace enginetest
