// The frame loop: virtual frames last 1/fps of game time; real frames last what they took, so
// the frame rate never changes how fast game time runs.
#include "platform/app/frame_loop.h"

#include <gtest/gtest.h>

#include <chrono>

#include "platform/app/application.h"
#include "platform/app/engine.h"
#include "platform/time/time.h"

namespace {

class FrameLoopTest : public ::testing::Test {
 protected:
  void SetUp() override { Engine::ResetWorld(); }
  void TearDown() override { Engine::ResetWorld(); }
};

TEST_F(FrameLoopTest, VirtualFramesLastOneFrameTimeEachAtAnyRate) {
  struct Case {
    int fps;
    long frames;
    double seconds;
  };
  for (const Case c : {Case{60, 120, 2.0}, Case{30, 60, 2.0}, Case{144, 72, 0.5}}) {
    SCOPED_TRACE(c.fps);
    Engine::ResetWorld();
    EXPECT_EQ(FrameLoop::Run({.fps = c.fps, .frames = c.frames, .clock = FrameClock::Virtual}), 0);
    EXPECT_EQ(Time::frameCount, static_cast<uint64_t>(c.frames));
    EXPECT_NEAR(Time::time, c.seconds, 1e-9);
  }
}

// Game time on the real clock keeps to the wall clock, whatever the frame rate: at 500 frames a
// second, 40 frames of 1/60 s each would have run 0.67 s of game time in about 0.08 s.
TEST_F(FrameLoopTest, RealFramesAdvanceGameTimeByTheWallClock) {
  using Clock = std::chrono::steady_clock;
  auto start = Clock::now();
  EXPECT_EQ(FrameLoop::Run({.fps = 500, .frames = 40, .clock = FrameClock::Real}), 0);
  double wall = std::chrono::duration<double>(Clock::now() - start).count();
  EXPECT_EQ(Time::frameCount, 40u);
  EXPECT_GT(Time::time, 0.0);
  // Only the first frame, which follows no other, is given its length instead of measured.
  EXPECT_LE(Time::time, wall + 1.0 / 500);
}

TEST(FrameLoopStep, AStallCountsAsATenthOfASecondAtMost) {
  EXPECT_DOUBLE_EQ(FrameLoop::RealStep(0.016), 0.016);
  EXPECT_DOUBLE_EQ(FrameLoop::RealStep(5.0), 0.1);
  EXPECT_DOUBLE_EQ(FrameLoop::RealStep(-1.0), 0.0);
}

}  // namespace
