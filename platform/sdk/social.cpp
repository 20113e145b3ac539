/*
 * Keeps the simulated SDK's state in file-wide variables under one mutex, and serves both the
 * game's FB calls and the hub's scripting calls from it. Init schedules Answer, which records the
 * outcome and calls the game back. Callbacks are copied under the lock and called after it is
 * released: the mutex is not recursive, and a callback that calls FB::IsInitialized would
 * otherwise block on it.
 */
#include "platform/sdk/social.h"

#include <mutex>
#include <vector>

#include "platform/log/log.h"
#include "platform/sdk/sdk_channel.h"

namespace social {
namespace {

std::mutex mutex;
bool initialized = false;
uint64_t pendingInit = 0;  // the scheduled answer of an Init not answered yet
InitDelegate onInit;
HideUnityDelegate onHideUnity;
// These survive a stop: the script like the ad scripts, the logs for the runner's windows.
std::optional<SocialAnswer> script;
std::vector<SocialAppEvent> events;
int activations = 0;

SdkChannel& Channel() {
  return SdkChannel::Social();
}

void Answer(bool ok) {
  InitDelegate callback;
  {
    std::lock_guard lock(mutex);
    pendingInit = 0;
    // A refused Init also undoes an earlier successful one.
    initialized = ok;
    callback = onInit;
  }
  if (callback) callback();
}

Status RaiseHide(bool isGameShown) {
  HideUnityDelegate callback;
  {
    std::lock_guard lock(mutex);
    if (!Channel().Running())
      return Status::Error("the SDKs are not running", {}, "start the game first");
    if (!onHideUnity)
      return Status::Error("the social SDK has no hide-game callback (Init was not called)", {},
                           "wait until the game initializes it");
    callback = onHideUnity;
  }
  Channel().RunNow([callback, isGameShown] { callback(isGameShown); });
  return {};
}

void Reset() {
  std::lock_guard lock(mutex);
  initialized = false;
  pendingInit = 0;
  onInit = nullptr;
  onHideUnity = nullptr;
}

void ClearRecords() {
  std::lock_guard lock(mutex);
  script.reset();
  events.clear();
  activations = 0;
}

// Initialising this constant registers the hooks during static initialisation, so no start-up code
// has to call it.
const bool hooked = [] {
  SdkChannel::Hooks hooks;
  hooks.reset = Reset;
  hooks.clearRecords = ClearRecords;
  Channel().SetHooks(std::move(hooks));
  return true;
}();

}  // namespace

bool FB::IsInitialized() {
  Channel().Enter("IsInitialized");
  std::lock_guard lock(mutex);
  return initialized;
}

void FB::Init(InitDelegate newOnInit, HideUnityDelegate newOnHideUnity, const std::string&) {
  Channel().Enter("Init");
  std::lock_guard lock(mutex);
  onInit = std::move(newOnInit);
  // A null callback leaves an earlier one in place, whereas onInit is replaced even by null.
  if (newOnHideUnity) onHideUnity = std::move(newOnHideUnity);
  // A repeated Init replaces the answer still pending, so the game is not called back for both.
  Channel().Cancel(pendingInit);
  const bool ok = script.value_or(SocialAnswer::Ok) == SocialAnswer::Ok;
  pendingInit =
      Channel().PostAt(Channel().Now() + SdkChannel::Settings().initLatency, [ok] { Answer(ok); });
}

void FB::ActivateApp() {
  Channel().Enter("ActivateApp");
  std::lock_guard lock(mutex);
  if (!initialized) {
    Debug::LogWarning("social SDK: ActivateApp called before the SDK was initialised");
    return;
  }
  ++activations;
}

// Unlike ActivateApp, this records the event whether or not Init has succeeded.
void FB::LogAppEvent(const std::string& logEvent, std::optional<float> valueToSum,
                     const std::map<std::string, std::string>& parameters) {
  Channel().Enter("LogAppEvent", logEvent);
  std::lock_guard lock(mutex);
  events.push_back({logEvent, valueToSum, parameters});
}

int FB::ActivationCount() {
  std::lock_guard lock(mutex);
  return activations;
}

}  // namespace social

// The script stays in force for later Init calls until ClearRecords. An Init still waiting does
// not sit out its latency: its event is cancelled and Answer runs at once with the new outcome,
// after the lock is released because Answer takes it too.
void SdkHub::ScriptSocialInit(SocialAnswer answer) {
  bool answerNow = false;
  {
    std::lock_guard lock(social::mutex);
    social::script = answer;
    if (social::pendingInit != 0) {
      social::Channel().Cancel(social::pendingInit);
      social::pendingInit = 0;
      answerNow = true;
    }
  }
  if (answerNow) {
    social::Channel().RunNow([answer] { social::Answer(answer == SocialAnswer::Ok); });
  }
}

Status SdkHub::SocialHide() {
  return social::RaiseHide(false);
}

Status SdkHub::SocialShow() {
  return social::RaiseHide(true);
}

std::vector<SocialAppEvent> SdkHub::SocialEvents() {
  std::lock_guard lock(social::mutex);
  return social::events;
}
