// Where the game's read-only files (config/game.json) are found: from the binary's own place,
// never from the checkout it was built in.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

// `<folder of the binary>/../share/nightcamp`: where an install puts the files (bin/nightcamp
// beside share/nightcamp), and where the build tree lays out the same files beside app/.
std::filesystem::path GameFilesRoot(const std::filesystem::path& executable);

struct ConfigLookup {
  std::optional<std::filesystem::path> path = {};  // the config file, when found
  std::string error = {};                          // else says where it was looked for
};

// The default config for the binary at `executable` (empty: this process's own binary).
ConfigLookup FindDefaultConfig(const std::filesystem::path& executable = {});
