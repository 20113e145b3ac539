/*
 * Connects the physics, tween, image fade and audio steps to the engine's frame phases.
 */
#include "platform/packages/packages.h"

#include "platform/app/engine.h"
#include "platform/audio/audio_system.h"
#include "platform/physics/physics.h"
#include "platform/tween/tween.h"
#include "platform/ui/image.h"

void InitPackages() {
  static bool done = false;
  // A second call would add the hooks again and step each system twice.
  if (done) return;
  done = true;
  Engine::AddHook(FramePhase::FixedStep, [] { Physics::Step(); });
  Engine::AddHook(FramePhase::LateSystems, [] { Tween::Step(); });
  Engine::AddHook(FramePhase::LateSystems, [] { Image::StepFades(); });
  Engine::AddHook(FramePhase::LateSystems, [] { AudioSystem::Step(); });
}
