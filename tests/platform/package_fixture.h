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
#include "tests/support/fields.h"
#include "tests/support/frames.h"

namespace packagetest {

class PackageTest : public ::testing::Test {
 protected:
  static constexpr double kFrame = testsupport::kFrame;

  void SetUp() override {
    InitPackages();
    Engine::ResetWorld();
    logStart = Log::NextSequence();
  }
  void TearDown() override { Engine::ResetWorld(); }

  static void Frames(int count, double delta = kFrame) { testsupport::Frames(count, delta); }
  static void RunFor(double seconds, double delta = kFrame) { testsupport::RunFor(seconds, delta); }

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

using testsupport::ReadField;

}  // namespace packagetest
