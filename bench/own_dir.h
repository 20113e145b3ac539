// A data folder for one benchmark process: the name carries the pid, so benchmarks run at the
// same time from different checkouts do not play on (or delete) each other's saves.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>
#include <string_view>

inline std::filesystem::path OwnTempDir(std::string_view label) {
  return std::filesystem::temp_directory_path() /
         (std::string(label) + "-" + std::to_string(getpid()));
}
