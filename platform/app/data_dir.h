// Where the game keeps its files (preferences, analytics queue): chosen from the command line
// or the XDG base directories, and created private to the user.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/status/status.h"

// `--data-dir` when given, else $XDG_DATA_HOME/<productName>, else ~/.local/share/<productName>.
// A relative $XDG_DATA_HOME is ignored, as the XDG rules ask.
std::filesystem::path ResolveDataDir(const std::optional<std::string>& flag,
                                     const std::string& productName);

// Creates the directory and any missing parents with mode 0700. Fails naming the path and the
// reason.
Status EnsureDataDir(const std::filesystem::path& path);
