// Where the game's read-only files (config/game.json, the level files) are found: from the
// binary's own place, never from the checkout it was built in nor from the environment.
#pragma once

#include <filesystem>
#include <string>

#include "platform/status/status.h"

// `<folder of the binary>/../share/nightcamp`: where an install puts the files (bin/nightcamp
// beside share/nightcamp), and where the build tree lays out the same files beside app/.
std::filesystem::path GameFilesRoot(const std::filesystem::path& executable);

// The default config, and the default folder of the ten level files, for the binary at
// `executable` (empty: this process's own binary). A failure says where they were looked for.
Result<std::filesystem::path> FindDefaultConfig(const std::filesystem::path& executable = {});
Result<std::filesystem::path> FindDefaultLevelFolder(const std::filesystem::path& executable = {});
