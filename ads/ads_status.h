// What the ad manager knows of each network's adapters, of each placement's last waterfall walk
// and of the banner: the trace's answers and the mediation debugger's view. Main loop only.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/sdk/sdk_hub.h"

// Whether a new request abandons the one pending (one ad object per adapter) or runs beside it
// (AdColony answers every request of a zone).
enum class Supersedes { Yes, No };

struct AdapterStatus {
  enum class Phase { Idle, Loading, Loaded };
  // How the last load of this adapter ended.
  enum class End { None, Filled, NoFill, Abandoned, Expired };

  Phase phase = Phase::Idle;
  double phaseSince = 0;
  End lastEnd = End::None;
  double lastEndAt = 0;
  bool showing = false;
  double showingSince = 0;
  std::string lastError;
  double lastErrorAt = 0;
  uint64_t requests = 0;
  uint64_t fills = 0;
  uint64_t noFills = 0;
  uint64_t shows = 0;

  void Requested(double now, Supersedes supersedes = Supersedes::Yes);
  void Filled(double now);
  void NoFill(double now, std::string error);
  void Abandoned(double now);
  void Expired(double now);
  // Taken for a show: the adapter holds nothing until its next load.
  void Shown(double now);

  // "idle", "loading since 1.20 s", "loaded", each with "; showing since ..." while on screen.
  std::string Describe() const;
  // Why a show found nothing: "pending since 1.20 s", "no fill at 3.00 s", "abandoned at ...",
  // "expired at ...", "never requested".
  std::string NotLoadedReason() const;

 private:
  // A load ended: the adapter moves to `next` and remembers how and when.
  void Ended(double now, Phase next, End end);
};

struct BannerStatus {
  bool viewExists = false;
  bool hasLoaded = false;  // AdmobBannerHasLoaded
  bool onScreen = false;
  std::string lastDecision;
  double lastDecisionAt = 0;
};

struct WalkRecord {
  std::string placement;
  double time = 0;
  uint64_t frame = 0;
  std::vector<std::string> waterfall;  // the network in each slot, by name
  std::vector<std::string> answers;    // "1 Admob: not loaded (pending since 1.20 s)" ...
  std::string result;
};

class AdsStatus {
 public:
  static constexpr std::array<AdNetwork, 4> kNetworks = {AdNetwork::Admob, AdNetwork::Lumen,
                                                         AdNetwork::Facebook, AdNetwork::AdColony};
  static constexpr std::array<AdFormat, 3> kFormats = {AdFormat::Interstitial, AdFormat::Rewarded,
                                                       AdFormat::Banner};

  AdapterStatus& Of(AdNetwork network, AdFormat format) { return adapters[Index(network, format)]; }
  const AdapterStatus& Of(AdNetwork network, AdFormat format) const {
    return adapters[Index(network, format)];
  }

  BannerStatus banner;
  // The last walk of each placement ("LevelOver", ..., "Rewarded").
  std::map<std::string, WalkRecord> lastWalks;

 private:
  static size_t Index(AdNetwork network, AdFormat format) {
    return static_cast<size_t>(network) * 3 + static_cast<size_t>(format);
  }
  std::array<AdapterStatus, 12> adapters;
};

// Seconds of engine time as the trace and the debugger write them: "12.34 s".
std::string FormatTime(double seconds);
