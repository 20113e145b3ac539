// The frame loop. One frame, in this order:
//   frame-start hooks (SDK threads catch up to this frame's time) -> posted work drained ->
//   input -> fixed steps (pending Starts, physics triggers, FixedUpdate; deltaTime reads the
//   step) -> Start -> Update -> routines -> LateUpdate -> tweens and other late systems ->
//   deferred destroys -> scene loads -> end-of-frame hooks (prefs autosave).
// A hook that throws is logged with its phase; the frame goes on.
#pragma once

#include <cstdint>
#include <functional>

enum class FramePhase {
  FrameStart,   // before posted work is drained: SDK clocks advance
  FixedStep,    // once per fixed step, before FixedUpdate: physics and triggers
  LateSystems,  // after LateUpdate: tweens, audio playback, UI fades, particles
  FrameEnd,     // after scene loads: autosave
};

class Engine {
 public:
  // Systems register once (at start-up); hooks run in registration order within a phase.
  static void AddHook(FramePhase phase, std::function<void()> hook);
  // Advances time by `unscaledDelta` seconds and runs one frame.
  static void Frame(double unscaledDelta);
  // Ends the world, routines and time (used between runs and by tests).
  static void ResetWorld();
};
