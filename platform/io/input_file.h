// The one reader for files that come from outside the program (preferences, configuration,
// scenarios, level data): regular files only, a size cap, JSON with a depth cap, and errors
// that quote only a short excerpt of the offending text.
#pragma once

#include <cstddef>
#include <filesystem>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "platform/status/status.h"

inline constexpr size_t kPrefsFileLimit = 1 << 20;
inline constexpr size_t kConfigFileLimit = 1 << 20;
inline constexpr size_t kLevelFileLimit = 1 << 20;
inline constexpr size_t kScenarioFileLimit = 4 << 20;
// Far deeper than any file of the game; deep enough documents would exhaust the stack of the
// recursive code that walks them.
inline constexpr int kJsonDepthLimit = 64;
// Messages quote at most this many characters of what they complain about.
inline constexpr size_t kExcerptLength = 80;

// Reads the whole file when it is a regular file (after symbolic links) of at most `maxBytes`.
// Never blocks on a FIFO or a device. Empty when there is no such file; a failure's Where() is
// the path and What() the reason ("it is a directory, not a regular file").
Result<std::optional<std::string>> ReadInputFile(const std::filesystem::path& path,
                                                 size_t maxBytes);

// Parses one JSON value: no NUL bytes, nesting at most kJsonDepthLimit deep, every number
// finite, nothing but blanks after the value. A failure's Where() is "line L, column C" and its
// What() quotes an excerpt of the text there.
Result<nlohmann::json> ParseInputJson(std::string_view text);

// At most kExcerptLength characters of `text`, cut at a character boundary with "..." when
// cut, control characters written as \xNN so that a message stays on one line.
std::string Excerpt(std::string_view text);

// A JSON value as a message shows it: compact, invalid UTF-8 replaced, cut by Excerpt.
std::string ExcerptJson(const nlohmann::json& value);
