// Routines: C++20 coroutines owned by a component that wait scaled seconds, real seconds,
// one frame or until a condition. Every wait lasts at least one frame, and a timed wait ends on
// the first frame whose clock reaches its wake time (within a nanosecond, so that rounding does
// not add a frame). Routines due in one frame resume in wake time order, those with the same
// wake time in the order they began waiting. Timed waits due within a second sit in buckets of
// 1/128 s, so a frame costs O(woken), not O(routines); waits farther off sit in a heap that a
// frame only peeks at. Ending an owner's routines costs O(its routines).
#pragma once

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>

class Component;

struct Seconds {
  double seconds = 0;  // scaled game time: frozen while the time scale is 0
};
struct RealSeconds {
  double seconds = 0;  // unscaled time
};
struct NextFrame {};
struct Until {
  std::function<bool()> condition;  // tested once a frame
};

struct RoutineHandle {
  uint32_t slot = UINT32_MAX;
  uint32_t generation = 0;
  explicit operator bool() const { return slot != UINT32_MAX; }
  bool operator==(const RoutineHandle&) const = default;
};

class Routine {
 public:
  struct promise_type {
    uint32_t slot = UINT32_MAX;  // the scheduler's record, set when started

    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
    // Frames come from the scheduler's pool, so a routine that repeats by starting a fresh one
    // reuses the frame of the last instead of allocating one each time.
    static void* operator new(std::size_t size);
    static void operator delete(void* frame, std::size_t size) noexcept;

    struct Wait {
      bool await_ready() const noexcept { return false; }
      void await_suspend(std::coroutine_handle<promise_type>) const noexcept {}
      void await_resume() const noexcept {}
    };
    Wait await_transform(Seconds wait);
    Wait await_transform(RealSeconds wait);
    Wait await_transform(NextFrame wait);
    Wait await_transform(Until wait);
  };

  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }

  std::coroutine_handle<promise_type> Release() { return std::exchange(handle_, {}); }

 private:
  explicit Routine(std::coroutine_handle<promise_type> handle) : handle_(handle) {}
  std::coroutine_handle<promise_type> handle_;
};

class Scheduler {
 public:
  // Runs the routine at once up to its first wait (as the engine's routines do), then keeps it.
  static RoutineHandle Start(Component* owner, Routine routine);
  static void Stop(RoutineHandle handle);
  static void StopAll(Component* owner);
  static bool IsRunning(RoutineHandle handle);
  // Resumes every routine whose wait is over and that began waiting in an earlier frame.
  static void ResumeDue(uint64_t frame, double scaledTime, double unscaledTime);
  static size_t Count();
  // Timed waits queued, those of stopped routines included (for tests).
  static size_t TimedWaitEntries();
  // Ends every routine (engine shutdown).
  static void Clear();
};
