// The one loop that runs frames until the game quits or a frame count is reached, for the
// window and for headless runs alike. On real time a frame lasts what it took (a stall counts
// as 0.1 s more than 1/fps at most) and the loop waits out the rest of each 1/fps; on virtual time
// every frame lasts exactly 1/fps of game time and nothing waits. Either way --fps sets the frame
// rate and game time keeps pace with its clock.
#pragma once

#include <optional>

enum class FrameClock { Real, Virtual };

struct FrameLoopOptions {
  int fps = 60;
  std::optional<long> frames;  // stop after this many frames; none: until the game quits
  FrameClock clock = FrameClock::Real;
};

class FrameLoop {
 public:
  // Runs the frames; returns 0, or 1 after a runtime fault (logged to stderr).
  static int Run(const FrameLoopOptions& options);
  // How much longer than planned a real frame may count.
  static constexpr double kStallAllowance = 0.1;
  // The length of the next frame on real time, given the time since the last one and the
  // frame time the rate plans.
  static double RealStep(double elapsedSeconds, double frameSeconds);
};
