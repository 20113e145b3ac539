/*
 * Keeps a table of named placements that load themselves and reports their progress to registered
 * listeners. Initialize starts a load per configured placement; Answer marks it ready or schedules
 * a retry, Show uses up the ready flag, and Finish starts the next load. One mutex guards the
 * table, the listener list and the settings given to Initialize. Listeners are called from a copy
 * of the list with that mutex released, so they may call back into the SDK.
 */
#include "platform/sdk/lumen.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <vector>

#include "platform/sdk/sdk_channel.h"

namespace lumen {
namespace {

// The ids load and retry are 0 when no load or retry is pending; Finish and DeliverUnrequested
// depend on that.
struct Placement {
  AdFormat format = AdFormat::Interstitial;
  bool ready = false;
  uint64_t load = 0;
  uint64_t retry = 0;
};

std::mutex mutex;
bool initialized = false;
std::string gameId;
bool testMode = false;
std::vector<ILumenListener*> listeners;
std::map<std::string, Placement> placements;

SdkChannel& Channel() {
  return SdkChannel::For(AdNetwork::Lumen);
}

// Returns a copy so that callers can walk it without the lock while listeners are added or
// removed.
std::vector<ILumenListener*> Listeners() {
  std::lock_guard lock(mutex);
  return listeners;
}

void Answer(const std::string& placementId, bool fill);

// Called with `mutex` held.
void StartLoad(const std::string& placementId, Placement& placement) {
  // Answer locks the mutex itself, so it waits until the new load id is stored and cannot have its
  // reset to 0 overwritten.
  placement.load = Channel().BeginLoad(placement.format,
                                       [placementId](bool fill) { Answer(placementId, fill); });
}

void Answer(const std::string& placementId, bool fill) {
  {
    std::lock_guard lock(mutex);
    auto found = placements.find(placementId);
    // Reset may have emptied the table since the load began.
    if (found == placements.end()) return;
    Placement& placement = found->second;
    placement.load = 0;
    placement.ready = fill;
    if (!fill) {
      // With lumenRetrySeconds at 10, a miss answered at time 42 is tried again at 52. The closure
      // looks the placement up again by name instead of keeping a reference that Reset could leave
      // dangling.
      placement.retry = Channel().PostAt(Channel().Now() + SdkChannel::Settings().lumenRetrySeconds,
                                         [placementId] {
                                           std::lock_guard lock(mutex);
                                           auto again = placements.find(placementId);
                                           if (again == placements.end()) return;
                                           again->second.retry = 0;
                                           StartLoad(placementId, again->second);
                                         });
    }
  }
  for (ILumenListener* listener : Listeners()) {
    if (fill) {
      listener->OnLumenAdsReady(placementId);
    } else {
      listener->OnLumenAdsDidError("No fill for placement " + placementId);
    }
  }
}

void Finish(const std::string& placementId, AdEvent event) {
  if (event == AdEvent::Click) return;  // the listener has no click callback
  // Only Finish counts as watched to the end; an early close is reported as Skipped too.
  const ShowResult result = event == AdEvent::Finish ? ShowResult::Finished : ShowResult::Skipped;
  for (ILumenListener* listener : Listeners()) listener->OnLumenAdsDidFinish(placementId, result);
  std::lock_guard lock(mutex);
  auto found = placements.find(placementId);
  // A late or repeated event can arrive after the reload has begun or filled. It is still reported
  // to the listeners, but the check keeps it from starting a second load.
  if (found != placements.end() && !found->second.ready && found->second.load == 0) {
    StartLoad(placementId, found->second);
  }
}

// Fills a placement with no load behind it; the channel calls this when asked to deliver a format
// that has no pending load, for instance between a miss and its retry. The first placement of that
// format in name order is chosen.
Status DeliverUnrequested(AdFormat format) {
  std::string placementId;
  {
    std::lock_guard lock(mutex);
    if (!initialized)
      return Status::Error("lumen is not initialized", {}, "wait until the game initializes it");
    auto found = std::find_if(placements.begin(), placements.end(), [format](const auto& entry) {
      return entry.second.format == format;
    });
    if (found == placements.end()) {
      return Status::Error(std::string("lumen has no ") + std::string(NameOf(format)) +
                           " placement");
    }
    if (found->second.ready)
      return Status::Error("lumen placement \"" + found->first + "\" is already ready", {},
                           "show it before delivering another");
    // Left in place, the retry would start a load for a placement that is already ready.
    Channel().Cancel(found->second.retry);
    found->second.retry = 0;
    found->second.ready = true;
    placementId = found->first;
  }
  // Runs after the block above has released the mutex, which Listeners takes again.
  Channel().RunNow([placementId] {
    for (ILumenListener* listener : Listeners()) listener->OnLumenAdsReady(placementId);
  });
  return {};
}

// Called by the channel's Stop once its thread has ended. The listeners are not owned, so their
// pointers are simply forgotten.
void Reset() {
  std::lock_guard lock(mutex);
  initialized = false;
  gameId.clear();
  testMode = false;
  listeners.clear();
  placements.clear();
}

// The initialiser matters for its side effect: it registers the hooks during static
// initialisation, so the channel lookup must already work then.
const bool hooked = [] {
  SdkChannel::Hooks hooks;
  hooks.deliverUnrequested = DeliverUnrequested;
  hooks.reset = Reset;
  Channel().SetHooks(std::move(hooks));
  return true;
}();

}  // namespace

void Lumen::Initialize(const std::string& newGameId, bool newTestMode) {
  Channel().Enter("Initialize", newGameId);
  std::lock_guard lock(mutex);
  if (initialized) return;
  initialized = true;
  gameId = newGameId;
  testMode = newTestMode;
  for (const auto& [placementId, format] : SdkChannel::Settings().lumenPlacements) {
    // The entry is in the table before its load starts, and map references stay valid as further
    // placements are inserted.
    StartLoad(placementId, placements[placementId] = Placement{format});
  }
}

void Lumen::AddListener(ILumenListener* listener) {
  Channel().Enter("AddListener");
  std::lock_guard lock(mutex);
  // Null is ignored, and a listener added twice is kept once, so it hears each event a single
  // time.
  if (listener && std::find(listeners.begin(), listeners.end(), listener) == listeners.end()) {
    listeners.push_back(listener);
  }
}

void Lumen::RemoveListener(ILumenListener* listener) {
  Channel().Enter("RemoveListener");
  std::lock_guard lock(mutex);
  std::erase(listeners, listener);
}

bool Lumen::IsInitialized() {
  std::lock_guard lock(mutex);
  return initialized;
}

bool Lumen::IsReady(const std::string& placementId) {
  Channel().Enter("IsReady", placementId);
  std::lock_guard lock(mutex);
  auto found = placements.find(placementId);
  return found != placements.end() && found->second.ready;
}

void Lumen::Show(const std::string& placementId) {
  Channel().Enter("Show", placementId);
  std::lock_guard lock(mutex);
  auto found = placements.find(placementId);
  if (found == placements.end() || !found->second.ready) {
    // The failure is posted, because Listeners needs the mutex held here and the callbacks belong
    // on the channel's thread.
    Channel().Post([placementId] {
      for (ILumenListener* listener : Listeners()) {
        listener->OnLumenAdsDidError("Placement " + placementId + " is not ready");
        listener->OnLumenAdsDidFinish(placementId, ShowResult::Failed);
      }
    });
    return;
  }
  // Cleared before the ad goes up, so a second Show during this one reports failure unless another
  // ad has been delivered meanwhile.
  found->second.ready = false;
  Channel().BeginShow(
      found->second.format, [placementId](AdEvent event) { Finish(placementId, event); },
      AutoClose::Yes);
  Channel().Post([placementId] {
    for (ILumenListener* listener : Listeners()) listener->OnLumenAdsDidStart(placementId);
  });
}

std::string Lumen::GameId() {
  std::lock_guard lock(mutex);
  return gameId;
}

bool Lumen::TestMode() {
  std::lock_guard lock(mutex);
  return testMode;
}

}  // namespace lumen
