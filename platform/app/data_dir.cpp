#include "platform/app/data_dir.h"

#include <fmt/format.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {
std::filesystem::path HomeDir() {
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0') return home;
  if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_dir != nullptr) {
    return entry->pw_dir;
  }
  return "/";
}
}  // namespace

std::filesystem::path ResolveDataDir(const std::optional<std::string>& flag,
                                     const std::string& productName) {
  if (flag) return *flag;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && xdg[0] == '/') {
    return std::filesystem::path(xdg) / productName;
  }
  return HomeDir() / ".local" / "share" / productName;
}

bool EnsureDataDir(const std::filesystem::path& path, std::string& error) {
  // Walk up to the first existing ancestor, then create downwards, so that every directory we
  // make gets 0700 and the ones that already exist keep the mode their owner gave them.
  std::vector<std::filesystem::path> missing;
  std::filesystem::path current = path.lexically_normal();
  if (!current.has_filename() && current.has_parent_path()) current = current.parent_path();
  struct stat info {};
  while (!current.empty() && stat(current.c_str(), &info) != 0) {
    if (errno != ENOENT) {
      error = fmt::format("cannot create data dir {}: {} ({})", path.string(), std::strerror(errno),
                          current.string());
      return false;
    }
    missing.push_back(current);
    if (current == current.parent_path()) break;
    current = current.parent_path();
  }
  if (missing.empty() && !S_ISDIR(info.st_mode)) {
    error = fmt::format("cannot use data dir {}: it exists and is not a directory", path.string());
    return false;
  }
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
    if (mkdir(it->c_str(), 0700) != 0 && errno != EEXIST) {
      error = fmt::format("cannot create data dir {}: {} ({})", path.string(), std::strerror(errno),
                          it->string());
      return false;
    }
    // The umask may have taken bits away; the directory is meant to be exactly private.
    chmod(it->c_str(), 0700);
  }
  return true;
}
