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

Status EnsureDataDir(const std::filesystem::path& path) {
  const std::string where = "data dir " + path.string();
  const std::string fix = "choose a directory you can write to with --data-dir";
  // Walk up to the first existing ancestor, then create downwards, so that every directory we
  // make gets 0700 and the ones that already exist keep the mode their owner gave them.
  std::vector<std::filesystem::path> missing;
  std::filesystem::path current = path.lexically_normal();
  if (!current.has_filename() && current.has_parent_path()) current = current.parent_path();
  struct stat info {};
  while (!current.empty() && stat(current.c_str(), &info) != 0) {
    if (errno != ENOENT) {
      return Status::Error(
          fmt::format("cannot create: {} ({})", std::strerror(errno), current.string()), where,
          fix);
    }
    missing.push_back(current);
    if (current == current.parent_path()) break;
    current = current.parent_path();
  }
  if (missing.empty() && !S_ISDIR(info.st_mode))
    return Status::Error("cannot use: it exists and is not a directory", where, fix);
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
    if (mkdir(it->c_str(), 0700) != 0 && errno != EEXIST) {
      return Status::Error(
          fmt::format("cannot create: {} ({})", std::strerror(errno), it->string()), where, fix);
    }
    // The umask may have taken bits away; the directory is meant to be exactly private.
    if (chmod(it->c_str(), 0700) != 0) {
      return Status::Error(
          fmt::format("cannot make private: {} ({})", std::strerror(errno), it->string()), where,
          fix);
    }
  }
  return {};
}
