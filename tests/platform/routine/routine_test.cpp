// Routines on fake time: how long each wait lasts, which clock it follows, when a routine ends
// (and that its coroutine frame is destroyed then), stopping, delayed calls and wake order.
#include "platform/routine/routine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>

#include "tests/platform/engine_probe.h"
#include "tests/support/print.h"

namespace enginetest {
namespace {

using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Counts the coroutine frames alive: constructed in a routine body, destroyed with its frame.
struct Alive {
  explicit Alive(int& counter) : count(counter) { ++count; }
  ~Alive() { --count; }
  Alive(const Alive&) = delete;
  Alive& operator=(const Alive&) = delete;
  int& count;
};

class Runner : public Component {
  COMPONENT(Runner)
 public:
  std::function<void(Runner&)> onUpdate;

  void Update() override {
    if (auto action = std::exchange(onUpdate, nullptr)) action(*this);
  }

  // Records the frame and both clocks at which the wait ended.
  template <class Wait>
  Routine WaitOnce(Wait wait, std::vector<uint64_t>& resumedFrames) {
    co_await std::move(wait);
    resumedFrames.push_back(Time::frameCount);
  }

  Routine Tick(int& alive, int& ticks) {
    Alive guard(alive);
    while (true) {
      co_await NextFrame{};
      ++ticks;
    }
  }

  Routine Sleep(int& alive, double seconds, std::string name) {
    Alive guard(alive);
    co_await Seconds{seconds};
    Events().push_back(name);
  }

  Routine StopsItself(int& alive, RoutineHandle& self) {
    Alive guard(alive);
    co_await NextFrame{};
    StopCoroutine(self);
    Events().push_back("after stop");
    co_await NextFrame{};
    Events().push_back("after next wait");
  }
};

using RoutineTest = EngineTest;

Runner* MakeRunner(const std::string& name = "R", GameObject* parent = nullptr) {
  return GameObject::Create(name, parent)->AddComponent<Runner>();
}

// --- every wait lasts at least one frame ---

struct ShortWaitCase {
  std::string name;
  std::function<Routine(Runner&, std::vector<uint64_t>&)> start;
};

void PrintTo(const ShortWaitCase& c, std::ostream* os) {
  *os << c.name;
}

class ShortWait : public EngineTest, public ::testing::WithParamInterface<ShortWaitCase> {};

TEST_P(ShortWait, StartedBetweenFramesResumesInTheNextFrame) {
  Runner* runner = MakeRunner();
  std::vector<uint64_t> resumed;
  Frames(2);
  uint64_t startedAfter = Time::frameCount;
  runner->StartCoroutine(GetParam().start(*runner, resumed));
  EXPECT_THAT(resumed, IsEmpty());
  Frames(3);
  EXPECT_THAT(resumed, ElementsAre(startedAfter + 1));
}

TEST_P(ShortWait, StartedDuringUpdateDoesNotResumeInTheSameFrame) {
  Runner* runner = MakeRunner();
  std::vector<uint64_t> resumed;
  uint64_t startedIn = 0;
  runner->onUpdate = [&](Runner& self) {
    startedIn = Time::frameCount;
    self.StartCoroutine(GetParam().start(self, resumed));
  };
  Frames(3);
  EXPECT_THAT(resumed, ElementsAre(startedIn + 1));
}

INSTANTIATE_TEST_SUITE_P(
    Waits, ShortWait,
    ::testing::Values(
        ShortWaitCase{"ZeroSeconds",
                      [](Runner& r, auto& out) { return r.WaitOnce(Seconds{0}, out); }},
        ShortWaitCase{"NegativeSeconds",
                      [](Runner& r, auto& out) { return r.WaitOnce(Seconds{-1}, out); }},
        ShortWaitCase{"ZeroRealSeconds",
                      [](Runner& r, auto& out) { return r.WaitOnce(RealSeconds{0}, out); }},
        ShortWaitCase{"NextFrame",
                      [](Runner& r, auto& out) { return r.WaitOnce(NextFrame{}, out); }},
        ShortWaitCase{
            "UntilAlreadyTrue",
            [](Runner& r, auto& out) { return r.WaitOnce(Until{[] { return true; }}, out); }}),
    [](const auto& info) { return info.param.name; });

// --- timed waits end on the first frame whose clock reaches the wake time ---

struct TimedCase {
  double frameDelta;
  double seconds;
};

void PrintTo(const TimedCase& c, std::ostream* os) {
  *os << "frameDelta=" << testsupport::Printed(c.frameDelta)
      << ", seconds=" << testsupport::Printed(c.seconds);
}

class TimedWait : public EngineTest, public ::testing::WithParamInterface<TimedCase> {};

TEST_P(TimedWait, EndsOnTheFirstFrameThatReachesItsTimeOnEitherClock) {
  const auto [delta, seconds] = GetParam();
  Runner* runner = MakeRunner();
  std::vector<uint64_t> scaled, real;
  runner->StartCoroutine(runner->WaitOnce(Seconds{seconds}, scaled));
  runner->StartCoroutine(runner->WaitOnce(RealSeconds{seconds}, real));
  Frames(static_cast<int>(seconds / delta) + 3, delta);
  auto expected = static_cast<uint64_t>(std::max(1.0, std::ceil(seconds / delta - 1e-6)));
  EXPECT_THAT(scaled, ElementsAre(expected));
  EXPECT_THAT(real, ElementsAre(expected));
}

INSTANTIATE_TEST_SUITE_P(FrameRates, TimedWait,
                         ::testing::Values(TimedCase{0.02, 0.1}, TimedCase{1.0 / 60, 1.0},
                                           TimedCase{1.0 / 30, 2.5}, TimedCase{0.05, 0.07},
                                           TimedCase{0.1, 0.3}, TimedCase{0.1, 0.0001}));

TEST_F(RoutineTest, ScaledWaitsFreezeAtTimeScaleZeroAndRealWaitsDoNot) {
  Runner* runner = MakeRunner();
  std::vector<uint64_t> scaled, real;
  Time::timeScale = 0;
  runner->StartCoroutine(runner->WaitOnce(Seconds{0.5}, scaled));
  runner->StartCoroutine(runner->WaitOnce(RealSeconds{0.5}, real));
  Frames(100);
  EXPECT_THAT(scaled, IsEmpty());
  EXPECT_THAT(real, ElementsAre(25u));
  Time::timeScale = 1;
  Frames(25);
  EXPECT_THAT(scaled, ElementsAre(125u));
}

TEST_F(RoutineTest, UntilTestsItsConditionOnceAFrameAndResumesWhenItHolds) {
  Runner* runner = MakeRunner();
  int checks = 0;
  bool open = false;
  std::vector<uint64_t> resumed;
  runner->StartCoroutine(runner->WaitOnce(Until{[&] {
                                            ++checks;
                                            return open;
                                          }},
                                          resumed));
  Frames(4);
  EXPECT_EQ(checks, 4);
  open = true;
  Frames(2);
  EXPECT_EQ(checks, 5);
  EXPECT_THAT(resumed, ElementsAre(5u));
}

// --- when a routine ends ---

enum class Ends { AtOnce, AtEndOfFrame, Never };

struct EndCase {
  std::string name;
  std::function<void(Runner&, RoutineHandle)> act;
  Ends ends;
};

void PrintTo(const EndCase& c, std::ostream* os) {
  *os << c.name;
}

class RoutineEnd : public EngineTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(RoutineEnd, EndsAndDestroysItsFrameAsPromised) {
  GameObject* parent = GameObject::Create("Parent");
  Runner* runner = MakeRunner("R", parent);
  int ticks = 0;
  RoutineHandle handle = runner->StartCoroutine(runner->Tick(alive, ticks));
  Frames(2);
  ASSERT_EQ(ticks, 2);
  GetParam().act(*runner, handle);
  switch (GetParam().ends) {
    case Ends::AtOnce:
      EXPECT_EQ(alive, 0);
      EXPECT_FALSE(Scheduler::IsRunning(handle));
      Frames(2);
      EXPECT_EQ(ticks, 2);
      break;
    case Ends::AtEndOfFrame:
      EXPECT_EQ(alive, 1);
      Frames(1);
      EXPECT_EQ(alive, 0);
      EXPECT_FALSE(Scheduler::IsRunning(handle));
      Frames(2);
      EXPECT_EQ(ticks, 3);  // it still ran in the frame that ended with the destroy
      break;
    case Ends::Never:
      Frames(2);
      EXPECT_EQ(alive, 1);
      EXPECT_EQ(ticks, 4);
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Owners, RoutineEnd,
    ::testing::Values(
        EndCase{"DeactivatingTheObject", [](Runner& r, auto) { r.gameObject()->SetActive(false); },
                Ends::AtOnce},
        EndCase{"DeactivatingAParent",
                [](Runner& r, auto) { r.gameObject()->parent()->SetActive(false); }, Ends::AtOnce},
        EndCase{"DestroyingTheObject", [](Runner& r, auto) { Destroy(r.gameObject()); },
                Ends::AtEndOfFrame},
        EndCase{"DestroyingTheParent", [](Runner& r, auto) { Destroy(r.gameObject()->parent()); },
                Ends::AtEndOfFrame},
        EndCase{"DestroyingTheComponent", [](Runner& r, auto) { Destroy(&r); }, Ends::AtEndOfFrame},
        EndCase{"DestroyImmediate", [](Runner& r, auto) { DestroyImmediate(r.gameObject()); },
                Ends::AtOnce},
        EndCase{"StopCoroutineByHandle", [](Runner& r, RoutineHandle h) { r.StopCoroutine(h); },
                Ends::AtOnce},
        EndCase{"StopAllCoroutines", [](Runner& r, auto) { r.StopAllCoroutines(); }, Ends::AtOnce},
        EndCase{"DisablingTheComponentOnly", [](Runner& r, auto) { r.SetEnabled(false); },
                Ends::Never},
        EndCase{"StoppingAnotherComponentsRoutines",
                [](Runner&, auto) { MakeRunner("Other")->StopAllCoroutines(); }, Ends::Never}),
    [](const auto& info) { return info.param.name; });

TEST_F(RoutineTest, RoutineStoppingItselfEndsAtItsNextWait) {
  Runner* runner = MakeRunner();
  RoutineHandle self;
  self = runner->StartCoroutine(runner->StopsItself(alive, self));
  Frames(3);
  EXPECT_THAT(TakeEvents(), ElementsAre("after stop"));
  EXPECT_EQ(alive, 0);
  EXPECT_EQ(Scheduler::Count(), 0u);
}

TEST_F(RoutineTest, StartOnAnInactiveObjectIsRefusedWithAMessage) {
  Runner* runner = MakeRunner("Sleeper");
  runner->gameObject()->SetActive(false);
  RoutineHandle handle = runner->StartCoroutine(runner->Sleep(alive, 0, "ran"));
  Frames(2);
  EXPECT_FALSE(handle);
  EXPECT_EQ(alive, 0);
  EXPECT_EQ(Scheduler::Count(), 0u);
  EXPECT_THAT(TakeEvents(), IsEmpty());
  EXPECT_THAT(Warnings(), ElementsAre(AllOf(HasSubstr("Sleeper"), HasSubstr("inactive"))));
}

TEST_F(RoutineTest, RoutineRunsAtOnceUpToItsFirstWait) {
  Runner* runner = MakeRunner();
  runner->StartCoroutine(runner->Sleep(alive, 1, "woke"));
  EXPECT_EQ(alive, 1);
  EXPECT_EQ(Scheduler::Count(), 1u);
}

// --- delayed calls ---

struct DelayedInvokeCase {
  std::string name;
  double delay;
  std::function<void(Runner&, RoutineHandle)> meanwhile;
  bool called;
};

void PrintTo(const DelayedInvokeCase& c, std::ostream* os) {
  *os << c.name;
}

class InvokeTest : public EngineTest, public ::testing::WithParamInterface<DelayedInvokeCase> {};

TEST_P(InvokeTest, CallsOnceAfterTheDelayUnlessCancelled) {
  Runner* runner = MakeRunner();
  std::vector<uint64_t> calls;
  RoutineHandle handle =
      runner->Invoke([&] { calls.push_back(Time::frameCount); }, GetParam().delay);
  if (GetParam().meanwhile) GetParam().meanwhile(*runner, handle);
  Frames(20);
  if (GetParam().called) {
    auto expected =
        static_cast<uint64_t>(std::max(1.0, std::ceil(GetParam().delay / kStep - 1e-6)));
    EXPECT_THAT(calls, ElementsAre(expected));
  } else {
    EXPECT_THAT(calls, IsEmpty());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Delays, InvokeTest,
    ::testing::Values(DelayedInvokeCase{"AfterTheDelay", 0.1, nullptr, true},
                      DelayedInvokeCase{"ZeroDelayNextFrame", 0, nullptr, true},
                      DelayedInvokeCase{"CancelledByHandle", 0.1,
                                        [](Runner& r, RoutineHandle h) { r.StopCoroutine(h); },
                                        false},
                      DelayedInvokeCase{"CancelledByDeactivation", 0.1,
                                        [](Runner& r, auto) {
                                          r.gameObject()->SetActive(false);
                                          r.gameObject()->SetActive(true);
                                        },
                                        false},
                      DelayedInvokeCase{"SurvivesDisablingTheComponent", 0.1,
                                        [](Runner& r, auto) { r.SetEnabled(false); }, true}),
    [](const auto& info) { return info.param.name; });

// --- order and bookkeeping ---

TEST_F(RoutineTest, RoutinesDueInOneFrameResumeInWakeTimeOrderThenStartOrder) {
  const std::vector<double> waits = {0.05, 0.01, 0.03, 0.01, 0.02, 0.05, 0.04, 0.0};
  Runner* runner = MakeRunner();
  for (size_t i = 0; i < waits.size(); ++i)
    runner->StartCoroutine(runner->Sleep(alive, waits[i], std::to_string(i)));
  std::vector<size_t> order(waits.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return waits[a] < waits[b]; });
  std::vector<std::string> expected;
  for (size_t i : order) expected.push_back(std::to_string(i));
  Engine::Frame(0.1);
  EXPECT_THAT(TakeEvents(), ElementsAreArray(expected));
  EXPECT_EQ(alive, 0);
}

TEST_F(RoutineTest, ManySleepersWakeOneByOneAtTheirTimes) {
  Runner* runner = MakeRunner();
  constexpr int kCount = 200;
  for (int i = kCount; i > 0; --i) runner->StartCoroutine(runner->Sleep(alive, i * kStep, "w"));
  for (int frame = 1; frame <= kCount; ++frame) {
    Engine::Frame(kStep);
    ASSERT_EQ(TakeEvents().size(), 1u) << "frame " << frame;
    ASSERT_EQ(alive, kCount - frame);
  }
}

TEST_F(RoutineTest, LongAndShortWaitsDueInOneFrameResumeInWakeTimeOrder) {
  Runner* runner = MakeRunner();
  runner->StartCoroutine(runner->Sleep(alive, 3.0, "wake 3.0"));
  Frames(10, 0.155);  // t = 1.55
  runner->StartCoroutine(runner->Sleep(alive, 1.5, "wake 3.05"));
  Frames(10, 0.105);  // t = 2.6
  runner->StartCoroutine(runner->Sleep(alive, 0.5, "wake 3.1"));
  EXPECT_THAT(TakeEvents(), IsEmpty());
  Engine::Frame(1.0);
  EXPECT_THAT(TakeEvents(), ElementsAre("wake 3.0", "wake 3.05", "wake 3.1"));
}

TEST_F(RoutineTest, StoppingLongWaitsAgainAndAgainDoesNotGrowTheWaitHeaps) {
  Runner* runner = MakeRunner();
  for (int i = 0; i < 10000; ++i) {
    RoutineHandle handle = runner->StartCoroutine(runner->Sleep(alive, 1e6, "never"));
    runner->StopCoroutine(handle);
    if (i % 100 == 0) Frames(1);
  }
  EXPECT_EQ(alive, 0);
  EXPECT_LT(Scheduler::TimedWaitEntries(), 1000u);
}

TEST_F(RoutineTest, RoutineStartedInTheSlotOfOneStoppedThisFrameKeepsItsOwnWait) {
  Runner* runner = MakeRunner();
  RoutineHandle victim;
  // The first sleeper wakes, stops the second (due in the same frame) and starts a new routine,
  // which takes the freed slot.
  struct Replacer {
    static Routine Run(Runner& r, int& alive, RoutineHandle& victim) {
      co_await Seconds{0.05};
      r.StopCoroutine(victim);
      r.StartCoroutine(r.Sleep(alive, 10, "replacement woke"));
    }
  };
  runner->StartCoroutine(Replacer::Run(*runner, alive, victim));
  victim = runner->StartCoroutine(runner->Sleep(alive, 0.05, "victim woke"));
  Engine::Frame(0.1);
  EXPECT_THAT(TakeEvents(), IsEmpty());
  EXPECT_EQ(alive, 1);
  Frames(5);
  EXPECT_THAT(TakeEvents(), IsEmpty());
}

TEST_F(RoutineTest, RoutineStartedByARoutineRunsToItsFirstWaitAtOnce) {
  Runner* runner = MakeRunner();
  struct Outer {
    static Routine Run(Runner& r, int& alive) {
      co_await NextFrame{};
      r.StartCoroutine(r.Sleep(alive, 0, "inner woke"));
      Events().push_back(alive == 1 ? "inner waiting" : "inner not started");
    }
  };
  runner->StartCoroutine(Outer::Run(*runner, alive));
  Frames(1);
  EXPECT_THAT(TakeEvents(), ElementsAre("inner waiting"));
  Frames(1);
  EXPECT_THAT(TakeEvents(), ElementsAre("inner woke"));
}

}  // namespace
}  // namespace enginetest
