#include "app/game_files.h"

namespace fs = std::filesystem;

fs::path GameFilesRoot(const fs::path& executable) {
  return (executable.parent_path() / ".." / "share" / "nightcamp").lexically_normal();
}

ConfigLookup FindDefaultConfig(const fs::path& executable) {
  fs::path binary = executable;
  if (binary.empty()) {
    std::error_code error;
    binary = fs::read_symlink("/proc/self/exe", error);
    if (error)
      return {.error = "cannot tell where the game binary is (/proc/self/exe: " + error.message() +
                       "), so its config/game.json cannot be found; give one with --config FILE"};
  }
  fs::path config = GameFilesRoot(binary) / "config" / "game.json";
  std::error_code error;
  if (fs::is_regular_file(config, error)) return {.path = config};
  return {.error = "no config found: looked for " + config.string() +
                   " (installed beside the binary's folder); reinstall the game or give one "
                   "with --config FILE"};
}
