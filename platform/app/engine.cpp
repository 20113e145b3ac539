#include "platform/app/engine.h"

#include <vector>

#include "platform/app/main_queue.h"
#include "platform/input/input.h"
#include "platform/routine/routine.h"
#include "platform/scene/world.h"
#include "platform/time/time.h"

namespace {
std::vector<std::function<void()>>& Hooks(FramePhase phase) {
  static std::vector<std::function<void()>> hooks[4];
  return hooks[static_cast<int>(phase)];
}

void RunHooks(FramePhase phase) {
  for (auto& hook : Hooks(phase)) hook();
}

double fixedAccumulator = 0;
}  // namespace

void Engine::AddHook(FramePhase phase, std::function<void()> hook) {
  Hooks(phase).push_back(std::move(hook));
}

void Engine::Frame(double unscaledDelta) {
  ++Time::frameCount;
  Time::unscaledDeltaTime = static_cast<float>(unscaledDelta);
  Time::unscaledTime += unscaledDelta;
  Time::deltaTime = static_cast<float>(unscaledDelta * Time::timeScale);
  Time::time += Time::deltaTime;

  RunHooks(FramePhase::FrameStart);
  MainQueue::Drain();
  Input::BeginFrame();

  // Fixed steps follow scaled time, so nothing moves or triggers while the game is frozen.
  fixedAccumulator += Time::deltaTime;
  while (fixedAccumulator >= Time::fixedDeltaTime - 1e-9) {
    fixedAccumulator -= Time::fixedDeltaTime;
    Time::fixedTime += Time::fixedDeltaTime;
    RunHooks(FramePhase::FixedStep);
    World::RunFixedUpdate();
  }

  World::RunStart();
  World::RunUpdate();
  Scheduler::ResumeDue(Time::frameCount, Time::time, Time::unscaledTime);
  World::RunLateUpdate();
  RunHooks(FramePhase::LateSystems);
  World::FlushDestroys();
  World::ProcessSceneLoads();
  RunHooks(FramePhase::FrameEnd);
}

void Engine::ResetWorld() {
  World::Clear();
  Scheduler::Clear();
  SceneManager::Reset();
  MainQueue::Clear();
  Input::Reset();
  Time::Reset();
  fixedAccumulator = 0;
}
