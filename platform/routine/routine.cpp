#include "platform/routine/routine.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/log/log.h"
#include "platform/object/component.h"
#include "platform/object/game_object.h"
#include "platform/time/time.h"

// Each owner heads a list of its routines' records, so ending an owner's routines costs
// O(its routines), and nothing for most components, on every deactivation and destroy.
struct RoutineOwners {
  static uint32_t& First(Component* owner) { return owner->firstRoutine_; }
};

namespace {
uint32_t FirstOwned(Component* owner);
}

namespace {
using Handle = std::coroutine_handle<Routine::promise_type>;

// Wake times within rounding of a frame's time count as reached on that frame.
constexpr double kTimeTolerance = 1e-9;

constexpr uint32_t kNoSlot = UINT32_MAX;

struct RoutineRecord {
  Handle handle;
  Component* owner = nullptr;
  uint32_t previousOwned = kNoSlot, nextOwned = kNoSlot;  // the owner's list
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

// Waits due within the horizon sit in a small heap that every frame works on; longer ones wait
// in a second heap and move over once they come within the horizon, so routines asleep for
// long cost a frame nothing.
constexpr double kNearHorizon = 1.0;
struct TimedQueue {
  std::vector<TimedEntry> near, far;
};
TimedQueue scaledWaits, realWaits;
std::vector<TimedEntry> notYet;
std::vector<FrameEntry> frameWaits, frameWaitsNext;
std::vector<UntilEntry> untilWaits, untilWaitsNext;
struct DueEntry {
  uint32_t slot = 0;
  uint32_t generation = 0;
};
std::vector<DueEntry> dueSlots, resuming;
std::vector<UntilEntry> untilChecking;

bool Valid(uint32_t slot, uint32_t generation) {
  return slot < records.size() && records[slot].live && records[slot].generation == generation;
}

// The head of an owner's list, empty when it names a record of another owner (a component
// copied from one that had routines carries the original's head).
uint32_t FirstOwned(Component* owner) {
  uint32_t& first = RoutineOwners::First(owner);
  if (first != kNoSlot && (first >= records.size() || records[first].owner != owner))
    first = kNoSlot;
  return first;
}

void AttachOwner(uint32_t slot, Component* owner) {
  RoutineRecord& r = records[slot];
  r.owner = owner;
  if (!owner) return;
  FirstOwned(owner);
  uint32_t& first = RoutineOwners::First(owner);
  r.previousOwned = kNoSlot;
  r.nextOwned = first;
  if (first != kNoSlot) records[first].previousOwned = slot;
  first = slot;
}

void DetachOwner(RoutineRecord& r) {
  if (r.owner) {
    if (r.previousOwned != kNoSlot)
      records[r.previousOwned].nextOwned = r.nextOwned;
    else
      RoutineOwners::First(r.owner) = r.nextOwned;
    if (r.nextOwned != kNoSlot) records[r.nextOwned].previousOwned = r.previousOwned;
  }
  r.owner = nullptr;
  r.previousOwned = r.nextOwned = kNoSlot;
}

void Release(uint32_t slot) {
  RoutineRecord& r = records[slot];
  Handle handle = std::exchange(r.handle, {});
  DetachOwner(r);
  r.live = false;
  r.running = false;
  r.stopRequested = false;
  ++r.generation;
  freeSlots.push_back(slot);
  --liveCount;
  // Last: the frame's destructors may start routines, which can reuse this slot or grow the table.
  if (handle) handle.destroy();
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

void PushHeap(std::vector<TimedEntry>& heap, const TimedEntry& entry) {
  heap.push_back(entry);
  std::push_heap(heap.begin(), heap.end(), Later);
}

// Entries of stopped routines stay in the heaps until their wake time; when they outnumber the
// routines, they are swept out so that stopping long waits again and again cannot grow the heaps.
void SweepStale(TimedQueue& queue) {
  for (auto* heap : {&queue.near, &queue.far}) {
    std::erase_if(*heap, [](const TimedEntry& e) { return !Valid(e.slot, e.generation); });
    std::make_heap(heap->begin(), heap->end(), Later);
  }
}

void PushTimed(TimedQueue& queue, double now, double wake) {
  TimedEntry entry{wake, nextSequence++, Time::frameCount, runningSlot,
                   records[runningSlot].generation};
  PushHeap(wake - now <= kNearHorizon ? queue.near : queue.far, entry);
  if (queue.near.size() + queue.far.size() > 2 * liveCount + 256) SweepStale(queue);
}

void CollectTimed(TimedQueue& queue, double now, uint64_t frame, std::vector<DueEntry>& due) {
  std::vector<TimedEntry>& far = queue.far;
  while (!far.empty() && far.front().wake <= now + kNearHorizon) {
    std::pop_heap(far.begin(), far.end(), Later);
    PushHeap(queue.near, far.back());
    far.pop_back();
  }
  std::vector<TimedEntry>& heap = queue.near;
  notYet.clear();
  while (!heap.empty() && heap.front().wake <= now + kTimeTolerance) {
    std::pop_heap(heap.begin(), heap.end(), Later);
    TimedEntry entry = heap.back();
    heap.pop_back();
    if (!Valid(entry.slot, entry.generation)) continue;
    if (entry.frame >= frame) {
      notYet.push_back(entry);  // began waiting this frame: at least one frame must pass
      continue;
    }
    due.push_back({entry.slot, entry.generation});
  }
  for (const auto& entry : notYet) PushHeap(heap, entry);
}
}  // namespace

Routine::promise_type::Wait Routine::promise_type::await_transform(Seconds wait) {
  PushTimed(scaledWaits, Time::time, Time::time + std::max(0.0, wait.seconds));
  return {};
}
Routine::promise_type::Wait Routine::promise_type::await_transform(RealSeconds wait) {
  PushTimed(realWaits, Time::unscaledTime, Time::unscaledTime + std::max(0.0, wait.seconds));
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

namespace {
// Freed frames by size, in steps of 64 bytes up to 4 KiB; bigger ones go back to the heap.
// Under the address sanitizer every frame is the heap's, so it can see a frame used after free.
constexpr size_t kFrameStep = 64;
constexpr size_t kFrameClasses = 64;
struct FreeFrame {
  FreeFrame* next;
};
thread_local FreeFrame* freeFrames[kFrameClasses] = {};
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPoolFrames = false;
#else
constexpr bool kPoolFrames = true;
#endif
size_t FrameClass(size_t size) {
  return (size + kFrameStep - 1) / kFrameStep;
}
}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
  size_t c = FrameClass(size);
  if (!kPoolFrames || c >= kFrameClasses) return ::operator new(size);
  if (FreeFrame* frame = freeFrames[c]) {
    freeFrames[c] = frame->next;
    return frame;
  }
  return ::operator new(c* kFrameStep);
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
  size_t c = FrameClass(size);
  if (!kPoolFrames || c >= kFrameClasses) {
    ::operator delete(frame);
    return;
  }
  auto* free = static_cast<FreeFrame*>(frame);
  free->next = freeFrames[c];
  freeFrames[c] = free;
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
  r.live = true;
  r.stopRequested = false;
  handle.promise().slot = slot;
  AttachOwner(slot, owner);
  ++liveCount;
  RoutineHandle result{slot, r.generation};
  Resume(slot);
  return result;
}

void Scheduler::Stop(RoutineHandle handle) {
  if (!Valid(handle.slot, handle.generation)) return;
  RoutineRecord& r = records[handle.slot];
  // A routine that stops itself ends when it next suspends; its frame cannot be destroyed
  // while it is still running. Its owner is let go at once, as it may be destroyed before then.
  if (r.running) {
    r.stopRequested = true;
    DetachOwner(r);
    return;
  }
  Release(handle.slot);
}

void Scheduler::StopAll(Component* owner) {
  if (!owner) return;
  // Stopping lets the record go from the owner's list, so the head is always the next one.
  for (uint32_t slot = FirstOwned(owner); slot != kNoSlot; slot = FirstOwned(owner))
    Stop({slot, records[slot].generation});
}

bool Scheduler::IsRunning(RoutineHandle handle) {
  return Valid(handle.slot, handle.generation) && !records[handle.slot].stopRequested;
}

void Scheduler::ResumeDue(uint64_t frame, double scaledTime, double unscaledTime) {
  dueSlots.clear();
  CollectTimed(scaledWaits, scaledTime, frame, dueSlots);
  CollectTimed(realWaits, unscaledTime, frame, dueSlots);

  frameWaitsNext.clear();
  for (const auto& entry : frameWaits) {
    if (!Valid(entry.slot, entry.generation)) continue;
    if (entry.frame >= frame) {
      frameWaitsNext.push_back(entry);
    } else {
      dueSlots.push_back({entry.slot, entry.generation});
    }
  }
  frameWaits.swap(frameWaitsNext);

  // Resume the timed and frame waits; routines that wait again register into fresh entries.
  // The generation is checked again: a routine resumed earlier may have stopped a later one and
  // started another in its slot.
  resuming.swap(dueSlots);
  for (const DueEntry& due : resuming) {
    if (Valid(due.slot, due.generation) && !records[due.slot].stopRequested) Resume(due.slot);
  }
  resuming.clear();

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
      } catch (...) {
        Debug::LogError("routine condition of " + Describe(records[entry.slot].owner) + " failed");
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

size_t Scheduler::Count() {
  return liveCount;
}

size_t Scheduler::TimedWaitEntries() {
  return scaledWaits.near.size() + scaledWaits.far.size() + realWaits.near.size() +
         realWaits.far.size();
}

void Scheduler::Clear() {
  for (uint32_t slot = 0; slot < records.size(); ++slot) {
    if (records[slot].live) Release(slot);
  }
  scaledWaits = {};
  realWaits = {};
  frameWaits.clear();
  untilWaits.clear();
}
