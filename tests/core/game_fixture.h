// Test helpers for the game core and the front-end widgets: a fixture that starts each test
// from an empty world, an empty preference store and the launch values of every game static,
// plus builders for the managers the widgets call.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "ads/ads_manager.h"
#include "core/game_constants.h"
#include "core/game_manager.h"
#include "core/sound_manager.h"
#include "platform/app/engine.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/log/log.h"
#include "platform/object/game_object.h"
#include "platform/packages/native_popup.h"
#include "platform/packages/packages.h"
#include "platform/prefs/prefs.h"
#include "platform/random/random.h"
#include "platform/scene/world.h"
#include "platform/time/time.h"
#include "tests/support/fields.h"
#include "tests/support/frames.h"

namespace gametest {

// The value of every registered plain static (GameConstants and the rest) before the first
// test runs, so each test starts with the values a fresh launch has.
class LaunchStatics : public ::testing::Environment {
 public:
  void SetUp() override { values = Capture(); }

  static void Restore() {
    for (const auto& [name, info] : ClassRegistry::All())
      for (const auto& s : info->statics)
        if (!s.reference && values.contains(name) && values[name].contains(s.name)) {
          EXPECT_EQ(s.set(values[name][s.name]), Status()) << name << "." << s.name;
        }
  }

 private:
  static Json Capture() {
    Json captured = Json::object();
    for (const auto& [name, info] : ClassRegistry::All())
      for (const auto& s : info->statics)
        if (!s.reference) captured[name][s.name] = s.get();
    return captured;
  }
  static inline Json values;
};

inline ::testing::Environment* const launchStatics =
    ::testing::AddGlobalTestEnvironment(new LaunchStatics);

inline void RestoreLaunchStatics() {
  LaunchStatics::Restore();
}

class GameTest : public ::testing::Test {
 protected:
  static constexpr double kFrame = testsupport::kFrame;

  void SetUp() override {
    InitPackages();
    Engine::ResetWorld();
    PlayerPrefs::DeleteAll();
    NativePopup::Clear();
    RestoreLaunchStatics();
    Random::InitState(7);
    logStart = Log::NextSequence();
  }
  void TearDown() override {
    Engine::ResetWorld();
    PlayerPrefs::DeleteAll();
    NativePopup::Clear();
    RestoreLaunchStatics();
  }

  static void Frames(int count, double delta = kFrame) { testsupport::Frames(count, delta); }
  static void RunFor(double seconds, double delta = kFrame) { testsupport::RunFor(seconds, delta); }

  std::vector<std::string> LogLines() const {
    std::vector<std::string> lines;
    for (const LogLine& line : Log::Since(logStart)) lines.push_back(line.text);
    return lines;
  }
  int CountLogLinesContaining(std::string_view text) const {
    int count = 0;
    for (const auto& line : LogLines())
      if (line.find(text) != std::string::npos) ++count;
    return count;
  }
  void MarkLog() { logStart = Log::NextSequence(); }
  // Waterfall walks of `placement` in the ad trace ("" counts every trace line).
  int CountWalks(std::string_view placement) const {
    int count = 0;
    for (const auto& line : LogLines())
      if (line.rfind(AdsManager::kTracePrefix, 0) == 0 &&
          (placement.empty() || line.find(" " + std::string(placement) + ":") != std::string::npos))
        ++count;
    return count;
  }

  static GameManager* MakeGameManager(std::string name = "Game Manager") {
    return GameObject::Create(std::move(name))->AddComponent<GameManager>();
  }

  // A sound manager with its four sources on child objects, as the main scene holds it.
  static SoundManager* MakeSoundManager() {
    BuildScope build;
    GameObject* object = GameObject::Create("Sound Manager");
    auto* sound = object->AddComponent<SoundManager>();
    auto source = [object](const char* name, bool loop) {
      auto* s = GameObject::Create(name, object)->AddComponent<AudioSource>();
      s->playOnAwake = false;
      s->loop = loop;
      return s;
    };
    sound->ButtonAudioSource = source("Button", false);
    sound->LevelCompleteAudioSource = source("Level Complete", false);
    sound->LevelFailAudioSource = source("Level Fail", false);
    sound->GameMusicAudioSource = source("Music", true);
    return sound;
  }

  // An ad manager whose every placement slot names no network, with the waterfall trace on:
  // each placement call then logs exactly one trace line for <placement> and touches
  // no ad network.
  static AdsManager* MakeSilentAdsManager() {
    BuildScope build;
    auto* ads = GameObject::Create("Ads Manager")->AddComponent<AdsManager>();
    for (AdsDisplayProperties* placement :
         {&ads->LevelOver, &ads->LevelPause, &ads->BackToMenu, &ads->OtherAreas}) {
      placement->FirstPriority = placement->SecondPriority = placement->ThirdPriority =
          placement->FourthPriority = placement->FifthPriority =
              AdsDisplayProperties::AdPriority::Tappx;
    }
    AdsManager::trace = true;
    return ads;
  }

  uint64_t logStart = 0;
};

using testsupport::ReadField;

}  // namespace gametest
