// Work posted from any thread to the main loop; drained in order at the start of each frame.
#pragma once

#include <functional>
#include <mutex>
#include <vector>

class MainQueue {
 public:
  // Safe from any thread.
  static void Post(std::function<void()> work);
  // Main thread only: runs everything posted so far, in posting order. Work posted while
  // draining waits for the next drain, so a callback that posts again cannot starve the frame.
  static void Drain();
  static size_t Pending();
  static void Clear();
};
