// Test helpers for the engine packages: a fixture that starts each test from an empty world
// with the package systems hooked into the frame loop, and readers for the log.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/app/engine.h"
#include "platform/log/log.h"
#include "platform/object/game_object.h"
#include "platform/packages/packages.h"
#include "platform/scene/world.h"
#include "platform/time/time.h"

namespace packagetest {

class PackageTest : public ::testing::Test {
 protected:
  static constexpr double kFrame = 1.0 / 60;

  void SetUp() override {
    InitPackages();
    Engine::ResetWorld();
    logStart = Log::NextSequence();
  }
  void TearDown() override { Engine::ResetWorld(); }

  static void Frames(int count, double delta = kFrame) {
    for (int i = 0; i < count; ++i) Engine::Frame(delta);
  }
  // Runs whole frames until `seconds` of unscaled time have passed since the call.
  static void RunFor(double seconds, double delta = kFrame) {
    double end = Time::unscaledTime + seconds - 1e-9;
    while (Time::unscaledTime < end) Engine::Frame(delta);
  }

  std::vector<std::string> Lines(LogLevel level) const {
    std::vector<std::string> lines;
    for (const LogLine& line : Log::Since(logStart))
      if (line.level == level) lines.push_back(line.text);
    return lines;
  }
  std::vector<std::string> Errors() const { return Lines(LogLevel::Error); }
  std::vector<std::string> Warnings() const { return Lines(LogLevel::Warning); }

  uint64_t logStart = 0;
};

// Reads a field of a component the way the scenario runner does: through its class's table.
inline Json ReadField(Component* component, std::string_view field) {
  const ClassInfo& info = component->GetClassInfo();
  const FieldInfo* found = info.FindField(field);
  if (!found) {
    ADD_FAILURE() << info.name << " has no field " << field;
    return Json();
  }
  return found->get(info.cast(component));
}

}  // namespace packagetest
