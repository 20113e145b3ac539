// Running the engine for a while in tests: a number of frames, frames until something holds, or
// enough whole frames to cover a span of seconds. There is one rounding rule, so a wait that ends
// on a frame boundary ends in the same frame under every fixture.
#pragma once

#include <algorithm>
#include <cmath>

#include "platform/app/engine.h"

namespace testsupport {

inline constexpr double kFrame = 1.0 / 60;

// The fewest whole frames of `delta` seconds that last at least `seconds`: 0.5 s at 60 fps is
// 30 frames, 0.51 s is 31. A span a hair short of a boundary, as sums of frame times come out,
// counts as reaching it.
inline int FramesCovering(double seconds, double delta = kFrame) {
  if (seconds <= 0) return 0;
  return std::max(1, static_cast<int>(std::ceil(seconds / delta - 1e-6)));
}

inline void Frames(int count, double delta = kFrame) {
  for (int i = 0; i < count; ++i) Engine::Frame(delta);
}

// Runs frames until `done()` holds, `limit` frames at the most; whether it holds.
template <class Done>
bool FramesUntil(Done done, int limit, double delta = kFrame) {
  for (int i = 0; i < limit && !done(); ++i) Engine::Frame(delta);
  return done();
}

// Runs FramesCovering(seconds, delta) frames of `delta`.
inline void RunFor(double seconds, double delta = kFrame) {
  Frames(FramesCovering(seconds, delta), delta);
}

}  // namespace testsupport
