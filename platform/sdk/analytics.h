// The engine's analytics service: custom events appended one JSON object per line to
// analytics.jsonl in the data dir. A thread of its own writes each line and flushes it to disk,
// in order, moments after the call, so the frame that sends an event never waits for the disk.
// A line the disk refuses (full, failing) is kept in memory and written, in order, at the next
// event or at Close, so no event is lost once the disk takes writes again. Main thread only.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/status/status.h"

enum class AnalyticsResult { Ok, NotInitialized };

struct AnalyticsEvent {
  std::string name;
  nlohmann::json parameters;  // an object; empty when the event had none
};

class Analytics {
 public:
  // Opens (creating if needed) DIR/analytics.jsonl for appending; fails naming the file when it
  // cannot. A torn last line left by a crash is ended first, so it stays alone.
  static Status Open(const std::string& dataDir);
  // Waits for the lines sent so far, tries once more those the disk refused, then closes the
  // file.
  static void Close();
  // Recorded in memory unless it throws; handed to the writer only while open. A write the disk
  // refuses never throws: the line is kept and retried, with one warning per run of failures.
  // `parameters` must be a JSON object (or null). Throws std::runtime_error on an injected
  // failure.
  static AnalyticsResult CustomEvent(std::string_view name,
                                     const nlohmann::json& parameters = nlohmann::json::object());
  // Waits until the writer has tried every line sent so far: each is on disk, or kept.
  static void Flush();
  // Every event received since Reset, in order.
  static const std::vector<AnalyticsEvent>& Events();
  // Lines accepted but not yet on disk (waiting for the writer, or refused by the disk).
  static size_t Unwritten();
  // The next CustomEvent throws std::runtime_error.
  static void FailNext();
  static void Reset();
};
