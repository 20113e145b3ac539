// Where the game's read-only files (config/game.json, the level files) are found: from the
// binary's own place, never from the checkout it was built in nor from the environment.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

// `<folder of the binary>/../share/nightcamp`: where an install puts the files (bin/nightcamp
// beside share/nightcamp), and where the build tree lays out the same files beside app/.
std::filesystem::path GameFilesRoot(const std::filesystem::path& executable);

struct GameFileLookup {
  std::optional<std::filesystem::path> path = {};  // the file or folder, when found
  std::string error = {};                          // else says where it was looked for
};

// The default config, and the default folder of the ten level files, for the binary at
// `executable` (empty: this process's own binary).
GameFileLookup FindDefaultConfig(const std::filesystem::path& executable = {});
GameFileLookup FindDefaultLevelFolder(const std::filesystem::path& executable = {});
