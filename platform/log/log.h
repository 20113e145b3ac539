// The engine log: every line goes to an in-memory ring (scenarios read it) and to stderr.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum class LogLevel { Info, Warning, Error };

struct LogLine {
  uint64_t sequence = 0;  // counts every line ever written, so readers can ask "since N"
  LogLevel level = LogLevel::Info;
  std::string text;
};

class Log {
 public:
  static void Write(LogLevel level, std::string_view text);
  // Lines written since sequence `from` that are still in the ring.
  static std::vector<LogLine> Since(uint64_t from);
  static uint64_t NextSequence();
  // The console shows this level and above; the ring keeps everything.
  static void SetConsoleLevel(LogLevel level);
  // Lines that begin with `prefix` reach the console whatever their level (a developer switch
  // such as the ad trace asks for its own lines without every other info line).
  static void ShowOnConsole(std::string prefix);
  static void SetRingCapacity(size_t lines);
  static void Clear();
};

// The names the game code calls, as its engine spells them.
namespace Debug {
inline void Log(std::string_view text) {
  ::Log::Write(LogLevel::Info, text);
}
inline void LogWarning(std::string_view text) {
  ::Log::Write(LogLevel::Warning, text);
}
inline void LogError(std::string_view text) {
  ::Log::Write(LogLevel::Error, text);
}
}  // namespace Debug
