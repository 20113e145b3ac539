// The one reader for files that come from outside the program (preferences, configuration,
// scenarios, level data): regular files only, a size cap, JSON with a depth cap, and errors
// that quote only a short excerpt of the offending text.
#pragma once

#include <cstddef>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

inline constexpr size_t kPrefsFileLimit = 1 << 20;
inline constexpr size_t kConfigFileLimit = 1 << 20;
inline constexpr size_t kLevelFileLimit = 1 << 20;
inline constexpr size_t kScenarioFileLimit = 4 << 20;
// Far deeper than any file of the game; deep enough documents would exhaust the stack of the
// recursive code that walks them.
inline constexpr int kJsonDepthLimit = 64;
// Messages quote at most this many characters of what they complain about.
inline constexpr size_t kExcerptLength = 80;

enum class ReadOutcome { Ok, Missing, Refused };

struct InputText {
  ReadOutcome outcome = ReadOutcome::Ok;
  std::string text;
  std::string error;  // why it was not read, without the path; empty when Ok
};

// Reads the whole file when it is a regular file (after symbolic links) of at most `maxBytes`.
// Never blocks on a FIFO or a device. Missing means there is no such file.
InputText ReadInputFile(const std::filesystem::path& path, size_t maxBytes);

// Parses one JSON value: no NUL bytes, nesting at most kJsonDepthLimit deep, every number
// finite, nothing but blanks after the value. On failure returns a message that gives the line
// and column and quotes an excerpt; returns an empty string on success.
std::string ParseInputJson(std::string_view text, nlohmann::json& out);

struct InputJson {
  ReadOutcome outcome = ReadOutcome::Ok;
  nlohmann::json value;
  std::string error;  // the reason, without the path
};

// ReadInputFile then ParseInputJson; a parse failure is Refused.
InputJson ReadInputJson(const std::filesystem::path& path, size_t maxBytes);

// At most kExcerptLength characters of `text`, cut at a character boundary with "..." when
// cut, control characters written as \xNN so that a message stays on one line.
std::string Excerpt(std::string_view text);

// A JSON value as a message shows it: compact, invalid UTF-8 replaced, cut by Excerpt.
std::string ExcerptJson(const nlohmann::json& value);
