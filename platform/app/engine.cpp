#include "platform/app/engine.h"

#include <exception>
#include <string>
#include <vector>

#include "platform/app/main_queue.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/routine/routine.h"
#include "platform/scene/world.h"
#include "platform/time/time.h"
#include "platform/ui/pointer_dispatch.h"
#include "platform/ui/ui_overlays.h"

namespace {
std::vector<std::function<void()>>& Hooks(FramePhase phase) {
  static std::vector<std::function<void()>> hooks[4];
  return hooks[static_cast<int>(phase)];
}

const char* PhaseName(FramePhase phase) {
  switch (phase) {
    case FramePhase::FrameStart:
      return "FrameStart";
    case FramePhase::FixedStep:
      return "FixedStep";
    case FramePhase::LateSystems:
      return "LateSystems";
    case FramePhase::FrameEnd:
      return "FrameEnd";
  }
  return "?";
}

// A failing system is logged like a failing component: the frame and the other systems go on.
void RunHooks(FramePhase phase) {
  for (auto& hook : Hooks(phase)) {
    try {
      hook();
    } catch (const std::exception& e) {
      Debug::LogError(std::string(PhaseName(phase)) + " hook failed: " + e.what());
    } catch (...) {
      Debug::LogError(std::string(PhaseName(phase)) + " hook failed");
    }
  }
}

double fixedAccumulator = 0;
}  // namespace

void Engine::AddHook(FramePhase phase, std::function<void()> hook) {
  Hooks(phase).push_back(std::move(hook));
}

void Engine::Frame(double unscaledDelta) {
  ++Time::frameCount;
  // Both clocks add the exact delta (not its float rounding), so at time scale 1 they agree and
  // waits of whole frames end on the frame that reaches them.
  const double scaledDelta = unscaledDelta * Time::timeScale;
  Time::unscaledDeltaTime = static_cast<float>(unscaledDelta);
  Time::unscaledTime += unscaledDelta;
  Time::deltaTime = static_cast<float>(scaledDelta);
  Time::time += scaledDelta;

  RunHooks(FramePhase::FrameStart);
  MainQueue::Drain();
  Input::BeginFrame();

  // Fixed steps follow scaled time, so nothing moves or triggers while the game is frozen.
  // Inside a step deltaTime is the step, as physics code written against deltaTime expects.
  fixedAccumulator += scaledDelta;
  while (fixedAccumulator >= Time::fixedDeltaTime - 1e-9) {
    fixedAccumulator -= Time::fixedDeltaTime;
    Time::fixedTime += Time::fixedDeltaTime;
    Time::deltaTime = Time::fixedDeltaTime;
    World::RunStart();  // a component gets Start before its first FixedUpdate
    RunHooks(FramePhase::FixedStep);
    World::RunFixedUpdate();
  }
  Time::deltaTime = static_cast<float>(scaledDelta);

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
  PointerDispatch::Reset();
  UiOverlays::Reset();
  Time::Reset();
  fixedAccumulator = 0;
}
