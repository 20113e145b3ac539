// Shared fixture of the SDK simulator tests: a fresh hub on fixed latency, an engine clock
// stepped by hand, and a thread-safe recorder for callbacks.
#pragma once

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/sdk/sdk_hub.h"

class CallbackRecorder {
 public:
  void Add(std::string entry) {
    std::lock_guard lock(mutex);
    entries.push_back(std::move(entry));
    threads.push_back(std::this_thread::get_id());
  }
  std::vector<std::string> Entries() const {
    std::lock_guard lock(mutex);
    return entries;
  }
  std::vector<std::thread::id> Threads() const {
    std::lock_guard lock(mutex);
    return threads;
  }
  void Clear() {
    std::lock_guard lock(mutex);
    entries.clear();
    threads.clear();
  }

 private:
  mutable std::mutex mutex;
  std::vector<std::string> entries;
  std::vector<std::thread::id> threads;
};

class SdkTest : public ::testing::Test {
 protected:
  static SdkSettings FixedSettings() {
    SdkSettings settings;
    settings.minLatency = 0.5;
    settings.maxLatency = 0.5;
    settings.fillProbability = 1.0;
    settings.autoCloseSeconds = 3.0;
    settings.initLatency = 0.25;
    return settings;
  }

  void SetUp() override {
    SdkHub::Reset();
    SdkHub::Start(7, FixedSettings());
  }
  void TearDown() override { SdkHub::Reset(); }

  // Restarts the SDKs with other settings.
  void Restart(const SdkSettings& settings, uint64_t seed = 7) {
    SdkHub::Stop();
    SdkHub::Start(seed, settings);
    now = 0;
  }

  void AdvanceTo(double time) {
    now = time;
    SdkHub::AdvanceTo(now);
  }
  void Advance(double seconds) { AdvanceTo(now + seconds); }

  double now = 0;
  CallbackRecorder recorded;
};
