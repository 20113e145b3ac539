/*
 * Collects callbacks under a lock and runs them in batches outside it, so a callback can post more
 * work without deadlocking on the mutex.
 */
#include "platform/app/main_queue.h"

#include <exception>

#include "platform/log/log.h"

namespace {
std::mutex queueMutex;
std::vector<std::function<void()>> queued;
std::vector<std::function<void()>> draining;
}  // namespace

void MainQueue::Post(std::function<void()> work) {
  std::lock_guard lock(queueMutex);
  queued.push_back(std::move(work));
}

void MainQueue::Drain() {
  {
    std::lock_guard lock(queueMutex);
    // The previous drain left this vector empty, so the swap also empties the queue.
    draining.swap(queued);
  }
  for (auto& work : draining) {
    // One faulty callback must not drop the ones queued behind it.
    try {
      work();
    } catch (const std::exception& e) {
      Debug::LogError(std::string("posted work failed: ") + e.what());
    } catch (...) {
      Debug::LogError("posted work failed");
    }
  }
  draining.clear();
}

size_t MainQueue::Pending() {
  std::lock_guard lock(queueMutex);
  return queued.size();
}

// Work already swapped out for draining still runs.
void MainQueue::Clear() {
  std::lock_guard lock(queueMutex);
  queued.clear();
}
