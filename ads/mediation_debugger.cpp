#include "ads/mediation_debugger.h"

#include <fmt/format.h>

#include "ads/ads_manager.h"
#include "platform/input/input.h"
#include "platform/log/log.h"

namespace {

constexpr const char* kNetworkTitles[] = {"AdMob", "Lumen", "Audience Network (facebook)",
                                          "AdColony"};

std::string Counts(const AdapterStatus& adapter) {
  std::string text = fmt::format("requests {}, fills {}, no fills {}, shows {}", adapter.requests,
                                 adapter.fills, adapter.noFills, adapter.shows);
  if (!adapter.lastError.empty())
    text += fmt::format("; last error \"{}\" at {}", adapter.lastError,
                        FormatTime(adapter.lastErrorAt));
  return text;
}

std::string Waterfall(const std::vector<std::string>& slots) {
  std::string text;
  for (const auto& slot : slots) text += (text.empty() ? "" : " > ") + slot;
  return text;
}

template <class Priority>
std::vector<std::string> SlotNames(std::initializer_list<Priority> slots) {
  std::vector<std::string> names;
  for (Priority slot : slots) {
    std::string_view name = EnumName(slot);
    names.push_back(name == "?" ? std::to_string(static_cast<int>(slot)) : std::string(name));
  }
  return names;
}

}  // namespace

void MediationDebugger::Attach(AdsManager& manager) {
  Ref<AdsManager> owner(&manager);
  DebugPanels::Set(kPanel, [owner]() -> DebugPanelModel {
    if (AdsManager* live = owner.get()) return Build(*live);
    return {kPanel, {}};
  });
  DebugPanels::SetOpen(kPanel, openAtStart);
}

void MediationDebugger::Detach() {
  DebugPanels::Remove(kPanel);
}

void MediationDebugger::Update() {
  if (!Input::GetKeyDown(KeyCode::F9)) return;
  DebugPanels::Toggle(kPanel);
  Debug::Log(DebugPanels::IsOpen(kPanel) ? "Mediation debugger opened"
                                         : "Mediation debugger closed");
}

DebugPanelModel MediationDebugger::Build(AdsManager& manager) {
  DebugPanelModel model{"Mediation debugger (F9)", {}};
  const AdsStatus& status = manager.Status();
  Ref<AdsManager> owner(&manager);
  // Every button acts on the live manager, if there still is one when it is pressed.
  auto act = [owner](auto work) {
    return [owner, work] {
      if (AdsManager* live = owner.get()) work(*live);
    };
  };

  for (AdNetwork network : AdsStatus::kNetworks) {
    DebugSection section{kNetworkTitles[static_cast<int>(network)], {}};
    for (AdFormat format : AdsStatus::kFormats) {
      if (!SdkHub::Supports(network, format)) continue;
      const AdapterStatus& adapter = status.Of(network, format);
      DebugRow row{fmt::format("{}: {} | {}", NameOf(format), adapter.Describe(), Counts(adapter)),
                   {}};
      // Lumen loads its placements by itself: there is nothing to ask it.
      row.buttons.push_back({"Load", network == AdNetwork::Lumen
                                         ? std::function<void()>()
                                         : act([network, format](AdsManager& m) {
                                             m.LoadAdapter(network, format);
                                           })});
      row.buttons.push_back(
          {"Show", act([network, format](AdsManager& m) { m.ShowAdapter(network, format); })});
      for (const auto& script :
           {std::pair{"Fill", AdAnswer::Fill}, std::pair{"No fill", AdAnswer::NoFill},
            std::pair{"Random", AdAnswer::Random}}) {
        const AdAnswer answer = script.second;
        row.buttons.push_back({script.first, [network, format, answer] {
                                 if (Status scripted = SdkHub::Script(network, format, answer);
                                     !scripted)
                                   Debug::LogWarning("Mediation debugger: " + scripted.Message());
                               }});
      }
      section.rows.push_back(std::move(row));
    }
    model.sections.push_back(std::move(section));
  }

  DebugSection placements{"Placements", {}};
  struct Placement {
    const char* name;
    std::vector<std::string> waterfall;
    void (AdsManager::*run)();
  };
  auto interstitial = [](const AdsDisplayProperties& p) {
    return SlotNames(
        {p.FirstPriority, p.SecondPriority, p.ThirdPriority, p.FourthPriority, p.FifthPriority});
  };
  const RewardedAds& r = manager.rewardedAds;
  const Placement list[] = {
      {"LevelOver", interstitial(manager.LevelOver), &AdsManager::ShowGameOverAd},
      {"LevelPause", interstitial(manager.LevelPause), &AdsManager::ShowLevelPauseAd},
      {"BackToMenu", interstitial(manager.BackToMenu), &AdsManager::ShowBackToMenuAd},
      {"OtherAreas", interstitial(manager.OtherAreas), &AdsManager::ShowOtherAreasAd},
      {"Rewarded",
       SlotNames(
           {r.FirstPriority, r.SecondPriority, r.ThirdPriority, r.ForuthPriority, r.FifthPriority}),
       &AdsManager::ShowRewardedAd},
  };
  for (const Placement& placement : list) {
    std::string text = fmt::format("{}: {}", placement.name, Waterfall(placement.waterfall));
    auto walk = status.lastWalks.find(placement.name);
    if (walk == status.lastWalks.end()) {
      text += " | never walked";
    } else {
      text += fmt::format(" | last walk at {} (frame {}):", FormatTime(walk->second.time),
                          walk->second.frame);
      for (const auto& answer : walk->second.answers) text += " [" + answer + "]";
      text += " -> " + walk->second.result;
    }
    auto run = placement.run;
    placements.rows.push_back({text, {{"Walk", act([run](AdsManager& m) { (m.*run)(); })}}});
  }
  model.sections.push_back(std::move(placements));

  const BannerStatus& banner = status.banner;
  DebugSection bannerSection{"Banner", {}};
  bannerSection.rows.push_back(
      {fmt::format("view {}, last load {}, {}; last decision: {}",
                   banner.viewExists ? "exists" : "none",
                   banner.hasLoaded ? "succeeded" : "did not succeed",
                   banner.onScreen ? "on screen" : "not on screen",
                   banner.lastDecision.empty()
                       ? std::string("none yet")
                       : banner.lastDecision + " at " + FormatTime(banner.lastDecisionAt)),
       {{"Show", act([](AdsManager& m) { m.ShowAdmobBannerAd(); })},
        {"Destroy", act([](AdsManager& m) { m.DestoryAdmobBannerAd(); })}}});
  model.sections.push_back(std::move(bannerSection));
  return model;
}
