/*
 * Locates the default config and level folder relative to the game binary, checks that each is
 * there as the right kind, and otherwise returns an error naming the option to give instead.
 */
#include "app/game_files.h"

namespace fs = std::filesystem;

namespace {
enum class Kind { File, Folder };

// `relative` under the game's files, as a file or a folder; `flag` is how a player names
// another one instead.
Result<fs::path> Find(const fs::path& executable, const fs::path& relative, Kind kind,
                      const std::string& what, const std::string& flag) {
  fs::path binary = executable;
  // An empty path means the running binary, which Linux links to from /proc/self/exe.
  if (binary.empty()) {
    std::error_code error;
    binary = fs::read_symlink("/proc/self/exe", error);
    if (error)
      return Status::Error(
          "cannot tell where the game binary is (/proc/self/exe: " + error.message() +
          "), so its " + what + " cannot be found; give " + flag);
  }
  fs::path found = GameFilesRoot(binary) / relative;
  std::error_code error;
  // With `error` passed in, a failed lookup counts as not found instead of throwing.
  if (kind == Kind::File ? fs::is_regular_file(found, error) : fs::is_directory(found, error))
    return found;
  return Status::Error("no " + what + " found: looked for " + found.string() +
                       " (installed beside the binary's folder); reinstall the game or give " +
                       flag);
}
}  // namespace

fs::path GameFilesRoot(const fs::path& executable) {
  // /opt/bin/game gives /opt/share/nightcamp. The ".." is resolved in the text alone, without
  // following links on disk.
  return (executable.parent_path() / ".." / "share" / "nightcamp").lexically_normal();
}

Result<fs::path> FindDefaultConfig(const fs::path& executable) {
  return Find(executable, fs::path("config") / "game.json", Kind::File, "config",
              "one with --config FILE");
}

Result<fs::path> FindDefaultLevelFolder(const fs::path& executable) {
  return Find(executable, "levels", Kind::Folder, "level folder", "one with --level-dir DIR");
}
