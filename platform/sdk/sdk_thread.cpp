/*
 * Runs queued callbacks on a thread of their own, in order of due time and no further than the
 * time another thread has opened. Schedule queues an event, Open or RunNow raises the gate, and
 * Loop runs what is due, then lowers the gate and wakes those waiting for it. One mutex guards
 * queues, clock and flags; it is released while a callback runs, so the callback may schedule and
 * cancel. Scheduling works only between Start and Stop.
 */
#include "platform/sdk/sdk_thread.h"

#include <exception>
#include <stdexcept>

#include "platform/log/log.h"

namespace {
// The SDK thread running on this OS thread, if any.
thread_local const SdkThread* currentThread = nullptr;
}  // namespace

SdkThread::SdkThread(std::string name) : name(std::move(name)) {}

SdkThread::~SdkThread() {
  Stop();
}

void SdkThread::Start(double startTime) {
  std::lock_guard lock(mutex);
  if (running) throw std::logic_error(name + " SDK thread is already running");
  openTime = startTime;
  open = false;
  stopping = false;
  running = true;
  thread = std::thread([this] { Loop(); });
}

// Lets a callback that is already running finish, then drops the rest, even events already due.
// The join happens without the lock, which Loop needs to take again before it can return. It must
// not be called from this SDK's own callbacks, since a thread cannot join itself.
void SdkThread::Stop() {
  std::map<Key, std::function<void()>> dropped;
  {
    std::lock_guard lock(mutex);
    if (!running) return;
    stopping = true;
  }
  wake.notify_all();
  idle.notify_all();
  thread.join();
  {
    std::lock_guard lock(mutex);
    dropped.swap(queue);
    dropped.merge(deferred);
    deferred.clear();
    dueOf.clear();
    running = false;
    open = false;
  }
  // The dropped events may own SDK objects; they die here, outside the lock.
}

bool SdkThread::Running() const {
  std::lock_guard lock(mutex);
  return running;
}

bool SdkThread::OnThread() const {
  return currentThread == this;
}

// Inside a callback this is the due time of the running event, not the opened time: an event due
// at 4.0 reads 4.0 even when the step goes to 5.0. On another SDK's thread it is that thread's
// event time.
double SdkThread::Now() const {
  if (currentThread) return currentThread->eventTime;
  std::lock_guard lock(mutex);
  return openTime;
}

uint64_t SdkThread::Schedule(double due, std::function<void()> event) {
  std::lock_guard lock(mutex);
  return ScheduleLocked(due, std::move(event));
}

uint64_t SdkThread::ScheduleLocked(double due, std::function<void()> event) {
  if (!running || stopping) {
    throw std::logic_error(name + " SDK used while the SDKs are stopped (SdkHub::Start first)");
  }
  const uint64_t id = nextId++;
  // An event from another SDK's thread is held apart until Open or RunNow admits it, so a Loop
  // already at work does not pick it up midway.
  auto& target = currentThread && currentThread != this ? deferred : queue;
  target.emplace(Key{due, id}, std::move(event));
  dueOf.emplace(id, due);
  return id;
}

void SdkThread::AdmitDeferredLocked() {
  queue.merge(deferred);
}

void SdkThread::Cancel(uint64_t id) {
  // Declared before the lock so that it is destroyed after the unlock: what a queued callback owns
  // may call back into this object as it dies, and the mutex is not recursive.
  std::function<void()> dropped;
  std::lock_guard lock(mutex);
  auto found = dueOf.find(id);
  // Loop removes the id before it runs an event, so cancelling one that is running or done does
  // nothing.
  if (found == dueOf.end()) return;
  const Key key{found->second, id};
  auto entry = queue.find(key);
  if (entry != queue.end()) {
    dropped = std::move(entry->second);
    queue.erase(entry);
  } else {
    deferred.erase(key);
  }
  dueOf.erase(found);
}

bool SdkThread::HasDue() const {
  return !queue.empty() && queue.begin()->first.first <= openTime;
}

void SdkThread::Open(double time) {
  {
    std::lock_guard lock(mutex);
    if (!running) return;
    if (time > openTime) openTime = time;
    AdmitDeferredLocked();
    if (!HasDue()) return;
    open = true;
  }
  wake.notify_one();
}

void SdkThread::WaitIdle() {
  std::unique_lock lock(mutex);
  idle.wait(lock, [this] { return !open || stopping; });
}

void SdkThread::RunNow(std::function<void()> event) {
  if (OnThread()) {
    event();
    return;
  }
  if (currentThread) {
    throw std::logic_error(name + " SDK: RunNow called from another SDK's thread would deadlock");
  }
  std::exception_ptr error;
  {
    std::unique_lock lock(mutex);
    AdmitDeferredLocked();
    // Due at the opened time with the newest id, it runs after everything already due: with 10.0
    // open, events at 9.0 and 10.0 go first. The exception is caught here to reach the caller, as
    // Loop would only log it.
    ScheduleLocked(openTime, [&event, &error] {
      try {
        event();
      } catch (...) {
        error = std::current_exception();
      }
    });
    open = true;
    wake.notify_one();
    idle.wait(lock, [this] { return !open || stopping; });
  }
  if (error) std::rethrow_exception(error);
}

void SdkThread::Loop() {
  currentThread = this;
  std::unique_lock lock(mutex);
  for (;;) {
    wake.wait(lock, [this] { return stopping || (open && HasDue()); });
    if (stopping) return;
    auto first = queue.begin();
    eventTime = first->first.first;
    std::function<void()> event = std::move(first->second);
    dueOf.erase(first->first.second);
    queue.erase(first);
    lock.unlock();
    try {
      event();
    } catch (const std::exception& e) {
      Debug::LogError(name + " SDK callback failed: " + e.what());
    } catch (...) {
      Debug::LogError(name + " SDK callback failed");
    }
    // Destroys the callback's captures before the lock is taken again, for the same reason as in
    // Cancel.
    event = nullptr;
    lock.lock();
    // Checked after each event, so what a callback schedules within the opened time still runs in
    // this step: with 5.0 open, a new event at 4.5 runs now and one at 5.2 waits.
    if (!HasDue()) {
      open = false;
      idle.notify_all();
    }
  }
}
