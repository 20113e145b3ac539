// What every simulated SDK shares and the hub steers: its callback thread, random stream,
// scripted answers, counters, injected failures, pending loads and the ads it has on screen.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sdk/sdk_hub.h"
#include "platform/sdk/sdk_thread.h"

enum class AutoClose { Yes, No };

// The mutable part of one simulated ad object (an AdMob interstitial or banner, an Audience
// Network ad...), shared with the SDK thread that answers its loads.
struct AdObjectState {
  std::mutex mutex;
  uint64_t load = 0;   // the pending load, 0 when none
  uint64_t token = 0;  // tells a load's answer from that of a load superseded since
  uint64_t show = 0;
  bool loaded = false;
  bool dead = false;  // destroyed or disposed: it loads and shows nothing more
};

class SdkChannel {
 public:
  // What an SDK adds to the generic handling of Raise, and how it forgets its state at Stop.
  struct Hooks {
    // Deliver with nothing pending; unset means that is an error.
    std::function<Status(AdFormat)> deliverUnrequested;
    std::function<Status(AdFormat)> expire;
    std::function<void()> reset;
    // Forgets what survives a stop (scripts, logs); called by SdkHub::Reset.
    std::function<void()> clearRecords;
  };

  SdkChannel(std::string name, std::set<std::string, std::less<>> callNames);
  static SdkChannel& For(AdNetwork network);
  static SdkChannel& Social();
  static const SdkSettings& Settings();

  void SetHooks(Hooks hooks);
  const std::string& Name() const { return name; }

  // Every public SDK call starts here: it is logged, it fails when the SDKs are stopped, and it
  // throws std::runtime_error when a failure was injected for it.
  void Enter(std::string_view call, std::string_view detail = {});

  double Now() const { return thread.Now(); }
  // Raised on the SDK thread at Now(), i.e. at the next step of the engine clock.
  void Post(std::function<void()> event);
  uint64_t PostAt(double due, std::function<void()> event);
  void Cancel(uint64_t id);

  // Counts a request, draws latency and fill, and later calls answer(fill) on the SDK thread.
  uint64_t BeginLoad(AdFormat format, std::function<void(bool fill)> answer);
  // Called with state->mutex held, on an object that is not dead: drops the object's pending
  // load and starts a new one. Its answer, on the SDK thread, records the fill in the state and
  // then calls raise(fill), which raises the object's loaded or failed event, unless the
  // object died or a newer load superseded this one meanwhile.
  void LoadObject(AdFormat format, const std::shared_ptr<AdObjectState>& state,
                  std::function<void(bool fill)> raise);
  void CancelLoad(uint64_t load);
  // Called with state.mutex held: the object's pending load and showing end without callbacks,
  // and it loads and shows nothing more.
  void DropObject(AdObjectState& state);
  // Counts a show. The ad stays on screen until an event ends it (react receives it on the SDK
  // thread) or the SDK calls EndShow. With AutoClose::Yes it finishes by itself. A banner sits
  // at `position`.
  uint64_t BeginShow(AdFormat format, std::function<void(AdEvent)> react, AutoClose autoClose,
                     admob::AdPosition position = admob::AdPosition::Bottom);
  void EndShow(uint64_t show);
  void RunNow(std::function<void()> event) { thread.RunNow(std::move(event)); }

  // --- hub side ---
  void Start(uint64_t seed, uint64_t index, double startTime);
  void Stop();
  void ClearRecords();
  void Open(double time) { thread.Open(time); }
  void WaitIdle() { thread.WaitIdle(); }
  bool Running() const { return thread.Running(); }
  void Script(AdFormat format, AdAnswer answer);
  Status Raise(AdNetwork network, AdFormat format, AdEvent event);
  Status FailNext(std::string_view call);
  uint64_t Requests(AdFormat format) const;
  uint64_t Shown(AdFormat format) const;
  void AppendOnScreen(AdNetwork network, std::vector<OnScreenAd>& out) const;

 private:
  struct PendingLoad {
    AdFormat format = AdFormat::Interstitial;
    bool fill = false;
    uint64_t eventId = 0;
    std::function<void(bool)> answer;
  };
  struct Showing {
    AdFormat format = AdFormat::Interstitial;
    double closeDue = 0;
    uint64_t autoEventId = 0;
    std::function<void(AdEvent)> react;
    admob::AdPosition position = admob::AdPosition::Bottom;
  };

  double Uniform();
  void AnswerLoad(uint64_t load);
  void EndShowWith(uint64_t show, AdEvent event);

  const std::string name;
  const std::set<std::string, std::less<>> callNames;
  SdkThread thread;
  Hooks hooks;
  mutable std::mutex mutex;
  std::mt19937_64 random;
  std::array<AdAnswer, 3> scripts = {AdAnswer::Random, AdAnswer::Random, AdAnswer::Random};
  std::array<uint64_t, 3> requests = {};
  std::array<uint64_t, 3> shown = {};
  std::multiset<std::string, std::less<>> failNext;
  std::map<uint64_t, PendingLoad> pendingLoads;
  std::map<uint64_t, Showing> showings;
  // The callbacks of the ad of each format shown last, kept after it left the screen: a late or
  // repeated event (as real SDKs send) comes from that ad.
  std::array<std::function<void(AdEvent)>, 3> lastShown;
  uint64_t nextId = 1;
};

// The shared pointer an ad object's callbacks keep it alive by; `sdk` names the SDK in the error
// thrown for an object that was not made with std::make_shared.
template <class Ad>
std::shared_ptr<Ad> SharedSelf(Ad* ad, std::string_view sdk) {
  auto self = ad->weak_from_this().lock();
  if (!self)
    throw std::logic_error(std::string(sdk) + " ad objects must be created with std::make_shared");
  return self;
}

// The hub's record of every SDK call (bounded).
void RecordSdkCall(SdkCall call);
