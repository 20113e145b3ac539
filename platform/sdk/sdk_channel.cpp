/*
 * Simulates one ad network: it records calls, answers loads after a random delay, tracks the ads
 * on screen and raises their events on its own thread. BeginLoad and BeginShow file a callback
 * under a fresh id; a timer, a cancellation or Raise later removes that entry under the mutex, and
 * whoever removes it decides whether the callback runs. Callbacks run with the mutex released,
 * since they often start the next load or show. Start seeds the random answers before the thread
 * runs, and Stop ends the thread before dropping what is left.
 */
#include "platform/sdk/sdk_channel.h"

#include <fmt/format.h>

#include <limits>
#include <stdexcept>

namespace {
// The value indexes per-format arrays, and lastShown has three slots, so a format's value must
// stay below 3.
size_t IndexOf(AdFormat format) {
  return static_cast<size_t>(format);
}
}  // namespace

// Inside the initialisers name means the parameter: it is copied into the member first and moved
// into the thread last. This relies on the member name being declared before thread.
SdkChannel::SdkChannel(std::string name, std::set<std::string, std::less<>> callNames)
    : name(name), callNames(std::move(callNames)), thread(std::move(name)) {}

// Hooks are stored and read without the mutex, so set them before other threads use the channel.
void SdkChannel::SetHooks(Hooks newHooks) {
  hooks = std::move(newHooks);
}

void SdkChannel::Enter(std::string_view call, std::string_view detail) {
  // Recorded before the checks, so a call that throws still appears in the record.
  RecordSdkCall({name, std::string(call), std::string(detail)});
  if (!thread.Running()) {
    throw std::logic_error(
        fmt::format("{}: {} called while the SDKs are stopped (SdkHub::Start first)", name, call));
  }
  std::lock_guard lock(mutex);
  auto injected = failNext.find(call);
  if (injected != failNext.end()) {
    // Disarmed before throwing, so the next call of that name goes through.
    failNext.erase(injected);
    throw std::runtime_error(fmt::format("{}: {} failed", name, call));
  }
}

void SdkChannel::Post(std::function<void()> event) {
  thread.Schedule(thread.Now(), std::move(event));
}

uint64_t SdkChannel::PostAt(double due, std::function<void()> event) {
  return thread.Schedule(due, std::move(event));
}

void SdkChannel::Cancel(uint64_t id) {
  thread.Cancel(id);
}

// Keeps the top 53 bits of a 64-bit draw, as many as a double holds exactly, and scales them into
// the range from 0 up to but not including 1. A draw of 2^63 becomes 2^52 and then 0.5. The
// generator is shared, so the caller must hold the mutex.
double SdkChannel::Uniform() {
  return static_cast<double>(random() >> 11) * 0x1.0p-53;
}

uint64_t SdkChannel::BeginLoad(AdFormat format, std::function<void(bool fill)> answer) {
  const SdkSettings& settings = Settings();
  std::lock_guard lock(mutex);
  ++requests[IndexOf(format)];
  // Both draws happen whatever the script says, so scripting one format does not shift the
  // random answers of the others.
  const double latency =
      settings.minLatency + Uniform() * (settings.maxLatency - settings.minLatency);
  // The draw is below 1, so a probability of 1 always fills and 0 never does.
  const bool lucky = Uniform() < settings.fillProbability;
  const AdAnswer script = scripts[IndexOf(format)];
  const bool fill = script == AdAnswer::Random ? lucky : script == AdAnswer::Fill;
  const uint64_t load = nextId++;
  // The mutex is held until the load is filed below, so even with no latency AnswerLoad cannot
  // look for it too early. With latencies from 1 to 3, a draw of 0.25 gives 1.5.
  const uint64_t eventId =
      thread.Schedule(thread.Now() + latency, [this, load] { AnswerLoad(load); });
  pendingLoads.emplace(load, PendingLoad{format, fill, eventId, std::move(answer)});
  return load;
}

// The caller must hold the state's mutex. Cancelling is not enough to abandon the old load,
// because AnswerLoad may already have taken its entry and be waiting for that mutex. The token
// settles it: if the old answer carries 4 and the state has moved on to 5, the answer is dropped.
void SdkChannel::LoadObject(AdFormat format, const std::shared_ptr<AdObjectState>& state,
                            std::function<void(bool fill)> raise) {
  CancelLoad(state->load);
  const uint64_t token = ++state->token;
  state->load = BeginLoad(format, [state, token, raise = std::move(raise)](bool fill) {
    {
      std::lock_guard lock(state->mutex);
      if (state->dead || state->token != token) return;
      state->load = 0;
      state->loaded = fill;
    }
    // Raised with the state unlocked, so a handler can load or show the same ad.
    raise(fill);
  });
}

// The caller must hold the state's mutex. Ids that are no longer filed are ignored by CancelLoad
// and EndShow, so neither needs a check here.
void SdkChannel::DropObject(AdObjectState& state) {
  state.dead = true;
  state.loaded = false;
  CancelLoad(state.load);
  EndShow(state.show);
  state.load = 0;
  state.show = 0;
}

void SdkChannel::AnswerLoad(uint64_t load) {
  PendingLoad pending;
  {
    std::lock_guard lock(mutex);
    auto found = pendingLoads.find(load);
    // The load was cancelled, or Raise delivered it first.
    if (found == pendingLoads.end()) return;
    pending = std::move(found->second);
    pendingLoads.erase(found);
  }
  pending.answer(pending.fill);
}

void SdkChannel::CancelLoad(uint64_t load) {
  // Declared outside the lock so that the callback, and any ad it keeps alive, is destroyed after
  // the mutex is released.
  PendingLoad dropped;
  {
    std::lock_guard lock(mutex);
    auto found = pendingLoads.find(load);
    if (found == pendingLoads.end()) return;
    dropped = std::move(found->second);
    pendingLoads.erase(found);
  }
  thread.Cancel(dropped.eventId);
}

uint64_t SdkChannel::BeginShow(AdFormat format, std::function<void(AdEvent)> react,
                               AutoClose autoClose, admob::AdPosition position) {
  const SdkSettings& settings = Settings();
  std::lock_guard lock(mutex);
  ++shown[IndexOf(format)];
  const uint64_t show = nextId++;
  // A copy that outlives the showing, so Raise can still send a late event to the ad shown last.
  // It also keeps whatever the callback captured alive until the next show of this format or Stop.
  lastShown[IndexOf(format)] = react;
  // An infinite due time and an event id of 0 mean that nothing closes the ad by itself. At time
  // 12 with autoCloseSeconds at 5, the lines below change the due time to 17.
  Showing showing{format, std::numeric_limits<double>::infinity(), 0, std::move(react), position};
  if (autoClose == AutoClose::Yes && settings.autoCloseSeconds > 0) {
    showing.closeDue = thread.Now() + settings.autoCloseSeconds;
    showing.autoEventId =
        thread.Schedule(showing.closeDue, [this, show] { EndShowWith(show, AdEvent::Finish); });
  }
  showings.emplace(show, std::move(showing));
  return show;
}

void SdkChannel::EndShowWith(uint64_t show, AdEvent event) {
  std::function<void(AdEvent)> react;
  {
    std::lock_guard lock(mutex);
    auto found = showings.find(show);
    // Already ended by Raise or EndShow, so the event is not raised twice.
    if (found == showings.end()) return;
    react = std::move(found->second.react);
    showings.erase(found);
  }
  react(event);
}

// Takes the ad off screen without telling it, unlike EndShowWith.
void SdkChannel::EndShow(uint64_t show) {
  uint64_t autoEventId = 0;
  std::function<void(AdEvent)> dropped;
  {
    std::lock_guard lock(mutex);
    auto found = showings.find(show);
    if (found == showings.end()) return;
    autoEventId = found->second.autoEventId;
    dropped = std::move(found->second.react);
    showings.erase(found);
  }
  if (autoEventId != 0) thread.Cancel(autoEventId);
}

void SdkChannel::Start(uint64_t seed, uint64_t index, double startTime) {
  {
    std::lock_guard lock(mutex);
    // seed_seq uses 32 bits of each value, so the seed goes in as two halves: 0x100000002 with
    // index 3 gives 2, 1, 3. The index gives channels sharing a seed different draws, and the same
    // pair repeats the same ones.
    std::seed_seq sequence{static_cast<uint32_t>(seed), static_cast<uint32_t>(seed >> 32),
                           static_cast<uint32_t>(index)};
    random.seed(sequence);
  }
  thread.Start(startTime);
}

void SdkChannel::Stop() {
  // The thread ends first, so no timer fires while the tables are emptied. The callbacks are
  // swapped out under the lock but destroyed on return, after the reset hook, with the mutex free.
  thread.Stop();
  std::map<uint64_t, PendingLoad> droppedLoads;
  std::map<uint64_t, Showing> droppedShowings;
  std::array<std::function<void(AdEvent)>, 3> droppedLast;
  {
    std::lock_guard lock(mutex);
    droppedLoads.swap(pendingLoads);
    droppedShowings.swap(showings);
    droppedLast.swap(lastShown);
  }
  if (hooks.reset) hooks.reset();
}

// Scripts, counts and armed failures survive Stop and are cleared only here; pending loads and ads
// on screen are left alone.
void SdkChannel::ClearRecords() {
  {
    std::lock_guard lock(mutex);
    scripts.fill(AdAnswer::Random);
    requests.fill(0);
    shown.fill(0);
    failNext.clear();
  }
  if (hooks.clearRecords) hooks.clearRecords();
}

void SdkChannel::Script(AdFormat format, AdAnswer answer) {
  std::lock_guard lock(mutex);
  // Read when a load begins, so loads already pending keep their answer. It applies to later loads
  // until changed or cleared.
  scripts[IndexOf(format)] = answer;
}

Status SdkChannel::Raise(AdNetwork network, AdFormat format, AdEvent event) {
  if (!thread.Running())
    return Status::Error("the SDKs are not running", {}, "start the game first");
  const std::string what = fmt::format("{} {}", NameOf(network), NameOf(format));
  switch (event) {
    case AdEvent::Deliver: {
      std::function<void(bool)> answer;
      {
        std::lock_guard lock(mutex);
        // Ids grow, so walking backwards finds the newest load first.
        for (auto it = pendingLoads.rbegin(); it != pendingLoads.rend(); ++it) {
          if (it->second.format != format) continue;
          answer = std::move(it->second.answer);
          thread.Cancel(it->second.eventId);
          // A reverse iterator's base is one element further on. With loads 3, 5 and 8 and the
          // iterator at 5, base gives 8, while the base of the next one gives 5.
          pendingLoads.erase(std::next(it).base());
          break;
        }
      }
      if (answer) {
        // Fills the load whatever was drawn or scripted for it. The callback is captured by
        // reference, so RunNow must finish it before returning.
        thread.RunNow([&answer] { answer(true); });
        return {};
      }
      if (hooks.deliverUnrequested) return hooks.deliverUnrequested(format);
      return Status::Error(fmt::format("no {} load is pending to deliver", what), {},
                           "wait until the game requests one");
    }
    case AdEvent::Expire:
      if (hooks.expire) return hooks.expire(format);
      return Status::Error(
          fmt::format("{} ads do not expire (only adcolony ones do)", NameOf(network)));
    case AdEvent::ActivityDestroyed:
      if (network != AdNetwork::Facebook) {
        return Status::Error(
            fmt::format("{} has no activity-destroyed event (only facebook has)", NameOf(network)));
      }
      break;
    case AdEvent::Close:
    case AdEvent::Finish:
    case AdEvent::Skip:
    case AdEvent::Click:
      break;
  }
  std::function<void(AdEvent)> react;
  {
    std::lock_guard lock(mutex);
    auto newest = showings.rend();
    for (auto it = showings.rbegin(); it != showings.rend(); ++it) {
      if (it->second.format == format) {
        newest = it;
        break;
      }
    }
    if (newest == showings.rend()) {
      // Nothing on screen: the event is a late or repeated one from the ad shown last.
      react = lastShown[IndexOf(format)];
      if (!react) return {};  // no ad of that format was ever shown to send it
    } else if (event == AdEvent::Click) {
      // Copied, because the ad stays on screen after a click and its automatic close still stands.
      react = newest->second.react;
    } else {
      react = std::move(newest->second.react);
      // Otherwise the timer would stay scheduled for a showing that is gone.
      if (newest->second.autoEventId != 0) thread.Cancel(newest->second.autoEventId);
      showings.erase(std::next(newest).base());
    }
  }
  thread.RunNow([&react, event] { react(event); });
  return {};
}

Status SdkChannel::FailNext(std::string_view call) {
  // Rejecting unknown names keeps a misspelt call from arming a failure that would never fire.
  if (!callNames.contains(call)) {
    std::string known;
    for (const auto& name : callNames) known += (known.empty() ? "" : ", ") + name;
    return Status::Error(fmt::format("{} has no call named \"{}\" (calls: {})", name, call, known));
  }
  std::lock_guard lock(mutex);
  failNext.emplace(call);
  return {};
}

uint64_t SdkChannel::Requests(AdFormat format) const {
  std::lock_guard lock(mutex);
  return requests[IndexOf(format)];
}

// Counts shows begun since ClearRecords, including ads that have since closed.
uint64_t SdkChannel::Shown(AdFormat format) const {
  std::lock_guard lock(mutex);
  return shown[IndexOf(format)];
}

// Adds to the end of the list, oldest ad first, without clearing it. An ad due to close at 17 has
// 3 seconds left at time 14; one with no automatic close has infinity.
void SdkChannel::AppendOnScreen(AdNetwork network, std::vector<OnScreenAd>& out) const {
  const double now = thread.Now();
  std::lock_guard lock(mutex);
  for (const auto& [id, showing] : showings) {
    out.push_back({network, showing.format, showing.closeDue - now, showing.position});
  }
}
