// Driving the real game to a screen for a benchmark: launched headless on a fresh data dir and
// walked there the way a player gets there, through button clicks.
#pragma once

#include <filesystem>
#include <functional>
#include <iostream>
#include <string>

#include "app/game_files.h"
#include "content/levels_table.h"
#include "platform/app/engine.h"
#include "platform/app/runtime.h"
#include "platform/packages/native_popup.h"
#include "platform/scene/world.h"
#include "platform/ui/button.h"

namespace realgame {

constexpr double kFrame = 1.0 / 60;

inline bool RunUntil(const std::function<bool()>& done, double seconds) {
  for (int i = 0; i < seconds / kFrame; ++i) {
    if (done()) return true;
    Engine::Frame(kFrame);
  }
  return done();
}

inline bool Click(const char* path) {
  GameObject* object = GameObject::Find(path);
  Button* button = object ? object->GetComponent<Button>() : nullptr;
  if (!button) {
    std::cerr << "cannot click " << path << ": no such button\n";
    return false;
  }
  if (Status clicked = button->Click(); !clicked) {
    std::cerr << "cannot click " << path << ": " << clicked.Message() << "\n";
    return false;
  }
  Engine::Frame(kFrame);
  return true;
}

inline bool Active(const char* path) {
  GameObject* object = GameObject::Find(path);
  return object && object->activeInHierarchy();
}

// The level files, from share/nightcamp beside the benchmark's folder as the game finds them.
inline bool LoadLevels() {
  Result<std::filesystem::path> levels = FindDefaultLevelFolder();
  if (!levels) {
    std::cerr << levels.GetStatus().Message() << "\n";
    return false;
  }
  if (Status loaded = LoadLevelDesigns(*levels); !loaded) {
    std::cerr << loaded.Message() << "\n";
    return false;
  }
  return true;
}

// The main menu, consent given and the loading overlay gone.
inline bool EnterMainMenu(const std::filesystem::path& dataDir) {
  if (!LoadLevels()) return false;
  std::filesystem::remove_all(dataDir);
  LaunchOptions options;
  options.dataDir = dataDir;
  options.seed = 1;
  if (Status launched = Runtime::Launch(options); !launched) {
    std::cerr << launched.Message() << "\n";
    return false;
  }
  return RunUntil([] { return SceneManager::GetActiveSceneIndex() == 1; }, 30) &&
         NativePopup::Press("Ok") &&
         RunUntil([] { return !GameObject::Find("Loading-Screen"); }, 4) && Click("OKBtn");
}

// The first level of a new game after its opening cut-scene.
inline bool EnterFirstLevel(const std::filesystem::path& dataDir) {
  return EnterMainMenu(dataDir) && Click("PlayBtn") && Click("Mode Selection/Levels/Level1") &&
         Click("GameSelection/NewGameBtn") &&
         RunUntil([] { return Active("Gameplay Canvas/HUD/PauseBtn"); }, 50) &&
         RunUntil([] { return !Active("Gameplay Canvas/FadeImage"); }, 30);
}

}  // namespace realgame
