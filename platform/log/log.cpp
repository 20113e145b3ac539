/*
 * Keeps recent log lines in a bounded queue and echoes the important ones to stderr. One mutex
 * guards the queue, the sequence counter and the console settings, so threads may write and read
 * at once. A reader takes NextSequence, lets some work run, then passes that number to Since to
 * get the lines written in between.
 */
#include "platform/log/log.h"

#include <cstdio>
#include <deque>
#include <mutex>

namespace {
std::mutex logMutex;
std::deque<LogLine> ring;
size_t capacity = 20000;
uint64_t nextSequence = 0;
LogLevel consoleLevel = LogLevel::Warning;
std::vector<std::string> consolePrefixes;

// Takes no lock itself: Write calls it with logMutex held, and std::mutex must not be locked twice
// by one thread.
bool ShownAnyway(std::string_view text) {
  for (const auto& prefix : consolePrefixes)
    if (text.substr(0, prefix.size()) == prefix) return true;
  return false;
}

const char* Prefix(LogLevel level) {
  switch (level) {
    case LogLevel::Info:
      return "";
    case LogLevel::Warning:
      return "warning: ";
    case LogLevel::Error:
      return "error: ";
  }
  return "";
}
}  // namespace

void Log::Write(LogLevel level, std::string_view text) {
  std::lock_guard lock(logMutex);
  // Append first, then trim from the front: with a capacity of 3, a fourth line pushes out the
  // oldest.
  ring.push_back({nextSequence++, level, std::string(text)});
  while (ring.size() > capacity) ring.pop_front();
  if (level >= consoleLevel || ShownAnyway(text)) {
    std::fprintf(stderr, "%s%.*s\n", Prefix(level), static_cast<int>(text.size()), text.data());
  }
}

std::vector<LogLine> Log::Since(uint64_t from) {
  std::lock_guard lock(logMutex);
  std::vector<LogLine> lines;
  for (const auto& line : ring) {
    if (line.sequence >= from) lines.push_back(line);
  }
  return lines;
}

uint64_t Log::NextSequence() {
  std::lock_guard lock(logMutex);
  return nextSequence;
}

void Log::SetConsoleLevel(LogLevel level) {
  std::lock_guard lock(logMutex);
  consoleLevel = level;
}

void Log::ShowOnConsole(std::string prefix) {
  std::lock_guard lock(logMutex);
  consolePrefixes.push_back(std::move(prefix));
}

void Log::SetRingCapacity(size_t lines) {
  std::lock_guard lock(logMutex);
  // A smaller capacity drops nothing until the next Write trims the ring.
  capacity = lines;
}

void Log::Clear() {
  std::lock_guard lock(logMutex);
  // nextSequence keeps counting, so a number taken before the clear still works with Since.
  ring.clear();
}
