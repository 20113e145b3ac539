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
// second, 40 frames of 1/60 s each would have run 0.67 s of game time in about 0.08 s; at 5 a
// second, frames cut to 0.1 s would have run game time at half speed.
TEST_F(FrameLoopTest, RealFramesAdvanceGameTimeByTheWallClock) {
  using Clock = std::chrono::steady_clock;
  struct Case {
    int fps;
    long frames;
  };
  for (const Case c : {Case{500, 40}, Case{5, 3}}) {
    SCOPED_TRACE(c.fps);
    Engine::ResetWorld();
    auto start = Clock::now();
    EXPECT_EQ(FrameLoop::Run({.fps = c.fps, .frames = c.frames, .clock = FrameClock::Real}), 0);
    double wall = std::chrono::duration<double>(Clock::now() - start).count();
    EXPECT_EQ(Time::frameCount, static_cast<uint64_t>(c.frames));
    // Only the first frame, which follows no other, is given its length instead of measured;
    // the wall time also holds the wait after the last frame, which counts in no frame.
    EXPECT_LE(Time::time, wall + 1.0 / c.fps);
    EXPECT_GE(Time::time, wall - 0.1);
  }
}

TEST(FrameLoopStep, AFrameCountsWhatItTookAndAStallATenthOfASecondMoreThanPlanned) {
  struct Case {
    double elapsed, frame, step;
  };
  for (const Case c :
       {Case{0.016, 1.0 / 60, 0.016}, Case{5.0, 1.0 / 60, 1.0 / 60 + 0.1}, Case{0.2, 0.2, 0.2},
        Case{0.25, 0.2, 0.25}, Case{5.0, 1.0, 1.1}, Case{-1.0, 1.0 / 60, 0.0}}) {
    SCOPED_TRACE(testing::Message() << c.elapsed << " s at " << c.frame << " s a frame");
    EXPECT_DOUBLE_EQ(FrameLoop::RealStep(c.elapsed, c.frame), c.step);
  }
}

}  // namespace
