/*
 * Answers AdColony calls from a simulated channel. Configure stores the zones, and each request or
 * test hook ends in Answer, which records a delivered ad and raises its event. The ad then either
 * expires or goes through ShowAd to Finish, and both paths remove its record. One mutex guards the
 * shared state and is released before any event is raised, because handlers may call back into
 * Ads.
 */
#include "platform/sdk/adcolony.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <stdexcept>

#include "platform/sdk/sdk_channel.h"

namespace adcolony {

SdkEvent<const std::vector<Zone>&> Ads::OnConfigurationCompleted;
SdkEvent<const InterstitialAdPtr&> Ads::OnRequestInterstitial;
SdkEvent<const std::string&> Ads::OnRequestInterstitialFailedWithZone;
SdkEvent<const InterstitialAdPtr&> Ads::OnOpened;
SdkEvent<const InterstitialAdPtr&> Ads::OnClosed;
SdkEvent<const InterstitialAdPtr&> Ads::OnExpiring;
SdkEvent<const InterstitialAdPtr&> Ads::OnClicked;
SdkEvent<const std::string&, bool, const std::string&, int> Ads::OnRewardGranted;

// The SDK's side of the ads it delivered; friend of InterstitialAd to mark them expired.
struct AdsSimulator {
  struct Delivered {
    InterstitialAdPtr ad;
    // Delivery order, counted from 1.
    uint64_t number = 0;
    // The channel's handle for the pending expiry; stays 0 when ads are set not to expire.
    uint64_t expiry = 0;
    // A shown ad keeps its entry until Finish removes it, so lookups have to test this flag as
    // well.
    bool shown = false;
  };

  static SdkChannel& Channel() { return SdkChannel::For(AdNetwork::AdColony); }

  static inline std::mutex mutex;
  static inline bool configured = false;
  static inline std::string appId;
  static inline AppOptions options;
  static inline std::vector<std::string> zoneIds;
  static inline std::map<std::string, Delivered> delivered;  // by ad id
  // Reset leaves this running, so an expiry job left over from before a reset can't match the id
  // of a newer ad.
  static inline uint64_t deliveredCount = 0;

  // The first configured zone serves interstitials, later ones rewarded videos. Under `mutex`.
  static std::optional<AdFormat> FormatOf(const std::string& zoneId) {
    // The first match decides: with zones a, b, a, both entries for a count as interstitial.
    auto found = std::find(zoneIds.begin(), zoneIds.end(), zoneId);
    if (found == zoneIds.end()) return std::nullopt;
    return found == zoneIds.begin() ? AdFormat::Interstitial : AdFormat::Rewarded;
  }

  static void Answer(const std::string& zoneId, bool fill) {
    if (!fill) {
      Ads::OnRequestInterstitialFailedWithZone.Invoke(zoneId);
      return;
    }
    InterstitialAdPtr ad;
    {
      std::lock_guard lock(mutex);
      const uint64_t number = ++deliveredCount;
      ad = std::make_shared<InterstitialAd>("adcolony-ad-" + std::to_string(number), zoneId);
      Delivered entry{ad, number};
      const double expiry = SdkChannel::Settings().adColonyExpirySeconds;
      if (expiry > 0) {
        // Scheduled while the mutex is held: even a job that ran at once would wait in Expire
        // until the entry below is stored. It captures the id, not the ad, and looks the entry up
        // again.
        entry.expiry = Channel().PostAt(Channel().Now() + expiry, [id = ad->Id] { Expire(id); });
      }
      delivered.emplace(ad->Id, std::move(entry));
    }
    Ads::OnRequestInterstitial.Invoke(ad);
  }

  static void Expire(const std::string& id) {
    InterstitialAdPtr ad;
    {
      std::lock_guard lock(mutex);
      auto found = delivered.find(id);
      // The ad may have been shown or closed since the job was scheduled; then there is nothing to
      // expire.
      if (found == delivered.end() || found->second.shown) return;
      ad = found->second.ad;
      ad->expired = true;
      delivered.erase(found);
    }
    Ads::OnExpiring.Invoke(ad);
  }

  static Status ExpireNewest(AdFormat format) {
    std::string id;
    {
      std::lock_guard lock(mutex);
      const Delivered* newest = nullptr;
      for (const auto& [adId, entry] : delivered) {
        if (entry.shown || FormatOf(entry.ad->ZoneId) != format) continue;
        // Compares numbers because the map is sorted by id text, where "adcolony-ad-10" comes
        // before "adcolony-ad-9".
        if (!newest || entry.number > newest->number) newest = &entry;
      }
      if (!newest) {
        return Status::Error(
            fmt::format("no delivered adcolony {} ad is waiting to expire", NameOf(format)), {},
            "deliver one first");
      }
      id = newest->ad->Id;
      // Drops the timed expiry, since Expire is run directly below. That happens outside this
      // lock, as Expire takes the mutex itself.
      Channel().Cancel(newest->expiry);
    }
    Channel().RunNow([id] { Expire(id); });
    return {};
  }

  static Status DeliverUnrequested(AdFormat format) {
    std::string zoneId;
    {
      std::lock_guard lock(mutex);
      if (!configured)
        return Status::Error("adcolony is not configured", {}, "wait until the game configures it");
      // Rewarded ads use the second zone, so with a single zone configured the size check gives 1
      // <= 1 and returns the error.
      const size_t index = format == AdFormat::Interstitial ? 0 : 1;
      if (zoneIds.size() <= index) {
        return Status::Error(fmt::format("adcolony has no {} zone configured", NameOf(format)));
      }
      zoneId = zoneIds[index];
    }
    Channel().RunNow([zoneId] { Answer(zoneId, true); });
    return {};
  }

  static void Finish(const InterstitialAdPtr& ad, bool rewarded, AdEvent event) {
    // A click doesn't end the show: the entry stays and a later event closes the ad.
    if (event == AdEvent::Click) {
      Ads::OnClicked.Invoke(ad);
      return;
    }
    {
      std::lock_guard lock(mutex);
      delivered.erase(ad->Id);
    }
    // A skipped rewarded ad still raises the grant event, but with success false. The grant comes
    // before OnClosed.
    if (rewarded && (event == AdEvent::Finish || event == AdEvent::Skip)) {
      const SdkSettings& settings = SdkChannel::Settings();
      Ads::OnRewardGranted.Invoke(ad->ZoneId, event == AdEvent::Finish, settings.rewardName,
                                  settings.rewardAmount);
    }
    Ads::OnClosed.Invoke(ad);
  }

  static void Reset() {
    {
      std::lock_guard lock(mutex);
      configured = false;
      appId.clear();
      options = {};
      zoneIds.clear();
      delivered.clear();
    }
    Ads::OnConfigurationCompleted.Clear();
    Ads::OnRequestInterstitial.Clear();
    Ads::OnRequestInterstitialFailedWithZone.Clear();
    Ads::OnOpened.Clear();
    Ads::OnClosed.Clear();
    Ads::OnExpiring.Clear();
    Ads::OnClicked.Clear();
    Ads::OnRewardGranted.Clear();
  }
};

namespace {
// Registers the hooks during static initialisation, without any call from the game.
const bool hooked = [] {
  SdkChannel::Hooks hooks;
  hooks.deliverUnrequested = AdsSimulator::DeliverUnrequested;
  hooks.expire = AdsSimulator::ExpireNewest;
  hooks.reset = AdsSimulator::Reset;
  AdsSimulator::Channel().SetHooks(std::move(hooks));
  return true;
}();
}  // namespace

void Ads::Configure(const std::string& newAppId, const AppOptions& newOptions,
                    const std::vector<std::string>& newZoneIds) {
  using S = AdsSimulator;
  S::Channel().Enter("Configure", newAppId);
  std::vector<Zone> zones;
  {
    std::lock_guard lock(S::mutex);
    S::configured = true;
    S::appId = newAppId;
    S::options = newOptions;
    S::zoneIds = newZoneIds;
    for (const auto& zoneId : S::zoneIds) {
      zones.push_back({zoneId, S::FormatOf(zoneId) == AdFormat::Rewarded});
    }
  }
  // The event carries its own copy of the zone list, so a second Configure before the latency has
  // passed doesn't alter what the first one reports.
  S::Channel().PostAt(S::Channel().Now() + SdkChannel::Settings().initLatency,
                      [zones] { OnConfigurationCompleted.Invoke(zones); });
}

void Ads::RequestInterstitialAd(const std::string& zoneId, const AdOptions* adOptions) {
  using S = AdsSimulator;
  std::string detail = zoneId;
  if (adOptions) {
    detail += std::string(" pre-popup ") + (adOptions->ShowPrePopup ? "on" : "off") +
              " post-popup " + (adOptions->ShowPostPopup ? "on" : "off");
  }
  S::Channel().Enter("RequestInterstitialAd", detail);
  std::lock_guard lock(S::mutex);
  const std::optional<AdFormat> format = S::FormatOf(zoneId);
  // Settled at request time: configuring the zone while the load is pending doesn't turn this
  // answer into a fill. An unknown zone still goes through the load, as an interstitial, and then
  // fails.
  const bool known = S::configured && format.has_value();
  S::Channel().BeginLoad(format.value_or(AdFormat::Interstitial),
                         [zoneId, known](bool fill) { S::Answer(zoneId, known && fill); });
}

void Ads::ShowAd(const InterstitialAdPtr& ad) {
  using S = AdsSimulator;
  S::Channel().Enter("ShowAd", ad ? ad->ZoneId : "");
  if (!ad) throw std::invalid_argument("adcolony: ShowAd needs an ad");
  std::lock_guard lock(S::mutex);
  auto found = S::delivered.find(ad->Id);
  if (found == S::delivered.end() || found->second.shown) return;
  // Set under the lock before the show begins, so a second ShowAd or an expiry job already on its
  // way finds the ad used and returns.
  found->second.shown = true;
  S::Channel().Cancel(found->second.expiry);
  // Looked up in the current zones: if a later Configure dropped this ad's zone, it shows as an
  // interstitial and grants nothing.
  const bool rewarded = S::FormatOf(ad->ZoneId) == AdFormat::Rewarded;
  S::Channel().BeginShow(
      rewarded ? AdFormat::Rewarded : AdFormat::Interstitial,
      [ad, rewarded](AdEvent event) { S::Finish(ad, rewarded, event); }, AutoClose::Yes);
  S::Channel().Post([ad] { OnOpened.Invoke(ad); });
}

std::string Ads::AppId() {
  std::lock_guard lock(AdsSimulator::mutex);
  return AdsSimulator::appId;
}

AppOptions Ads::Options() {
  std::lock_guard lock(AdsSimulator::mutex);
  return AdsSimulator::options;
}

std::vector<std::string> Ads::ZoneIds() {
  std::lock_guard lock(AdsSimulator::mutex);
  return AdsSimulator::zoneIds;
}

}  // namespace adcolony
