// Test fixture for the ad manager: a fresh world, SDKs on fake engine time with scripted
// answers, and helpers to create a manager on an object, run frames and read the log.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ads/ads_manager.h"
#include "platform/app/application.h"
#include "platform/app/engine.h"
#include "platform/log/log.h"
#include "platform/object/game_object.h"
#include "platform/packages/native_popup.h"
#include "platform/prefs/prefs.h"
#include "platform/reflect/class_info.h"
#include "platform/scene/world.h"
#include "platform/sdk/analytics.h"
#include "platform/sdk/sdk_hub.h"
#include "platform/time/time.h"
#include "tests/support/frames.h"

// An interstitial placement's five slots, first to fifth, each a network's priority number.
inline AdsDisplayProperties Slots(std::array<int, 5> values) {
  using P = AdsDisplayProperties::AdPriority;
  return {P(values[0]), P(values[1]), P(values[2]), P(values[3]), P(values[4])};
}

class AdsFixture : public ::testing::Test {
 protected:
  static constexpr double kFrame = testsupport::kFrame;
  // Every load answers this long after its request.
  static constexpr double kLatency = 0.1;
  static constexpr std::array<AdNetwork, 4> kNetworks = {AdNetwork::Admob, AdNetwork::Lumen,
                                                         AdNetwork::Facebook, AdNetwork::AdColony};

  void SetUp() override {
    static const bool clockHooked = [] {
      Engine::AddHook(FramePhase::FrameStart, [] {
        if (SdkHub::Running()) SdkHub::AdvanceTo(Time::unscaledTime);
      });
      return true;
    }();
    (void)clockHooked;
    Engine::ResetWorld();
    SdkHub::Reset();
    SdkSettings settings;
    settings.minLatency = settings.maxLatency = kLatency;
    settings.initLatency = kLatency;
    settings.autoCloseSeconds = 0;  // ads close only when a test says so
    SdkHub::Start(7, settings);
    NativePopup::Clear();
    Application::Reset();
    Application::identifier = "com.tavrick.nightcamp";
    Application::productName = "Night Camp";
    Application::version = "1.0";
    Application::internetReachability = NetworkReachability::ReachableViaLocalAreaNetwork;
    PlayerPrefs::DeleteAll();
    Analytics::Reset();
    AdsManager::OnRewardedAdShown.Clear();
    AdsManager::trace = false;
    Mark();
  }

  void TearDown() override {
    Engine::ResetWorld();
    SdkHub::Reset();
    NativePopup::Clear();
    AdsManager::OnRewardedAdShown.Clear();
    AdsManager::trace = false;
  }

  // Creates a manager on a new object named "AdsManager"; `configure` sets editor values
  // before the manager wakes, as a scene would.
  AdsManager* CreateManager(const std::function<void(AdsManager&)>& configure = {}) {
    AdsManager* manager = nullptr;
    {
      BuildScope scope;
      manager = GameObject::Create("AdsManager")->AddComponent<AdsManager>();
      if (configure) configure(*manager);
    }
    return manager;
  }

  // A manager that has run its start-up sequence, with consent already given.
  AdsManager* StartedManager(const std::function<void(AdsManager&)>& configure = {}) {
    PlayerPrefs::SetInt("consetGDPR", 1);
    AdsManager* manager = CreateManager(configure);
    Frames(1);
    return manager;
  }

  // Starts a manager whose networks hold an ad of `format` as `holds` says (in AdNetwork order);
  // every other format never fills, so AdColony's shared ad can only come from `format`'s zone.
  AdsManager* StartHolding(AdFormat format, const std::array<bool, 4>& holds,
                           const std::function<void(AdsManager&)>& configure) {
    ScriptAll(AdAnswer::NoFill);
    for (AdNetwork network : kNetworks)
      Script(network, format, holds[int(network)] ? AdAnswer::Fill : AdAnswer::NoFill);
    AdsManager* manager = StartedManager(configure);
    Settle();
    Mark();
    return manager;
  }

  std::vector<std::string> SlotLines() const { return LinesContaining("QX AD Stuff : "); }

  // What one waterfall walk of `format` leaves: the log line of the slot that showed (none when
  // `shownSlot` is 0), one show by `shownBy` alone, `requests` loads of each network (in
  // AdNetwork order), and no load of the other format.
  void ExpectWalk(AdFormat format, int shownSlot, std::optional<AdNetwork> shownBy,
                  const std::array<uint64_t, 4>& requests) const {
    const bool rewarded = format == AdFormat::Rewarded;
    const char* ordinals[] = {"", "1st", "2nd", "3rd", "4th", "5th"};
    std::vector<std::string> slotLines;
    if (shownSlot != 0)
      slotLines.push_back(std::string("QX AD Stuff : ") + ordinals[shownSlot] +
                          (rewarded ? " Rewarded" : "") + " Priority Ad on Element was sucessfull");
    EXPECT_EQ(SlotLines(), slotLines);
    const AdFormat other = rewarded ? AdFormat::Interstitial : AdFormat::Rewarded;
    for (AdNetwork network : kNetworks) {
      EXPECT_EQ(Shown(network, format), shownBy == network ? 1u : 0u) << NameOf(network);
      EXPECT_EQ(Requests(network, format), requests[int(network)]) << NameOf(network);
      EXPECT_EQ(Requests(network, other), 0u) << NameOf(network);
    }
  }

  static void Frames(int count) { testsupport::Frames(count); }

  // Long enough for every load issued so far to answer, and its callback to be handled.
  static void Settle() {
    testsupport::RunFor(kLatency);
    Frames(3);
  }

  void Script(AdNetwork network, AdFormat format, AdAnswer answer) {
    ASSERT_EQ(SdkHub::Script(network, format, answer), Status());
  }
  void ScriptAll(AdAnswer answer) {
    for (AdNetwork network : kNetworks)
      for (AdFormat format : {AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::Banner})
        if (SdkHub::Supports(network, format)) Script(network, format, answer);
  }
  // Raises an SDK event and lets the manager handle it on the next frame.
  void Raise(AdNetwork network, AdFormat format, AdEvent event) {
    ASSERT_EQ(SdkHub::Raise(network, format, event), Status());
    Frames(1);
  }

  // Counters since the last Mark.
  void Mark() {
    logMark = Log::NextSequence();
    for (int n = 0; n < 4; ++n)
      for (int f = 0; f < 3; ++f) {
        requestsMark[n][f] = SdkHub::Requests(AdNetwork(n), AdFormat(f));
        shownMark[n][f] = SdkHub::Shown(AdNetwork(n), AdFormat(f));
      }
    callsMark = SdkHub::Calls().size();
  }
  uint64_t Requests(AdNetwork network, AdFormat format) const {
    return SdkHub::Requests(network, format) - requestsMark[int(network)][int(format)];
  }
  uint64_t Shown(AdNetwork network, AdFormat format) const {
    return SdkHub::Shown(network, format) - shownMark[int(network)][int(format)];
  }
  uint64_t TotalRequests() const {
    uint64_t total = 0;
    for (int n = 0; n < 4; ++n)
      for (int f = 0; f < 3; ++f) total += Requests(AdNetwork(n), AdFormat(f));
    return total;
  }
  uint64_t TotalShown() const {
    uint64_t total = 0;
    for (int n = 0; n < 4; ++n)
      for (int f = 0; f < 3; ++f) total += Shown(AdNetwork(n), AdFormat(f));
    return total;
  }
  // SDK calls since the last Mark, as "sdk.Call detail".
  std::vector<SdkCall> CallsSinceMark() const {
    auto calls = SdkHub::Calls();
    return {calls.begin() + std::min(callsMark, calls.size()), calls.end()};
  }
  std::vector<std::string> CallsNamed(std::string_view sdk, std::string_view call) const {
    std::vector<std::string> details;
    for (const auto& c : CallsSinceMark())
      if (c.sdk == sdk && c.call == call) details.push_back(c.detail);
    return details;
  }

  std::vector<LogLine> Lines() const { return Log::Since(logMark); }
  int CountLines(std::string_view text) const {
    int count = 0;
    for (const auto& line : Lines())
      if (line.text == text) ++count;
    return count;
  }
  bool Logged(std::string_view text) const { return CountLines(text) > 0; }
  std::vector<std::string> LinesContaining(std::string_view part) const {
    std::vector<std::string> found;
    for (const auto& line : Lines())
      if (line.text.find(part) != std::string::npos) found.push_back(line.text);
    return found;
  }
  LogLevel LevelOf(std::string_view text) const {
    for (const auto& line : Lines())
      if (line.text == text) return line.level;
    ADD_FAILURE() << "no log line \"" << text << "\"";
    return LogLevel::Info;
  }

  // Reads a field of the manager through its field table, as the scenario runner does.
  static Json Field(AdsManager* manager, std::string_view name) {
    const FieldInfo* field = ClassOf<AdsManager>().FindField(name);
    EXPECT_NE(field, nullptr) << "AdsManager has no field " << name;
    return field ? field->get(manager) : Json();
  }

  // Counts rewards raised through the static event while the test runs.
  int* CountRewards() {
    AdsManager::OnRewardedAdShown.Subscribe([this] { ++rewards; });
    return &rewards;
  }

  int rewards = 0;
  uint64_t logMark = 0;
  uint64_t requestsMark[4][3] = {};
  uint64_t shownMark[4][3] = {};
  size_t callsMark = 0;
};
