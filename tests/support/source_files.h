// The checkout's own game files, which the test programs use as the installed game uses its
// share/nightcamp: named explicitly, never looked up from the environment.
#pragma once

#include <filesystem>

namespace testsupport {

inline std::filesystem::path SourceLevelFolder() {
  return std::filesystem::path(NIGHTCAMP_SOURCE_DIR) / "content" / "levels";
}

inline std::filesystem::path SourceConfigFile() {
  return std::filesystem::path(NIGHTCAMP_SOURCE_DIR) / "config" / "game.json";
}

}  // namespace testsupport
