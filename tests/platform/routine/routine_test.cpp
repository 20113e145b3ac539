// Routines on fake time: how long each wait lasts, which clock it follows, when a routine ends
// (and that its coroutine frame is destroyed then), stopping, delayed calls and wake order.
#include "platform/routine/routine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>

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
  // Keeps a reference to the counter, so the counter must outlive every coroutine frame that holds
  // a guard.
  explicit Alive(int& counter) : count(counter) { ++count; }
  ~Alive() { --count; }
  // A copy would count down a second time without having counted up, so copying is ruled out.
  Alive(const Alive&) = delete;
  Alive& operator=(const Alive&) = delete;
  int& count;
};

class Runner : public Component {
  COMPONENT(Runner)
 public:
  std::function<void(Runner&)> onUpdate;

  void Update() override {
    // Takes the action out before running it, so it runs in one Update only. The action may set
    // onUpdate again for a later frame without being overwritten on return.
    if (auto action = std::exchange(onUpdate, nullptr)) action(*this);
  }

  // Records the frame and both clocks at which the wait ended.
  template <class Wait>
  Routine WaitOnce(Wait wait, std::vector<uint64_t>& resumedFrames) {
    // The wait is a by-value parameter and therefore lives in the coroutine frame; the vector is a
    // reference and must outlive the routine.
    co_await std::move(wait);
    resumedFrames.push_back(Time::frameCount);
  }

  // Ends only when it is stopped from outside. The tick is counted after the wait, so n frames
  // after the start give n ticks, and alive shows whether the coroutine frame still exists.
  Routine Tick(int& alive, int& ticks) {
    Alive guard(alive);
    while (true) {
      co_await NextFrame{};
      ++ticks;
    }
  }

  // The name is taken by value because callers pass temporaries that are gone long before the
  // sleeper wakes. The guard is made before the wait, so alive goes up as soon as the routine
  // starts.
  Routine Sleep(int& alive, double seconds, std::string name) {
    Alive guard(alive);
    co_await Seconds{seconds};
    Events().push_back(name);
  }

  // Takes the handle by reference: the caller gets it only when StartCoroutine returns, after this
  // body has already run to its first wait. It must not be read before that wait.
  Routine StopsItself(int& alive, RoutineHandle& self) {
    Alive guard(alive);
    co_await NextFrame{};
    // Stopping the routine that is running does not cut it off here; the next line still runs, and
    // the frame goes away at the following wait.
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
  // Makes the routine without starting it, so each test can choose the moment of the start.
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
  // Two frames have run, so the routine starts after frame 2 and must resume in frame 3.
  uint64_t startedAfter = Time::frameCount;
  runner->StartCoroutine(GetParam().start(*runner, resumed));
  // The start runs the body up to its wait, and even a wait of zero or less must suspend there
  // instead of falling through.
  EXPECT_THAT(resumed, IsEmpty());
  Frames(3);
  EXPECT_THAT(resumed, ElementsAre(startedAfter + 1));
}

TEST_P(ShortWait, StartedDuringUpdateDoesNotResumeInTheSameFrame) {
  Runner* runner = MakeRunner();
  std::vector<uint64_t> resumed;
  uint64_t startedIn = 0;
  // Runs in the first of the three frames, while that frame's own resuming may still lie ahead; a
  // wait that looks finished already must hold until the next frame.
  runner->onUpdate = [&](Runner& self) {
    startedIn = Time::frameCount;
    self.StartCoroutine(GetParam().start(self, resumed));
  };
  Frames(3);
  EXPECT_THAT(resumed, ElementsAre(startedIn + 1));
}

// A negative time counts as zero, and a condition that is already true still costs one frame, so
// all these waits share the same expectation.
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
  // With the time scale at 1 both clocks advance alike, so one expected frame serves both.
  runner->StartCoroutine(runner->WaitOnce(Seconds{seconds}, scaled));
  runner->StartCoroutine(runner->WaitOnce(RealSeconds{seconds}, real));
  Frames(static_cast<int>(seconds / delta) + 3, delta);
  // The number of frames needed, rounded up: 0.07 s at 0.05 s a frame is 1.4, so frame 2. The 1e-6
  // keeps a quotient a hair above a whole number from costing another frame, and the minimum of 1
  // covers very short waits. Comparing this with a frame number assumes that the count starts at 0
  // for each test.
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
  // 0.5 s at the default step of 0.02 s is 25 frames, and the real clock passes them although
  // scaled time stands still.
  EXPECT_THAT(real, ElementsAre(25u));
  Time::timeScale = 1;
  Frames(25);
  // The scaled clock did not move for 100 frames, so its 25 frames begin only now: 100 + 25 = 125.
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
  // Four frames give four checks, so the condition was not tested at the start of the routine.
  EXPECT_EQ(checks, 4);
  open = true;
  Frames(2);
  // The fifth check succeeds and the routine resumes; the sixth frame must not test the condition
  // again.
  EXPECT_EQ(checks, 5);
  EXPECT_THAT(resumed, ElementsAre(5u));
}

// --- when a routine ends ---

enum class Ends { AtOnce, AtEndOfFrame, Never };

// The act runs between frames on a ticking routine, and ends says when that routine must be gone.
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
  // Without this, a routine that did not tick at all could pass for one that had ended.
  ASSERT_EQ(ticks, 2);
  GetParam().act(*runner, handle);
  switch (GetParam().ends) {
    case Ends::AtOnce:
      // The frame must be destroyed before the act returns, with no further frame in between.
      EXPECT_EQ(alive, 0);
      EXPECT_FALSE(Scheduler::IsRunning(handle));
      Frames(2);
      EXPECT_EQ(ticks, 2);
      break;
    case Ends::AtEndOfFrame:
      // A delayed destroy leaves the routine in place until the next frame has run, so it gets a
      // third tick before it goes.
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
      // Two ticks before the act and two after it: nothing was missed.
      EXPECT_EQ(ticks, 4);
      break;
  }
}

// Routines follow the activity of their object, not the enabled flag of their component:
// deactivating a parent ends them, while disabling the component alone leaves them running.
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
  // The routine holds a reference to self, which this assignment fills before the first frame lets
  // the body read it.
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
  // The refusal shows in three ways: a handle that tests false, nothing left in the scheduler, and
  // one warning that names the object.
  EXPECT_FALSE(handle);
  EXPECT_EQ(alive, 0);
  EXPECT_EQ(Scheduler::Count(), 0u);
  EXPECT_THAT(TakeEvents(), IsEmpty());
  EXPECT_THAT(Warnings(), ElementsAre(AllOf(HasSubstr("Sleeper"), HasSubstr("inactive"))));
}

TEST_F(RoutineTest, RoutineRunsAtOnceUpToItsFirstWait) {
  Runner* runner = MakeRunner();
  runner->StartCoroutine(runner->Sleep(alive, 1, "woke"));
  // Checked without running a frame: the guard exists already, so the body has begun inside
  // StartCoroutine.
  EXPECT_EQ(alive, 1);
  EXPECT_EQ(Scheduler::Count(), 1u);
}

// --- delayed calls ---

struct DelayedInvokeCase {
  std::string name;
  double delay;
  // Runs after the call is scheduled and before the first frame; null means that nothing happens
  // in between.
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
  // Twenty frames of 0.02 s cover 0.4 s, well past the longest delay of 0.1 s, so a second call
  // would be noticed as well.
  Frames(20);
  if (GetParam().called) {
    // A delay of 0.1 s gives 0.1 / 0.02 = 5, so the call comes in frame 5; a delay of zero is
    // raised to frame 1.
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
                                          // Active again before the first frame, so the test shows
                                          // that activation does not bring a cancelled call back.
                                          r.gameObject()->SetActive(false);
                                          r.gameObject()->SetActive(true);
                                        },
                                        false},
                      DelayedInvokeCase{"SurvivesDisablingTheComponent", 0.1,
                                        [](Runner& r, auto) { r.SetEnabled(false); }, true}),
    [](const auto& info) { return info.param.name; });

// --- order and bookkeeping ---

TEST_F(RoutineTest, RoutinesDueInOneFrameResumeInWakeTimeOrderThenStartOrder) {
  // Contains equal waits (0.05 and 0.01 twice each) and a zero, in no order. The single frame of
  // 0.1 s below makes all of them due together, and the names must come out as 7, 1, 3, 4, 2, 6,
  // 0, 5.
  const std::vector<double> waits = {0.05, 0.01, 0.03, 0.01, 0.02, 0.05, 0.04, 0.0};
  Runner* runner = MakeRunner();
  for (size_t i = 0; i < waits.size(); ++i)
    runner->StartCoroutine(runner->Sleep(alive, waits[i], std::to_string(i)));
  std::vector<size_t> order(waits.size());
  std::iota(order.begin(), order.end(), 0);
  // The stable sort keeps equal waits in start order, which is the tie rule being tested.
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
  // Started with the longest first, so the wake order is the reverse of the start order. Each wait
  // is a whole number of steps, while the clock adds up step by step; rounding must not push a
  // sleeper into the next frame.
  for (int i = kCount; i > 0; --i) runner->StartCoroutine(runner->Sleep(alive, i * kStep, "w"));
  for (int frame = 1; frame <= kCount; ++frame) {
    Engine::Frame(kStep);
    ASSERT_EQ(TakeEvents().size(), 1u) << "frame " << frame;
    ASSERT_EQ(alive, kCount - frame);
  }
}

TEST_F(RoutineTest, LongAndShortWaitsDueInOneFrameResumeInWakeTimeOrder) {
  Runner* runner = MakeRunner();
  // More than a second away when it begins, unlike the 0.5 s wait below, so the two start out in
  // different parts of the queue and still have to merge in wake order.
  runner->StartCoroutine(runner->Sleep(alive, 3.0, "wake 3.0"));
  Frames(10, 0.155);  // t = 1.55
  runner->StartCoroutine(runner->Sleep(alive, 1.5, "wake 3.05"));
  Frames(10, 0.105);  // t = 2.6
  runner->StartCoroutine(runner->Sleep(alive, 0.5, "wake 3.1"));
  EXPECT_THAT(TakeEvents(), IsEmpty());
  // Moves the clock from 2.6 to 3.6, past all three wake times at once.
  Engine::Frame(1.0);
  EXPECT_THAT(TakeEvents(), ElementsAre("wake 3.0", "wake 3.05", "wake 3.1"));
}

// Waits within the next second and far past it are kept apart; neither may keep piling up.
class StoppedWaits : public EngineTest, public ::testing::WithParamInterface<double> {};

TEST_P(StoppedWaits, StoppingWaitsAgainAndAgainDoesNotGrowTheWaitQueue) {
  Runner* runner = MakeRunner();
  for (int i = 0; i < 10000; ++i) {
    RoutineHandle handle = runner->StartCoroutine(runner->Sleep(alive, GetParam(), "never"));
    runner->StopCoroutine(handle);
    // A frame for every 100 waits lets the clock move a little: 100 frames, or 2 s, over the whole
    // loop.
    if (i % 100 == 0) Frames(1);
  }
  EXPECT_EQ(alive, 0);
  // Dropping stopped waits only when they fall due would not be enough: for 0.5 s, or 25 frames,
  // that would keep about 25 * 100 = 2500 entries. For 1e6 s it would keep all 10000.
  EXPECT_LT(Scheduler::TimedWaitEntries(), 1000u);
  Frames(1);
  EXPECT_THAT(TakeEvents(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Lengths, StoppedWaits, ::testing::Values(1e6, 0.5));

TEST_F(RoutineTest, RoutineStartedInTheSlotOfOneStoppedThisFrameKeepsItsOwnWait) {
  Runner* runner = MakeRunner();
  RoutineHandle victim;
  // The first sleeper wakes, stops the second (due in the same frame) and starts a new routine,
  // which takes the freed slot.
  struct Replacer {
    // The victim comes by reference because it is started after this routine; its handle is filled
    // in by the time this body wakes.
    static Routine Run(Runner& r, int& alive, RoutineHandle& victim) {
      co_await Seconds{0.05};
      r.StopCoroutine(victim);
      r.StartCoroutine(r.Sleep(alive, 10, "replacement woke"));
    }
  };
  runner->StartCoroutine(Replacer::Run(*runner, alive, victim));
  // Same wake time as the first sleeper but begun later, so the first one resumes before it and
  // can stop it.
  victim = runner->StartCoroutine(runner->Sleep(alive, 0.05, "victim woke"));
  Engine::Frame(0.1);
  EXPECT_THAT(TakeEvents(), IsEmpty());
  // Only the replacement holds a guard now. Had the victim's due entry been matched by slot alone,
  // it would have woken the replacement in this very frame instead of after 10 s.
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
      // alive is 1 here only if the inner body ran to its wait inside StartCoroutine, before this
      // line.
      Events().push_back(alive == 1 ? "inner waiting" : "inner not started");
    }
  };
  runner->StartCoroutine(Outer::Run(*runner, alive));
  Frames(1);
  EXPECT_THAT(TakeEvents(), ElementsAre("inner waiting"));
  // The inner wait of zero began during the first frame and so has to hold until the second.
  Frames(1);
  EXPECT_THAT(TakeEvents(), ElementsAre("inner woke"));
}

// --- many routines against a plain model of the waits ---

// Every wait that began, in one list: a frame resumes those that began in an earlier frame and
// whose clock reached their wake time (within a nanosecond); scaled waits before real ones, each
// clock's earliest wake first and, for the same wake, the wait that began first.
class WaitModel {
 public:
  // Must be called right before the matching co_await, so that model and scheduler read the same
  // clock and frame. Negative times count as zero, and the sequence number records which wait
  // began first.
  void Begin(int routine, bool real, double seconds) {
    double now = real ? Time::unscaledTime : Time::time;
    waits_.push_back({now + std::max(0.0, seconds), next_++, Time::frameCount, real, routine});
  }
  void Stop(int routine) {
    std::erase_if(waits_, [routine](const Wait& w) { return w.routine == routine; });
  }
  // The routines the frame just run should have resumed, in order; they leave the model.
  std::vector<int> TakeDue() {
    std::vector<Wait> due;
    // The predicate also copies each due wait before it is erased. The order of the copies does
    // not matter, as they are sorted next.
    std::erase_if(waits_, [&](const Wait& w) {
      double now = w.real ? Time::unscaledTime : Time::time;
      // Called after a frame has run, so a wait whose frame equals the current count began during
      // that frame and must wait for the next, even if its time is up.
      if (w.frame >= Time::frameCount || w.wake > now + 1e-9) return false;
      due.push_back(w);
      return true;
    });
    std::sort(due.begin(), due.end(), [](const Wait& a, const Wait& b) {
      // false sorts before true, which puts scaled waits ahead of real ones; then the earlier
      // wake, then the lower sequence number.
      return std::tie(a.real, a.wake, a.sequence) < std::tie(b.real, b.wake, b.sequence);
    });
    std::vector<int> routines;
    for (const Wait& w : due) routines.push_back(w.routine);
    return routines;
  }
  bool Empty() const { return waits_.empty(); }

 private:
  struct Wait {
    double wake;
    uint64_t sequence;
    uint64_t frame;
    bool real;
    int routine;
  };
  std::vector<Wait> waits_;
  uint64_t next_ = 0;
};

struct Step {
  bool real;
  double seconds;
};

// Tells the model about each wait just before it begins and adds its id after each resume. The
// steps are taken by value, as the caller's list is gone after the start; model and resumed must
// outlive the routine.
Routine Waiter(WaitModel& model, int id, std::vector<Step> steps, std::vector<int>& resumed) {
  for (const Step& step : steps) {
    model.Begin(id, step.real, step.seconds);
    if (step.real) {
      co_await RealSeconds{step.seconds};
    } else {
      co_await Seconds{step.seconds};
    }
    resumed.push_back(id);
  }
}

struct ModelCase {
  std::string name;
  std::vector<double> deltas;     // frame times, in turn
  std::vector<float> timeScales;  // one per frame, in turn
  int stopOneIn = 0;              // each frame stops about one routine in this many
  int startedInUpdate = 0;        // routines started from Update each frame
  int routines = 300;             // started before the first frame
};

void PrintTo(const ModelCase& c, std::ostream* os) {
  *os << c.name;
}

class WaitsAgainstModel : public EngineTest, public ::testing::WithParamInterface<ModelCase> {};

TEST_P(WaitsAgainstModel, ResumeTheRoutinesAPlainListWouldInItsOrder) {
  const ModelCase& c = GetParam();
  // Equal waits, waits a hair apart, on bucket edges, around the one-second reach of the
  // buckets and far past it.
  const std::vector<double> lengths = {0,   1e-10, 0.001, 1.0 / 128, 0.01, 0.0166, 0.05,
                                       0.3, 0.99,  1.0,   1.0078125, 1.5,  4.0,    -1};
  // A fixed seed, so a failing run can be repeated with the same choices.
  std::mt19937 random(7);
  // Gives a number from 0 to n - 1, so n must be at least 1.
  auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random); };
  WaitModel model;
  std::vector<int> resumed;
  std::vector<RoutineHandle> handles;
  Runner* runner = MakeRunner();
  auto start = [&] {
    std::vector<Step> steps(1 + pick(4));
    // Each routine has one to four waits, and about one wait in four follows the real clock.
    for (Step& step : steps) step = {pick(4) == 0, lengths[pick(lengths.size())]};
    // The id is the position the handle is about to take in the list. The stop loop below relies
    // on this to stop the same routine in the model.
    int id = static_cast<int>(handles.size());
    handles.push_back(runner->StartCoroutine(Waiter(model, id, steps, resumed)));
  };
  for (int i = 0; i < c.routines; ++i) start();
  runner->onUpdate = nullptr;
  // Runs at least 201 frames, then goes on until the model has no waits left. The cap of 3000
  // keeps a wait that does not end from hanging the test.
  for (int frame = 0; frame < 3000 && !(frame > 200 && model.Empty()); ++frame) {
    if (c.stopOneIn > 0) {
      for (size_t id = 0; id < handles.size(); ++id) {
        // The draw comes before the check for running, so each handle uses one random number,
        // whether or not its routine has ended.
        if (pick(c.stopOneIn) != 0 || !Scheduler::IsRunning(handles[id])) continue;
        runner->StopCoroutine(handles[id]);
        // Both sides must drop the routine, or the model would expect a resume that cannot come.
        model.Stop(static_cast<int>(id));
      }
    }
    if (frame < 200 && c.startedInUpdate > 0) {
      // Set again for each frame, because Update clears the action when it runs. Starting ends
      // after 200 frames so that the model can run empty.
      runner->onUpdate = [&](Runner&) {
        for (int i = 0; i < c.startedInUpdate; ++i) start();
      };
    }
    Time::timeScale = c.timeScales[frame % c.timeScales.size()];
    resumed.clear();
    Engine::Frame(c.deltas[frame % c.deltas.size()]);
    // Stops at the first difference, since later frames would only repeat its consequences.
    ASSERT_EQ(resumed, model.TakeDue()) << "frame " << Time::frameCount;
  }
  // Fails when the loop ended at its cap with waits still open.
  EXPECT_TRUE(model.Empty());
  EXPECT_EQ(Scheduler::Count(), 0u);
}

// Frame times and time scales repeat separately. In StartsDuringUpdate both have two entries, so
// each 1/30 s frame meets scale 0, and scaled time advances only in the 0.01 s frames. The jumps
// of 1.7 s and 3.1 s each pass the whole one-second reach in a single frame.
INSTANTIATE_TEST_SUITE_P(
    Frames, WaitsAgainstModel,
    ::testing::Values(ModelCase{"SixtyFramesASecond", {1.0 / 60}, {1}},
                      ModelCase{"FramesShorterThanABucket", {0.003}, {1}},
                      ModelCase{"FramesThatJumpPastTheBuckets", {1.0 / 60, 1.7, 0.004, 3.1}, {1}},
                      ModelCase{"FrozenAndDoubledTime", {1.0 / 60}, {1, 1, 0, 0, 0, 2, 2, 0.5}},
                      ModelCase{"StopsBetweenFrames", {1.0 / 60, 0.05}, {1}, 40},
                      ModelCase{"StartsDuringUpdate", {0.01, 1.0 / 30}, {1, 0}, 60, 3},
                      ModelCase{"CrowdedBuckets", {1.0 / 60}, {1}, 0, 0, 3000}),
    [](const auto& info) { return info.param.name; });

// A wait that begins after a crowd of others but ends before them resumes first, whatever the
// size of the crowd (sizes around those where the queue's storage fills a block of entries).
class CrowdOvertaken : public EngineTest, public ::testing::WithParamInterface<int> {};

TEST_P(CrowdOvertaken, LaterWaitEndingFirstResumesBeforeTheCrowd) {
  Runner* runner = MakeRunner();
  std::vector<std::string> expected = {"overtaker"};
  for (int i = 0; i < GetParam(); ++i) {
    runner->StartCoroutine(runner->Sleep(alive, 0.505, "crowd " + std::to_string(i)));
    expected.push_back("crowd " + std::to_string(i));
  }
  Engine::Frame(0.02);
  // Begins at 0.02 and wakes at 0.502, just 0.003 s before the crowd at 0.505. The 0.6 s frame
  // that follows makes them all due together, so only correct ordering puts it first.
  runner->StartCoroutine(runner->Sleep(alive, 0.482, "overtaker"));
  Engine::Frame(0.6);
  EXPECT_THAT(TakeEvents(), ElementsAreArray(expected));
  EXPECT_EQ(alive, 0);
}

INSTANTIATE_TEST_SUITE_P(Sizes, CrowdOvertaken, ::testing::Values(1, 63, 64, 65, 1000));

// --- owners with many routines ---

struct OwnerStopCase {
  std::string name;
  int routines;
  std::function<void(Runner&)> stop;
};

void PrintTo(const OwnerStopCase& c, std::ostream* os) {
  *os << c.name;
}

// The counters are members, like `alive`: the routines still running at the end are destroyed
// by TearDown and count down as they go.
class OwnerStop : public EngineTest, public ::testing::WithParamInterface<OwnerStopCase> {
 protected:
  int ownerAlive = 0, othersAlive = 0, ownerTicks = 0, otherTicks = 0;
};

TEST_P(OwnerStop, EndsEveryRoutineOfTheOwnerAndNoneOfOthers) {
  const OwnerStopCase& c = GetParam();
  Runner* owner = MakeRunner("Owner");
  Runner* before = MakeRunner("Before");
  Runner* after = MakeRunner("After");
  // The owner's routines started between those of others, so their records interleave.
  for (int i = 0; i < c.routines; ++i) {
    before->StartCoroutine(before->Tick(othersAlive, otherTicks));
    owner->StartCoroutine(owner->Tick(ownerAlive, ownerTicks));
    // Wake times run from 0.5 s up to 0.5999 s for 1000 routines, so none falls due in the two
    // frames before the owner is stopped.
    after->StartCoroutine(after->Sleep(othersAlive, 0.5 + i * 1e-4, "slept"));
  }
  Frames(2);
  ASSERT_EQ(ownerTicks, 2 * c.routines);
  c.stop(*owner);
  EXPECT_EQ(ownerAlive, 0);
  // Per round one ticker of before and one sleeper of after remain.
  EXPECT_EQ(othersAlive, 2 * c.routines);
  EXPECT_EQ(Scheduler::Count(), static_cast<size_t>(2 * c.routines));
  // Makes 32 frames in all, or 0.64 s, which is past the last sleeper. The tickers then stand at
  // 32 ticks each, and only they are still alive.
  Frames(30);
  EXPECT_EQ(ownerTicks, 2 * c.routines);
  EXPECT_EQ(otherTicks, 32 * c.routines);
  EXPECT_EQ(TakeEvents().size(), static_cast<size_t>(c.routines));
  EXPECT_EQ(othersAlive, c.routines);
  // The owner's list is empty but works again.
  owner->gameObject()->SetActive(true);
  owner->StartCoroutine(owner->Tick(ownerAlive, ownerTicks));
  Frames(1);
  EXPECT_EQ(ownerAlive, 1);
  EXPECT_EQ(ownerTicks, 2 * c.routines + 1);
}

INSTANTIATE_TEST_SUITE_P(
    Counts, OwnerStop,
    ::testing::Values(
        OwnerStopCase{"OneDeactivated", 1, [](Runner& r) { r.gameObject()->SetActive(false); }},
        OwnerStopCase{"ManyDeactivated", 1000, [](Runner& r) { r.gameObject()->SetActive(false); }},
        OwnerStopCase{"ManyStoppedAll", 1000, [](Runner& r) { r.StopAllCoroutines(); }},
        OwnerStopCase{"ManyStoppedOneByOneFromTheMiddle", 1000,
                      [](Runner& r) {
                        // Stopping by handle unlinks records from the middle of the list.
                        std::vector<RoutineHandle> handles;
                        // These counters are locals that the routines refer to, so all three
                        // routines must be ended before the lambda returns.
                        int spare = 0, ticks = 0;
                        for (int i = 0; i < 3; ++i)
                          handles.push_back(r.StartCoroutine(r.Tick(spare, ticks)));
                        r.StopCoroutine(handles[1]);
                        r.StopCoroutine(handles[0]);
                        r.StopAllCoroutines();
                        // Two went by handle and the third through StopAllCoroutines, which must
                        // still find it after the unlinking around it.
                        EXPECT_EQ(spare, 0);
                      }}),
    [](const auto& info) { return info.param.name; });

// Ending an owner's routines destroys their frames newest first, whichever way they end, also
// after some were stopped by handle from the oldest end and the middle of the owner's list.
struct OwnerStopWay {
  std::string name;
  // A plain function pointer is enough, because the lambdas below capture nothing.
  void (*stop)(Runner&);
};

void PrintTo(const OwnerStopWay& c, std::ostream* os) {
  *os << c.name;
}

class OwnerStopOrder : public EngineTest, public ::testing::WithParamInterface<OwnerStopWay> {};

TEST_P(OwnerStopOrder, EndsTheNewestRoutineFirst) {
  struct Mark {
    std::string name;
    // Runs when the coroutine frame is destroyed, so the events show the order in which frames go.
    ~Mark() { Events().push_back(name + " ended"); }
  };
  struct Holds {
    static Routine Run(std::string name) {
      Mark mark{std::move(name)};
      co_await Seconds{10};
    }
  };
  Runner* owner = MakeRunner("Owner");
  Runner* other = MakeRunner("Other");
  std::vector<RoutineHandle> handles;
  for (std::string name : {"a", "b", "c", "d", "e"}) {
    handles.push_back(owner->StartCoroutine(Holds::Run(name)));
    // Interleaved with the owner's routines, so the two owners' records alternate and a stop that
    // followed the global order would hit the wrong ones.
    other->StartCoroutine(Holds::Run("other " + name));
  }
  Frames(1);
  // Handle 0 is "a", the oldest, and handle 2 is "c", from the middle; b, d and e remain.
  owner->StopCoroutine(handles[0]);
  owner->StopCoroutine(handles[2]);
  EXPECT_THAT(TakeEvents(), ElementsAre("a ended", "c ended"));
  // Started after the gaps were made; it must still count as the newest and go first.
  owner->StartCoroutine(Holds::Run("f"));
  GetParam().stop(*owner);
  EXPECT_THAT(TakeEvents(), ElementsAre("f ended", "e ended", "d ended", "b ended"));
  // The five routines of the other owner are untouched.
  EXPECT_EQ(Scheduler::Count(), 5u);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, OwnerStopOrder,
    ::testing::Values(OwnerStopWay{"Deactivated",
                                   [](Runner& r) { r.gameObject()->SetActive(false); }},
                      OwnerStopWay{"StoppedAll", [](Runner& r) { r.StopAllCoroutines(); }},
                      OwnerStopWay{"ComponentDestroyed", [](Runner& r) { DestroyImmediate(&r); }}),
    [](const auto& info) { return info.param.name; });

TEST_F(RoutineTest, RoutineStoppingAnotherOwnerDueInTheSameFrameKeepsItFromResuming) {
  Runner* stopper = MakeRunner("Stopper");
  Runner* victim = MakeRunner("Victim");
  struct Stops {
    static Routine Run(Runner* target) {
      co_await Seconds{0.05};
      Events().push_back("stopper");
      target->gameObject()->SetActive(false);
    }
  };
  stopper->StartCoroutine(Stops::Run(victim));
  // Same wake time as the stopper but begun later, so all 50 are due in this frame yet still
  // waiting when it deactivates their object.
  for (int i = 0; i < 50; ++i) victim->StartCoroutine(victim->Sleep(alive, 0.05, "victim"));
  // Due before the stopper, so this one does resume; the rest of its owner's routines must not.
  victim->StartCoroutine(victim->Sleep(alive, 0.01, "victim early"));
  Engine::Frame(0.1);
  EXPECT_THAT(TakeEvents(), ElementsAre("victim early", "stopper"));
  EXPECT_EQ(alive, 0);
  EXPECT_EQ(Scheduler::Count(), 0u);
}

TEST_F(RoutineTest, RoutineDeactivatingItsOwnObjectRunsToItsNextWaitAndTakesItsSiblings) {
  Runner* runner = MakeRunner();
  struct Deactivates {
    static Routine Run(Runner& r, int& alive) {
      Alive guard(alive);
      co_await Seconds{0.05};
      r.gameObject()->SetActive(false);
      // This routine's own guard still counts, so a value of 1 means that all siblings were
      // destroyed before SetActive returned.
      Events().push_back(alive == 1 ? "siblings ended" : "siblings alive");
      // The routine was already ended by the deactivation, so this wait is where it stops and its
      // frame is destroyed.
      co_await NextFrame{};
      Events().push_back("after its next wait");
    }
  };
  runner->StartCoroutine(runner->Sleep(alive, 0.04, "earlier sibling"));
  runner->StartCoroutine(Deactivates::Run(*runner, alive));
  for (int i = 0; i < 20; ++i) runner->StartCoroutine(runner->Sleep(alive, 0.05, "later sibling"));
  // Not due in this frame at all; it shows that the deactivation also takes routines that are
  // still far from waking.
  runner->StartCoroutine(runner->Sleep(alive, 2.0, "far sibling"));
  Engine::Frame(0.1);
  EXPECT_THAT(TakeEvents(), ElementsAre("earlier sibling", "siblings ended"));
  // Zero rather than 1: the deactivating routine itself is gone too, once it has reached its wait.
  EXPECT_EQ(alive, 0);
  Frames(3);
  EXPECT_THAT(TakeEvents(), IsEmpty());
  EXPECT_EQ(Scheduler::Count(), 0u);
}

TEST_F(RoutineTest, RoutineMadeButNotStartedSurvivesEveryOtherRoutineEnding) {
  Runner* runner = MakeRunner();
  // Made first; every started routine ends before it starts, and more are made meanwhile, so
  // its frame must not be handed out again.
  Routine kept = runner->Sleep(alive, 0, "kept woke");
  for (int i = 0; i < 100; ++i) runner->StartCoroutine(runner->Sleep(alive, 0, "early"));
  Frames(1);
  EXPECT_EQ(TakeEvents().size(), 100u);
  EXPECT_EQ(alive, 0);  // a routine's body runs only once it starts
  for (int i = 0; i < 100; ++i) runner->StartCoroutine(runner->Sleep(alive, 0, "late"));
  // Starting takes the routine over, so the named variable has to be moved in.
  runner->StartCoroutine(std::move(kept));
  // The 100 late sleepers and the kept one have each run to their wait.
  EXPECT_EQ(alive, 101);
  Frames(1);
  std::vector<std::string> events = TakeEvents();
  ASSERT_EQ(events.size(), 101u);
  // All 101 waits are zero and began at the same time, so start order decides, and the kept
  // routine was started last.
  EXPECT_EQ(events.back(), "kept woke");
  EXPECT_EQ(alive, 0);
}

}  // namespace
}  // namespace enginetest
