/*
 * Steers the simulated SDKs as a group: it holds the shared settings, clock and call log, and
 * forwards each request to the channel of the network it names. Start checks and stores the
 * settings before it starts the channels, AdvanceTo then lets their threads work up to a given
 * time, and Stop ends them. Script and Raise first refuse a format the network lacks, then leave
 * the work to that one channel. The call log has its own mutex, so calls can be recorded from
 * several threads at once.
 */
#include "platform/sdk/sdk_hub.h"

#include <fmt/format.h>

#include <array>
#include <atomic>
#include <deque>
#include <stdexcept>

#include "platform/sdk/sdk_channel.h"

namespace {
// Replaced only in Start, while the SDKs are not running. SdkChannel::Settings hands out a
// reference without a lock, so a change during a run would race with an SDK thread reading it.
SdkSettings settings;
std::atomic<double> hubNow = 0;
std::atomic<bool> running = false;

std::mutex callMutex;
std::deque<SdkCall> calls;
// The log keeps the newest calls: the 20001st pushes out the first.
constexpr size_t callCapacity = 20000;

// Sets the order of the ads in OnScreen and the networks ParseAdNetwork can find; a network left
// out would be missing from both.
constexpr std::array networks = {AdNetwork::Admob, AdNetwork::Lumen, AdNetwork::Facebook,
                                 AdNetwork::AdColony};

// The position in this list is the index Start passes along with the seed: admob gets 0, lumen 1,
// facebook 2, adcolony 3 and social 4. Reordering it gives the channels other indexes for the same
// seed.
std::array<SdkChannel*, 5> AllChannels() {
  return {&SdkChannel::For(AdNetwork::Admob), &SdkChannel::For(AdNetwork::Lumen),
          &SdkChannel::For(AdNetwork::Facebook), &SdkChannel::For(AdNetwork::AdColony),
          &SdkChannel::Social()};
}

void Check(const SdkSettings& s) {
  auto fail = [](const std::string& what) { throw std::invalid_argument("SDK settings: " + what); };
  if (s.minLatency < 0) fail(fmt::format("minLatency is {}, must be >= 0", s.minLatency));
  if (s.maxLatency < s.minLatency) {
    fail(fmt::format("maxLatency ({}) is below minLatency ({})", s.maxLatency, s.minLatency));
  }
  // Written as a negated range so that NaN, which fails both comparisons, is refused too.
  if (!(s.fillProbability >= 0 && s.fillProbability <= 1)) {
    fail(fmt::format("fillProbability is {}, must be within 0..1", s.fillProbability));
  }
  if (s.initLatency < 0) fail(fmt::format("initLatency is {}, must be >= 0", s.initLatency));
  if (s.lumenRetrySeconds <= 0) {
    fail(fmt::format("lumenRetrySeconds is {}, must be > 0", s.lumenRetrySeconds));
  }
  // Only admob has banners, so a banner placement here could never be scripted or raised through
  // the hub.
  for (const auto& [placement, format] : s.lumenPlacements) {
    if (format == AdFormat::Banner)
      fail("lumen placement \"" + placement + "\" cannot be a banner");
  }
}
}  // namespace

// The first call builds all four channels, whichever network it asks for, and they last until the
// program exits, so the references stay valid across Stop and Start. The sets name the calls each
// SDK knows; FailNext refuses others, so a new SDK call needs its name here. A value outside the
// enum falls through to admob.
SdkChannel& SdkChannel::For(AdNetwork network) {
  static SdkChannel admob("admob", {"Initialize", "LoadAd", "IsLoaded", "Show", "Hide", "Destroy"});
  static SdkChannel lumen("lumen",
                          {"Initialize", "AddListener", "RemoveListener", "IsReady", "Show"});
  static SdkChannel facebook("facebook", {"Register", "LoadAd", "IsValid", "Show", "Dispose"});
  static SdkChannel adcolony("adcolony", {"Configure", "RequestInterstitialAd", "ShowAd"});
  switch (network) {
    case AdNetwork::Admob:
      return admob;
    case AdNetwork::Lumen:
      return lumen;
    case AdNetwork::Facebook:
      return facebook;
    case AdNetwork::AdColony:
      return adcolony;
  }
  return admob;
}

SdkChannel& SdkChannel::Social() {
  static SdkChannel social("social", {"IsInitialized", "Init", "ActivateApp", "LogAppEvent"});
  return social;
}

const SdkSettings& SdkChannel::Settings() {
  return settings;
}

void RecordSdkCall(SdkCall call) {
  std::lock_guard lock(callMutex);
  calls.push_back(std::move(call));
  while (calls.size() > callCapacity) calls.pop_front();
}

// The settings are checked before they are stored, so refused ones leave the previous settings in
// place. They are stored before the channels start, so a new SDK thread finds them complete.
void SdkHub::Start(uint64_t seed, SdkSettings newSettings, double startTime) {
  if (running) throw std::logic_error("SdkHub::Start: the SDKs are already running");
  Check(newSettings);
  settings = std::move(newSettings);
  hubNow = startTime;
  uint64_t index = 0;
  for (SdkChannel* channel : AllChannels()) channel->Start(seed, index++, startTime);
  running = true;
}

void SdkHub::AdvanceTo(double unscaledTime) {
  if (!running) return;
  // The clock never runs backwards: after 10.0, a step to 9.5 leaves it at 10.0, and
  // SdkThread::Open ignores the earlier time in the same way.
  if (unscaledTime > hubNow) hubNow = unscaledTime;
  // Every channel is opened before any is waited for, so the SDK threads work side by side.
  // Waiting inside the first loop would run them one after another.
  for (SdkChannel* channel : AllChannels()) channel->Open(unscaledTime);
  for (SdkChannel* channel : AllChannels()) channel->WaitIdle();
}

void SdkHub::Stop() {
  for (SdkChannel* channel : AllChannels()) channel->Stop();
  running = false;
}

void SdkHub::Reset() {
  // Stopping comes first because it joins the SDK threads: no callback can then add records while
  // they are being cleared.
  Stop();
  for (SdkChannel* channel : AllChannels()) channel->ClearRecords();
  std::lock_guard lock(callMutex);
  calls.clear();
}

bool SdkHub::Running() {
  return running;
}

double SdkHub::Now() {
  return hubNow;
}

bool SdkHub::Supports(AdNetwork network, AdFormat format) {
  return format != AdFormat::Banner || network == AdNetwork::Admob;
}

namespace {
// Returns success when the network has the format, so callers pass on only a failed Status. Lumen
// with Banner gives "lumen has no banner ads".
Status Unsupported(AdNetwork network, AdFormat format) {
  if (SdkHub::Supports(network, format)) return {};
  return Status::Error(fmt::format("{} has no {} ads", NameOf(network), NameOf(format)), {},
                       "only admob shows banners");
}
}  // namespace

Status SdkHub::Script(AdNetwork network, AdFormat format, AdAnswer answer) {
  if (Status unsupported = Unsupported(network, format); !unsupported) return unsupported;
  SdkChannel::For(network).Script(format, answer);
  return {};
}

Status SdkHub::Raise(AdNetwork network, AdFormat format, AdEvent event) {
  if (Status unsupported = Unsupported(network, format); !unsupported) return unsupported;
  return SdkChannel::For(network).Raise(network, format, event);
}

Status SdkHub::FailNext(AdNetwork network, std::string_view call) {
  return SdkChannel::For(network).FailNext(call);
}

Status SdkHub::FailNextSocial(std::string_view call) {
  return SdkChannel::Social().FailNext(call);
}

uint64_t SdkHub::Requests(AdNetwork network, AdFormat format) {
  return SdkChannel::For(network).Requests(format);
}

uint64_t SdkHub::Shown(AdNetwork network, AdFormat format) {
  return SdkChannel::For(network).Shown(format);
}

std::vector<OnScreenAd> SdkHub::OnScreen() {
  std::vector<OnScreenAd> ads;
  OnScreen(ads);
  return ads;
}

// Clears the vector but keeps its capacity, so a caller that passes the same one on every frame
// rarely allocates. The ads come grouped by network, admob first; the social channel has none and
// is not asked.
void SdkHub::OnScreen(std::vector<OnScreenAd>& ads) {
  ads.clear();
  for (AdNetwork network : networks) SdkChannel::For(network).AppendOnScreen(network, ads);
}

// Returns a copy, oldest call first, so the caller can read it without the lock while new calls
// are recorded.
std::vector<SdkCall> SdkHub::Calls() {
  std::lock_guard lock(callMutex);
  return {calls.begin(), calls.end()};
}

std::string_view NameOf(AdNetwork network) {
  switch (network) {
    case AdNetwork::Admob:
      return "admob";
    case AdNetwork::Lumen:
      return "lumen";
    case AdNetwork::Facebook:
      return "facebook";
    case AdNetwork::AdColony:
      return "adcolony";
  }
  return "?";
}

std::string_view NameOf(AdFormat format) {
  switch (format) {
    case AdFormat::Interstitial:
      return "interstitial";
    case AdFormat::Rewarded:
      return "rewarded";
    case AdFormat::Banner:
      return "banner";
  }
  return "?";
}

std::string_view NameOf(AdEvent event) {
  switch (event) {
    case AdEvent::Deliver:
      return "deliver";
    case AdEvent::Close:
      return "close";
    case AdEvent::Finish:
      return "finish";
    case AdEvent::Skip:
      return "skip";
    case AdEvent::Expire:
      return "expire";
    case AdEvent::Click:
      return "click";
    case AdEvent::ActivityDestroyed:
      return "destroyed";
  }
  return "?";
}

// Compares with NameOf, so each spelling is kept in one place and parsing stays its inverse. The
// match is exact and case-sensitive: "admob" is found, "AdMob" gives nullopt.
std::optional<AdNetwork> ParseAdNetwork(std::string_view name) {
  for (AdNetwork network : networks) {
    if (NameOf(network) == name) return network;
  }
  return std::nullopt;
}

std::optional<AdFormat> ParseAdFormat(std::string_view name) {
  for (AdFormat format : {AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::Banner}) {
    if (NameOf(format) == name) return format;
  }
  return std::nullopt;
}

// AdAnswer has no NameOf, so its spellings are kept here alone.
std::optional<AdAnswer> ParseAdAnswer(std::string_view name) {
  if (name == "fill") return AdAnswer::Fill;
  if (name == "nofill") return AdAnswer::NoFill;
  if (name == "random") return AdAnswer::Random;
  return std::nullopt;
}

std::optional<AdEvent> ParseAdEvent(std::string_view name) {
  // A new event must be added to this list as well as to NameOf, or its name will not parse.
  for (AdEvent event : {AdEvent::Deliver, AdEvent::Close, AdEvent::Finish, AdEvent::Skip,
                        AdEvent::Expire, AdEvent::Click, AdEvent::ActivityDestroyed}) {
    if (NameOf(event) == name) return event;
  }
  return std::nullopt;
}
