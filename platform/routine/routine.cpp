#include "platform/routine/routine.h"

#include <algorithm>
#include <array>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "platform/log/log.h"
#include "platform/object/component.h"
#include "platform/object/game_object.h"
#include "platform/object/object_pool.h"
#include "platform/reflect/class_info.h"
#include "platform/time/time.h"

// Each owner holds a list of its routines' records, newest first, so ending an owner's routines
// costs O(its routines), and nothing for most components, on every deactivation and destroy.
struct RoutineOwners {
  static uint32_t& First(Component* owner) { return owner->firstRoutine_; }
  static uint32_t& Last(Component* owner) { return owner->lastRoutine_; }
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
// Due first: the earlier wake, then the wait that began first.
bool Earlier(const TimedEntry& a, const TimedEntry& b) {
  return a.wake != b.wake ? a.wake < b.wake : a.sequence < b.sequence;
}
// std heap functions build a max-heap; invert for the earliest wake first.
bool Later(const TimedEntry& a, const TimedEntry& b) {
  return Earlier(b, a);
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

// A bucket of timed waits: a queue of fixed-size chunks taken from one shared pool, so that
// waits hopping from bucket to bucket every frame reuse the same memory and read it in order.
struct Chunk {
  static constexpr uint32_t kCapacity = 64;
  uint32_t begin = 0, end = 0;
  Chunk* next = nullptr;
  std::array<TimedEntry, kCapacity> entries;
};
std::vector<std::unique_ptr<Chunk>> allChunks;
Chunk* spareChunks = nullptr;

Chunk* TakeChunk() {
  Chunk* chunk = spareChunks;
  if (chunk) {
    spareChunks = chunk->next;
  } else {
    chunk = allChunks.emplace_back(std::make_unique<Chunk>()).get();
  }
  chunk->begin = chunk->end = 0;
  chunk->next = nullptr;
  return chunk;
}

class Bucket {
 public:
  bool Empty() const { return !first_; }
  const TimedEntry& Front() const { return first_->entries[first_->begin]; }
  void PushBack(const TimedEntry& entry) {
    if (last_ && Earlier(entry, last_->entries[last_->end - 1])) sorted_ = false;
    if (!last_ || last_->end == Chunk::kCapacity) {
      Chunk* chunk = TakeChunk();
      (last_ ? last_->next : first_) = chunk;
      last_ = chunk;
    }
    last_->entries[last_->end++] = entry;
  }
  void PopFront() {
    if (++first_->begin < first_->end) return;
    Chunk* chunk = first_;
    first_ = chunk->next;
    chunk->next = spareChunks;
    spareChunks = chunk;
    if (!first_) {
      last_ = nullptr;
      sorted_ = true;
    }
  }
  // Takes every entry out, in the order they were put in.
  void MoveTo(std::vector<TimedEntry>& out) {
    for (; !Empty(); PopFront()) out.push_back(Front());
  }
  // Entries are put in mostly in wake order; the few that are not are sorted before a frame
  // reads the bucket, so the frame can take the due ones from the front.
  void Sort(std::vector<TimedEntry>& scratch) {
    if (sorted_) return;
    scratch.clear();
    MoveTo(scratch);
    std::sort(scratch.begin(), scratch.end(), Earlier);
    for (const TimedEntry& entry : scratch) PushBack(entry);
  }

 private:
  Chunk* first_ = nullptr;
  Chunk* last_ = nullptr;
  bool sorted_ = true;
};

// Waits due within about a second sit in a wheel of buckets, one per 1/128 s of their clock, so
// putting a wait in costs O(1) and a frame takes the buckets its clock has passed, O(woken).
// Longer waits sit in a heap that a frame only peeks at, and move to the wheel as they come
// within its second, so routines asleep for long cost a frame nothing.
constexpr int64_t kBuckets = 128;
constexpr double kBucketsPerSecond = 128;
// Any rounding that keeps the order of times would do: clocks do not go below zero.
int64_t BucketOf(double time) {
  return static_cast<int64_t>(time * kBucketsPerSecond);
}

struct TimedQueue {
  std::array<Bucket, kBuckets> wheel;
  int64_t cursor = 0;  // the wheel holds buckets cursor .. cursor + kBuckets - 1, by wake time
  std::vector<TimedEntry> far;
  // Waits already due in the frame they began in: they wait for the next one.
  std::vector<TimedEntry> carried;
  size_t entries = 0;

  bool InWheel(double wake) const {
    return wake * kBucketsPerSecond < static_cast<double>(cursor + kBuckets);
  }
  // A wake before the wheel's first bucket (the clock was set back) goes in its first bucket.
  void PutInWheel(const TimedEntry& entry) {
    wheel[std::max(BucketOf(entry.wake), cursor) & (kBuckets - 1)].PushBack(entry);
  }
};
TimedQueue scaledWaits, realWaits;
std::vector<TimedEntry> collected, sortScratch;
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
// copied from one that had routines carries the original's list).
uint32_t FirstOwned(Component* owner) {
  uint32_t& first = RoutineOwners::First(owner);
  if (first != kNoSlot && (first >= records.size() || records[first].owner != owner))
    first = RoutineOwners::Last(owner) = kNoSlot;
  return first;
}

// The oldest routine of the owner, the end of its list.
uint32_t LastOwned(Component* owner) {
  return FirstOwned(owner) == kNoSlot ? kNoSlot : RoutineOwners::Last(owner);
}

void AttachOwner(uint32_t slot, Component* owner) {
  RoutineRecord& r = records[slot];
  r.owner = owner;
  if (!owner) return;
  uint32_t first = FirstOwned(owner);
  r.previousOwned = kNoSlot;
  r.nextOwned = first;
  if (first != kNoSlot)
    records[first].previousOwned = slot;
  else
    RoutineOwners::Last(owner) = slot;
  RoutineOwners::First(owner) = slot;
}

void DetachOwner(RoutineRecord& r) {
  if (r.owner) {
    if (r.previousOwned != kNoSlot)
      records[r.previousOwned].nextOwned = r.nextOwned;
    else
      RoutineOwners::First(r.owner) = r.nextOwned;
    if (r.nextOwned != kNoSlot)
      records[r.nextOwned].previousOwned = r.previousOwned;
    else
      RoutineOwners::Last(r.owner) = r.previousOwned;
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
  // A routine that failed was logged as it failed and has ended.
  if (after.handle.done() || after.stopRequested) Release(slot);
}

void PushHeap(std::vector<TimedEntry>& heap, const TimedEntry& entry) {
  heap.push_back(entry);
  std::push_heap(heap.begin(), heap.end(), Later);
}

// Entries of stopped routines stay queued until their wake time; when they outnumber the
// routines, they are swept out so that stopping long waits again and again cannot grow the queue.
void SweepStale(TimedQueue& queue) {
  auto stale = [](const TimedEntry& e) { return !Valid(e.slot, e.generation); };
  std::erase_if(queue.far, stale);
  std::make_heap(queue.far.begin(), queue.far.end(), Later);
  std::erase_if(queue.carried, stale);
  queue.entries = queue.far.size() + queue.carried.size();
  for (Bucket& bucket : queue.wheel) {
    sortScratch.clear();
    bucket.MoveTo(sortScratch);
    for (const TimedEntry& entry : sortScratch) {
      if (stale(entry)) continue;
      bucket.PushBack(entry);
      ++queue.entries;
    }
  }
}

void PushTimed(TimedQueue& queue, double wake) {
  TimedEntry entry{wake, nextSequence++, Time::frameCount, runningSlot,
                   records[runningSlot].generation};
  if (queue.InWheel(wake)) {
    queue.PutInWheel(entry);
  } else {
    PushHeap(queue.far, entry);
  }
  if (++queue.entries > 2 * liveCount + 256) SweepStale(queue);
}

// A wait taken from the queue: its routine is due, unless it began waiting this frame and waits
// for the next. Those of stopped routines are told apart when the due ones are resumed, so
// collecting does not read the routines' records.
void Settle(TimedQueue& queue, const TimedEntry& entry, uint64_t frame,
            std::vector<DueEntry>& due) {
  if (entry.frame >= frame) {
    queue.carried.push_back(entry);  // at least one frame must pass
  } else {
    --queue.entries;
    due.push_back({entry.slot, entry.generation});
  }
}

// Appends the routines whose wait on this clock is over, earliest wake first.
void CollectTimed(TimedQueue& queue, double now, uint64_t frame, std::vector<DueEntry>& due) {
  const double limit = now + kTimeTolerance;
  // Waits carried over from the last frame are due and may fall between the others: then the
  // frame gathers every due wait and sorts them.
  const bool mixed = !queue.carried.empty();
  collected.clear();
  if (mixed) collected.swap(queue.carried);
  auto take = [&](const TimedEntry& entry) {
    if (mixed) {
      collected.push_back(entry);
    } else {
      Settle(queue, entry, frame, due);
    }
  };
  // Every bucket before the one of `limit` holds only due waits; that one, some.
  const int64_t last =
      std::min(std::max(BucketOf(limit), queue.cursor), queue.cursor + kBuckets - 1);
  for (int64_t b = queue.cursor; b <= last; ++b) {
    Bucket& bucket = queue.wheel[b & (kBuckets - 1)];
    bucket.Sort(sortScratch);
    for (; !bucket.Empty() && bucket.Front().wake <= limit; bucket.PopFront()) take(bucket.Front());
  }
  // Waits in the heap wake after every one in the wheel.
  std::vector<TimedEntry>& far = queue.far;
  while (!far.empty() && far.front().wake <= limit) {
    std::pop_heap(far.begin(), far.end(), Later);
    take(far.back());
    far.pop_back();
  }
  queue.cursor = std::max(queue.cursor, BucketOf(limit));
  while (!far.empty() && queue.InWheel(far.front().wake)) {
    std::pop_heap(far.begin(), far.end(), Later);
    queue.PutInWheel(far.back());
    far.pop_back();
  }
  if (!mixed) return;
  std::sort(collected.begin(), collected.end(), Earlier);
  for (const TimedEntry& entry : collected) Settle(queue, entry, frame, due);
}
}  // namespace

// Logged where the exception is at hand, so the frame keeps no copy of it; the routine then
// ends at its final suspend, and the scheduler lets it go when it sees it done.
void Routine::promise_type::unhandled_exception() {
  const std::string owner = Describe(slot < records.size() ? records[slot].owner : nullptr);
  try {
    throw;
  } catch (const std::exception& e) {
    Debug::LogError("routine of " + owner + " failed: " + e.what());
  } catch (...) {
    Debug::LogError("routine of " + owner + " failed");
  }
}

Routine::promise_type::Wait Routine::promise_type::await_transform(Seconds wait) {
  PushTimed(scaledWaits, Time::time + std::max(0.0, wait.seconds));
  return {};
}
Routine::promise_type::Wait Routine::promise_type::await_transform(RealSeconds wait) {
  PushTimed(realWaits, Time::unscaledTime + std::max(0.0, wait.seconds));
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
// Frames come from a pool of their own (see object_pool.h): routines started together sit side
// by side in the order they run, and one that repeats by starting a fresh one reuses the frame of
// the last instead of allocating one each time. Never destroyed, as the objects' pool: frames of
// routines alive at exit are freed after every other static is gone.
ObjectPool& Frames() {
  static ObjectPool& pool = *new ObjectPool(4096);
  return pool;
}
}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
  return Frames().Allocate(size);
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
  Frames().Free(frame, size);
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
  // Ending a routine runs its frame's destructors, the newest routine's first. The owner's
  // records and frames are fetched before that, oldest first: they were made in that order, and
  // memory read forwards is fetched ahead by the processor, also for the owners stopped next,
  // while memory read backwards waits for every line. A frame of more than 64 bytes spans two.
  for (uint32_t slot = LastOwned(owner); slot != kNoSlot; slot = records[slot].previousOwned) {
    const char* frame = static_cast<const char*>(records[slot].handle.address());
    __builtin_prefetch(frame);
    __builtin_prefetch(frame + 64);
  }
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
  return scaledWaits.entries + realWaits.entries;
}

void Scheduler::Clear() {
  for (uint32_t slot = 0; slot < records.size(); ++slot) {
    if (records[slot].live) Release(slot);
  }
  for (TimedQueue* queue : {&scaledWaits, &realWaits}) {
    for (Bucket& bucket : queue->wheel)
      while (!bucket.Empty()) bucket.PopFront();
    *queue = {};
  }
  // With every slot free, the next routines take them from the first on, in order.
  if (liveCount == 0) {
    freeSlots.clear();
    for (uint32_t slot = static_cast<uint32_t>(records.size()); slot-- > 0;)
      freeSlots.push_back(slot);
  }
  frameWaits.clear();
  untilWaits.clear();
}
