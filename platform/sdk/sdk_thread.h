// One SDK's callback thread. It runs scheduled events in due-time order, and only while the
// engine lets it (Open ... WaitIdle, or RunNow), so SDK callbacks never overlap a frame.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>

class SdkThread {
 public:
  explicit SdkThread(std::string name);
  ~SdkThread();
  SdkThread(const SdkThread&) = delete;
  SdkThread& operator=(const SdkThread&) = delete;

  void Start(double startTime);
  // Joins the thread; queued events are dropped without running.
  void Stop();
  bool Running() const;
  bool OnThread() const;

  // Inside an event of any SDK thread: that event's due time; elsewhere: the time this thread
  // was opened to.
  double Now() const;
  // Throws std::logic_error when the thread is not running. An event scheduled from another
  // SDK's thread waits for the next Open or RunNow, because whether this thread is still
  // stepping at that moment is a race.
  uint64_t Schedule(double due, std::function<void()> event);
  void Cancel(uint64_t id);

  // Lets every event due by `time` run; WaitIdle blocks until they (and any they schedule that
  // are also due) have run. Split so the hub can open every thread before waiting for any.
  void Open(double time);
  void WaitIdle();
  // Runs `event` on the thread after the events due now, and returns once it has run,
  // rethrowing what it threw. Called on the thread itself it simply runs it.
  void RunNow(std::function<void()> event);

 private:
  using Key = std::pair<double, uint64_t>;

  void Loop();
  bool HasDue() const;
  uint64_t ScheduleLocked(double due, std::function<void()> event);
  void AdmitDeferredLocked();

  const std::string name;
  mutable std::mutex mutex;
  std::condition_variable wake;
  std::condition_variable idle;
  std::map<Key, std::function<void()>> queue;
  std::map<Key, std::function<void()>> deferred;
  std::unordered_map<uint64_t, double> dueOf;
  uint64_t nextId = 1;
  double openTime = 0;
  double eventTime = 0;  // touched only by the thread itself
  bool open = false;
  bool stopping = false;
  bool running = false;
  std::thread thread;
};
