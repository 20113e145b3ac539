#include "platform/app/frame_loop.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <iostream>
#include <thread>

#include "platform/app/application.h"
#include "platform/app/engine.h"

double FrameLoop::RealStep(double elapsedSeconds, double frameSeconds) {
  // A stall (a dragged window, a breakpoint) counts as a short frame, not a leap in time; a
  // frame that took its planned time counts in full, however low the frame rate.
  return std::clamp(elapsedSeconds, 0.0, frameSeconds + kStallAllowance);
}

int FrameLoop::Run(const FrameLoopOptions& options) {
  using Clock = std::chrono::steady_clock;
  const double frameSeconds = 1.0 / std::max(1, options.fps);
  const auto frameTime =
      std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(frameSeconds));
  auto last = Clock::now();
  auto next = last;
  try {
    for (long i = 0; (!options.frames || i < *options.frames) && !Application::HasQuit(); ++i) {
      if (options.clock == FrameClock::Virtual) {
        Engine::Frame(frameSeconds);
        continue;
      }
      auto now = Clock::now();
      // The first frame follows no other: it lasts one frame time.
      double elapsed = i == 0 ? frameSeconds : std::chrono::duration<double>(now - last).count();
      last = now;
      Engine::Frame(RealStep(elapsed, frameSeconds));
      next += frameTime;
      if (next < Clock::now()) next = Clock::now();
      std::this_thread::sleep_until(next);
    }
  } catch (const std::exception& fault) {
    std::cerr << "runtime fault: " << fault.what() << "\n";
    return 1;
  }
  return 0;
}
