#include "platform/routine/routine.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/log/log.h"
#include "platform/object/component.h"
#include "platform/object/game_object.h"
#include "platform/time/time.h"

namespace {
using Handle = std::coroutine_handle<Routine::promise_type>;

struct RoutineRecord {
  Handle handle;
  Component* owner = nullptr;
  uint32_t generation = 1;
  bool live = false;
  bool running = false;
  bool stopRequested = false;
};

struct TimedEntry {
  double wake = 0;
  uint64_t sequence = 0;
  uint64_t frame = 0;
  uint32_t slot = 0;
  uint32_t generation = 0;
};
// std heap functions build a max-heap; invert for the earliest wake first.
bool Later(const TimedEntry& a, const TimedEntry& b) {
  return a.wake != b.wake ? a.wake > b.wake : a.sequence > b.sequence;
}

struct FrameEntry {
  uint64_t frame = 0;
  uint32_t slot = 0;
  uint32_t generation = 0;
};

struct UntilEntry {
  uint64_t frame = 0;
  uint32_t slot = 0;
  uint32_t generation = 0;
  std::function<bool()> condition;
};

std::vector<RoutineRecord> records;
std::vector<uint32_t> freeSlots;
size_t liveCount = 0;
uint64_t nextSequence = 0;
uint32_t runningSlot = UINT32_MAX;

std::vector<TimedEntry> scaledHeap, realHeap, notYet;
std::vector<FrameEntry> frameWaits, frameWaitsNext;
std::vector<UntilEntry> untilWaits, untilWaitsNext;
std::vector<uint32_t> dueSlots;
std::vector<UntilEntry> untilChecking;

bool Valid(uint32_t slot, uint32_t generation) {
  return slot < records.size() && records[slot].live && records[slot].generation == generation;
}

void Release(uint32_t slot) {
  RoutineRecord& r = records[slot];
  if (r.handle) r.handle.destroy();
  r.handle = {};
  r.owner = nullptr;
  r.live = false;
  r.running = false;
  r.stopRequested = false;
  ++r.generation;
  freeSlots.push_back(slot);
  --liveCount;
}

std::string Describe(Component* owner) {
  if (!owner) return "(no owner)";
  return owner->gameObject()->name + "/" + owner->GetClassInfo().name;
}

void Resume(uint32_t slot) {
  RoutineRecord& r = records[slot];
  uint32_t previous = runningSlot;
  runningSlot = slot;
  r.running = true;
  r.handle.resume();
  RoutineRecord& after = records[slot];  // the table may have grown while it ran
  after.running = false;
  runningSlot = previous;
  if (after.handle.promise().failure) {
    try {
      std::rethrow_exception(after.handle.promise().failure);
    } catch (const std::exception& e) {
      Debug::LogError("routine of " + Describe(after.owner) + " failed: " + e.what());
    } catch (...) {
      Debug::LogError("routine of " + Describe(after.owner) + " failed");
    }
    Release(slot);
  } else if (after.handle.done() || after.stopRequested) {
    Release(slot);
  }
}

void PushTimed(std::vector<TimedEntry>& heap, double wake) {
  heap.push_back({wake, nextSequence++, Time::frameCount, runningSlot, records[runningSlot].generation});
  std::push_heap(heap.begin(), heap.end(), Later);
}

void CollectTimed(std::vector<TimedEntry>& heap, double now, uint64_t frame,
                  std::vector<uint32_t>& due) {
  notYet.clear();
  while (!heap.empty() && heap.front().wake <= now) {
    std::pop_heap(heap.begin(), heap.end(), Later);
    TimedEntry entry = heap.back();
    heap.pop_back();
    if (!Valid(entry.slot, entry.generation)) continue;
    if (entry.frame >= frame) {
      notYet.push_back(entry);  // began waiting this frame: at least one frame must pass
      continue;
    }
    due.push_back(entry.slot);
  }
  for (const auto& entry : notYet) {
    heap.push_back(entry);
    std::push_heap(heap.begin(), heap.end(), Later);
  }
}
}  // namespace

Routine::promise_type::Wait Routine::promise_type::await_transform(Seconds wait) {
  PushTimed(scaledHeap, Time::time + std::max(0.0, wait.seconds));
  return {};
}
Routine::promise_type::Wait Routine::promise_type::await_transform(RealSeconds wait) {
  PushTimed(realHeap, Time::unscaledTime + std::max(0.0, wait.seconds));
  return {};
}
Routine::promise_type::Wait Routine::promise_type::await_transform(NextFrame) {
  frameWaits.push_back({Time::frameCount, runningSlot, records[runningSlot].generation});
  return {};
}
Routine::promise_type::Wait Routine::promise_type::await_transform(Until wait) {
  untilWaits.push_back(
      {Time::frameCount, runningSlot, records[runningSlot].generation, std::move(wait.condition)});
  return {};
}

RoutineHandle Scheduler::Start(Component* owner, Routine routine) {
  Handle handle = routine.Release();
  if (!handle) return {};
  uint32_t slot;
  if (freeSlots.empty()) {
    slot = static_cast<uint32_t>(records.size());
    records.push_back({});
  } else {
    slot = freeSlots.back();
    freeSlots.pop_back();
  }
  RoutineRecord& r = records[slot];
  r.handle = handle;
  r.owner = owner;
  r.live = true;
  r.stopRequested = false;
  handle.promise().slot = slot;
  ++liveCount;
  RoutineHandle result{slot, r.generation};
  Resume(slot);
  return result;
}

void Scheduler::Stop(RoutineHandle handle) {
  if (!Valid(handle.slot, handle.generation)) return;
  RoutineRecord& r = records[handle.slot];
  // A routine that stops itself ends when it next suspends; its frame cannot be destroyed
  // while it is still running.
  if (r.running) {
    r.stopRequested = true;
    return;
  }
  Release(handle.slot);
}

void Scheduler::StopAll(Component* owner) {
  for (uint32_t slot = 0; slot < records.size(); ++slot) {
    if (records[slot].live && records[slot].owner == owner) Stop({slot, records[slot].generation});
  }
}

bool Scheduler::IsRunning(RoutineHandle handle) {
  return Valid(handle.slot, handle.generation) && !records[handle.slot].stopRequested;
}

void Scheduler::ResumeDue(uint64_t frame, double scaledTime, double unscaledTime) {
  dueSlots.clear();
  CollectTimed(scaledHeap, scaledTime, frame, dueSlots);
  CollectTimed(realHeap, unscaledTime, frame, dueSlots);

  frameWaitsNext.clear();
  for (const auto& entry : frameWaits) {
    if (!Valid(entry.slot, entry.generation)) continue;
    if (entry.frame >= frame) {
      frameWaitsNext.push_back(entry);
    } else {
      dueSlots.push_back(entry.slot);
    }
  }
  frameWaits.swap(frameWaitsNext);

  // Resume the timed and frame waits; routines that wait again register into fresh entries.
  std::vector<uint32_t> slots;
  slots.swap(dueSlots);
  for (uint32_t slot : slots) {
    if (records[slot].live && !records[slot].stopRequested) Resume(slot);
  }
  slots.clear();
  dueSlots.swap(slots);

  untilWaitsNext.clear();
  untilChecking.swap(untilWaits);
  for (auto& entry : untilChecking) {
    if (!Valid(entry.slot, entry.generation)) continue;
    bool ready = false;
    if (entry.frame < frame) {
      try {
        ready = entry.condition();
      } catch (const std::exception& e) {
        Debug::LogError("routine condition of " + Describe(records[entry.slot].owner) +
                        " failed: " + e.what());
        Release(entry.slot);
        continue;
      }
    }
    if (ready) {
      Resume(entry.slot);
    } else {
      untilWaitsNext.push_back(std::move(entry));
    }
  }
  // Routines resumed above that wait again with Until were appended to untilWaits meanwhile.
  for (auto& entry : untilWaits) untilWaitsNext.push_back(std::move(entry));
  untilWaits.swap(untilWaitsNext);
  untilChecking.clear();
}

size_t Scheduler::Count() { return liveCount; }

void Scheduler::Clear() {
  for (uint32_t slot = 0; slot < records.size(); ++slot) {
    if (records[slot].live) Release(slot);
  }
  scaledHeap.clear();
  realHeap.clear();
  frameWaits.clear();
  untilWaits.clear();
}
