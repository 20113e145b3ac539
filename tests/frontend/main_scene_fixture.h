// Test fixture for the front-end flow: a real launch on a fresh data dir, run on fake time until
// the main scene shows its menu, with helpers to press buttons, run frames and reach the screens.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "core/game_constants.h"
#include "core/game_manager.h"
#include "frontend/main_menu_ui_handler.h"
#include "frontend/menu_handler.h"
#include "platform/app/application.h"
#include "platform/app/engine.h"
#include "platform/app/runtime.h"
#include "platform/prefs/prefs.h"
#include "platform/scene/world.h"
#include "platform/time/time.h"
#include "platform/ui/button.h"
#include "tests/support/frames.h"
#include "tests/support/scratch_dir.h"

class MainSceneFixture : public ::testing::Test {
 protected:
  static constexpr double kFrame = testsupport::kFrame;

  void SetUp() override { dataDir = scratch_ / "data"; }

  void TearDown() override { Runtime::Quit(QuitKind::Clean); }

  // Launches as a player does on a data dir whose store holds `storedInts` (consent given
  // unless they say otherwise), and waits for the main scene's first frame.
  void Launch(Json storedInts = Json::object()) {
    if (!storedInts.contains("consetGDPR")) storedInts["consetGDPR"] = 1;
    std::filesystem::create_directories(dataDir);
    std::ofstream(dataDir / "prefs.json") << Json{{"ints", storedInts}}.dump();
    Application::identifier = "com.nb.nightcamp";
    LaunchOptions options;
    options.dataDir = dataDir;
    options.seed = 1;
    options.sdkSettings.autoCloseSeconds = 0;
    ASSERT_EQ(Runtime::Launch(options), Status());
    for (int i = 0; i < 600 && SceneManager::GetActiveSceneIndex() != 1; ++i) Frames(1);
    ASSERT_EQ(SceneManager::GetActiveSceneIndex(), 1);
    Frames(1);
  }

  // Launches and waits until the loading overlay is gone from the first menu display.
  void LaunchToMenu(Json storedInts = Json::object()) {
    Launch(std::move(storedInts));
    WaitForOverlay();
  }

  void WaitForOverlay() {
    for (int i = 0; i < 600 && GameObject::Find("Loading-Screen"); ++i) Frames(1);
    ASSERT_EQ(GameObject::Find("Loading-Screen"), nullptr);
  }

  static void Frames(int count) { testsupport::Frames(count); }
  static void RunFor(double seconds) { testsupport::RunFor(seconds); }
  // Was the name of RunFor. Deleted rather than gone: `Seconds(1)` in a test would otherwise
  // build the routine wait of that name and throw it away, running no frame at all.
  static void Seconds(double) = delete;

  static GameObject* Object(std::string_view path) {
    GameObject* object = GameObject::Find(path);
    EXPECT_NE(object, nullptr) << "no object " << path;
    return object;
  }
  static bool Active(std::string_view path) {
    GameObject* object = Object(path);
    return object && object->activeInHierarchy();
  }
  // Presses the button as the player does; a refused click fails the test.
  static void Click(std::string_view path) {
    GameObject* object = Object(path);
    ASSERT_NE(object, nullptr);
    Button* button = object->GetComponent<Button>();
    ASSERT_NE(button, nullptr) << path << " is no button";
    EXPECT_EQ(button->Click(), Status()) << "click on " << path << " refused";
  }
  static GameState State() { return GameManager::gameManager->CurrentState; }

  const testsupport::ScratchDir scratch_{"frontend-test"};
  std::filesystem::path dataDir;
};
