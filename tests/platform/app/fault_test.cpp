// Faults at callback boundaries: whatever escapes a hook, a routine, a posted work item or a
// system hook is logged naming where it came from, and the rest of the frame still runs.
// Also: changes to the frame lists during a frame are deferred, and posts from many threads.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <utility>

#include "platform/app/main_queue.h"
#include "tests/platform/engine_probe.h"
#include "tests/support/print.h"

namespace enginetest {
namespace {

using ::testing::AllOf;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Only whole strings match, so counting "A.Update" does not pick up "A2.Update".
int CountOf(const std::vector<std::string>& events, const std::string& event) {
  return static_cast<int>(std::count(events.begin(), events.end(), event));
}

struct HookFaultCase {
  std::string hook;
  // True throws a runtime_error whose text must reach the log; false throws an int, which carries
  // no text to report.
  bool standardException;
};

void PrintTo(const HookFaultCase& c, std::ostream* os) {
  *os << "hook=" << testsupport::Printed(c.hook)
      << ", standardException=" << testsupport::Printed(c.standardException);
}

class HookFault : public EngineTest, public ::testing::WithParamInterface<HookFaultCase> {};

TEST_P(HookFault, IsLoggedWithObjectComponentAndCallbackAndTheFrameGoesOn) {
  const auto [hook, standard] = GetParam();
  GameObject* faulty = GameObject::Create("Faulty");
  GameObject* healthy = GameObject::Create("Healthy");
  {
    BuildScope scope;
    // The action is passed along with AddComponent, because one assigned afterwards could miss
    // Awake and OnEnable. Once limits the fault to a single call, so the three frames must leave
    // exactly one error. The capture copies standard by name because it is a structured binding.
    faulty->AddComponent<Probe>(
        "A", std::map<std::string, Probe::Action>{{hook, Once([standard = standard](Probe&) {
                                                     if (standard) throw std::runtime_error("boom");
                                                     throw 7;
                                                   })}});
    faulty->AddComponent<Probe>("A2");
    healthy->AddComponent<Probe>("B");
  }
  Frames(2);
  // Destroy is deferred, so the faulty object still gets the third frame's updates, and its
  // OnDisable and OnDestroy run for the cases that throw there.
  Destroy(faulty);
  Frames(1);

  // For example "Faulty/Probe.Update failed: boom", or "Faulty/Probe.Update failed" when the
  // thrown value has no text.
  std::string expected = "Faulty/Probe." + hook + " failed" + (standard ? ": boom" : "");
  EXPECT_THAT(Errors(), ElementsAre(expected));
  auto events = TakeEvents();
  // A2 shares the faulty object and B sits on another one, so both a sibling and an unrelated
  // component must keep their full count.
  for (const std::string label : {"A2", "B"}) {
    EXPECT_EQ(CountOf(events, label + ".Update"), 3) << label;
    EXPECT_EQ(CountOf(events, label + ".LateUpdate"), 3) << label;
  }
  // Holds for each case, including the one in which OnDestroy itself throws.
  EXPECT_EQ(CountOf(events, "A.OnDestroy"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Hooks, HookFault,
    ::testing::Values(HookFaultCase{"Awake", true}, HookFaultCase{"OnEnable", true},
                      HookFaultCase{"Start", true}, HookFaultCase{"FixedUpdate", true},
                      HookFaultCase{"Update", true}, HookFaultCase{"LateUpdate", true},
                      HookFaultCase{"OnDisable", true}, HookFaultCase{"OnDestroy", true},
                      HookFaultCase{"Start", false}, HookFaultCase{"Update", false},
                      HookFaultCase{"Awake", false}),
    [](const auto& info) {
      // The suffix keeps names unique, since Start, Update and Awake each appear with both kinds
      // of exception.
      return info.param.hook + (info.param.standardException ? "" : "NonStandard");
    });

// Placed as a local in a routine, it counts the routine frames that still exist, so a count of
// zero shows that the frame was destroyed. The counter is held by reference and has to outlive the
// routine.
struct Alive {
  explicit Alive(int& counter) : count(counter) { ++count; }
  ~Alive() { --count; }
  int& count;
};

class Thrower : public Component {
  COMPONENT(Thrower)
 public:
  Routine ThrowAfterAFrame(int& alive, bool standard) {
    Alive guard(alive);
    co_await NextFrame{};
    if (standard) throw std::runtime_error("boom");
    throw 7;
  }
  Routine ThrowingCondition(int& alive, bool standard) {
    Alive guard(alive);
    // The return type is spelled out because no path returns a value, and it would otherwise be
    // deduced as void. The throw comes from evaluating the condition, not from the routine's body.
    co_await Until{[standard]() -> bool {
      if (standard) throw std::runtime_error("boom");
      throw 7;
    }};
    // Reached only if the wait ends normally; RoutineFault checks that this event is absent.
    Events().push_back("resumed");
  }
  // Never ends by itself, so it serves as the healthy routine that must survive a fault in another
  // routine of the same component.
  Routine Ticks(int& ticks) {
    while (true) {
      co_await NextFrame{};
      ++ticks;
    }
  }
};

struct RoutineFaultCase {
  std::string name;
  // A pointer to member lets one test drive both the body fault and the condition fault.
  Routine (Thrower::*routine)(int&, bool);
  bool standard;
  std::string expected;
};

void PrintTo(const RoutineFaultCase& c, std::ostream* os) {
  *os << c.name;
}

class RoutineFault : public EngineTest, public ::testing::WithParamInterface<RoutineFaultCase> {};

TEST_P(RoutineFault, EndsThatRoutineOnlyAndIsLoggedWithItsOwner) {
  auto* thrower = GameObject::Create("Faulty")->AddComponent<Thrower>();
  auto* counter = GameObject::Create("Healthy")->AddComponent<Counter>();
  int ticks = 0;
  thrower->StartCoroutine(thrower->Ticks(ticks));
  thrower->StartCoroutine((thrower->*GetParam().routine)(alive, GetParam().standard));
  Frames(3);
  // Zero means that the failed routine's locals were destroyed, and the one routine left in the
  // scheduler is Ticks, which has advanced once per frame.
  EXPECT_EQ(alive, 0);
  EXPECT_EQ(Scheduler::Count(), 1u);
  EXPECT_EQ(ticks, 3);
  EXPECT_EQ(counter->updates, 3);
  EXPECT_THAT(Errors(), ElementsAre(GetParam().expected));
  EXPECT_THAT(TakeEvents(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Routines, RoutineFault,
    ::testing::Values(RoutineFaultCase{"Body", &Thrower::ThrowAfterAFrame, true,
                                       "routine of Faulty/Thrower failed: boom"},
                      RoutineFaultCase{"BodyNonStandard", &Thrower::ThrowAfterAFrame, false,
                                       "routine of Faulty/Thrower failed"},
                      RoutineFaultCase{"Condition", &Thrower::ThrowingCondition, true,
                                       "routine condition of Faulty/Thrower failed: boom"},
                      RoutineFaultCase{"ConditionNonStandard", &Thrower::ThrowingCondition, false,
                                       "routine condition of Faulty/Thrower failed"}),
    [](const auto& info) { return info.param.name; });

TEST_F(EngineTest, RoutineThatThrowsBeforeItsFirstWaitIsLoggedAtStart) {
  struct Local {
    static Routine Run() {
      throw std::runtime_error("early");
      // Never reached, but its presence makes Run a coroutine. Without it the exception would
      // leave the call to Run itself instead of being caught and logged by StartCoroutine.
      co_return;
    }
  };
  auto* thrower = GameObject::Create("Faulty")->AddComponent<Thrower>();
  RoutineHandle handle = thrower->StartCoroutine(Local::Run());
  // No frame has run yet, so the routine must have been started, failed and dropped within
  // StartCoroutine.
  EXPECT_FALSE(Scheduler::IsRunning(handle));
  EXPECT_THAT(Errors(), ElementsAre("routine of Faulty/Thrower failed: early"));
}

using PostedWork = EngineTest;

TEST_F(PostedWork, FaultyItemIsLoggedAndTheItemsBehindItStillRun) {
  std::vector<std::string> ran;
  MainQueue::Post([] { throw std::runtime_error("boom"); });
  MainQueue::Post([] { throw 7; });
  MainQueue::Post([&] { ran.push_back("third"); });
  Frames(1);
  // A second frame shows that failed items are not tried again: there are still two errors and one
  // run of the third item.
  Frames(1);
  EXPECT_THAT(ran, ElementsAre("third"));
  EXPECT_THAT(Errors(), ElementsAre("posted work failed: boom", "posted work failed"));
  EXPECT_EQ(MainQueue::Pending(), 0u);
}

TEST_F(PostedWork, ItemPostedWhileDrainingWaitsForTheNextFrame) {
  std::vector<uint64_t> frames;
  MainQueue::Post([&] {
    frames.push_back(Time::frameCount);
    MainQueue::Post([&] { frames.push_back(Time::frameCount); });
  });
  Frames(2);
  // A drain that kept going until the queue was empty would record frame 1 twice.
  EXPECT_THAT(frames, ElementsAre(1u, 2u));
}

TEST_F(PostedWork, PostsFromManyThreadsAreDrainedInOrderPerThread) {
  constexpr int kThreads = 4;
  constexpr int kPerThread = 2000;
  // The outer vector is sized in advance and never grows, so seen[t] stays valid while the threads
  // post. Only the drained items touch the lists, and they run in the thread that calls Frames, so
  // no lock is needed.
  std::vector<std::vector<int>> seen(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t, &seen] {
      for (int i = 0; i < kPerThread; ++i) MainQueue::Post([t, i, &seen] { seen[t].push_back(i); });
    });
  }
  // Drain while the threads are still posting.
  while (std::any_of(seen.begin(), seen.end(),
                     [](const auto& s) { return s.size() < size_t{kPerThread}; })) {
    Frames(1);
    // Gives the posting threads a chance to run, as this loop would otherwise spin on empty
    // frames.
    std::this_thread::yield();
  }
  for (auto& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) {
    ASSERT_EQ(seen[t].size(), static_cast<size_t>(kPerThread));
    // Order is checked within each thread only; items of different threads may interleave freely.
    EXPECT_TRUE(std::is_sorted(seen[t].begin(), seen[t].end())) << "thread " << t;
  }
}

// A system hook is registered for the life of the process, so it throws only when told to.
bool systemHookThrows = false;
void RegisterThrowingSystemHook() {
  // The static initialiser runs once per process, so calling this again, as when tests are
  // repeated, does not add a second hook.
  static const bool registered = [] {
    Engine::AddHook(FramePhase::LateSystems, [] {
      if (systemHookThrows) throw std::runtime_error("boom");
    });
    return true;
  }();
  (void)registered;
}

TEST_F(EngineTest, SystemHookThatThrowsIsLoggedWithItsPhaseAndTheFrameGoesOn) {
  RegisterThrowingSystemHook();
  auto* probe = GameObject::Create("P")->AddComponent<Probe>("P");
  systemHookThrows = true;
  // The destruction is left pending on purpose: seeing OnDestroy afterwards shows that the frame
  // still finished its work despite the fault.
  Destroy(probe);
  Frames(1);
  // Reset before the checks, because the hook stays registered and would otherwise throw in the
  // frames of later tests.
  systemHookThrows = false;
  EXPECT_THAT(Errors(), ElementsAre(AllOf(HasSubstr("LateSystems"), HasSubstr("boom"))));
  EXPECT_THAT(TakeEvents(), Contains("P.OnDestroy"));
}

// --- changes during iteration ---

using DuringIteration = EngineTest;

TEST_F(DuringIteration, DestroyOfALaterComponentLetsItFinishTheFrame) {
  auto* first = GameObject::Create("First")->AddComponent<Probe>("First");
  auto* second = GameObject::Create("Second")->AddComponent<Probe>("Second");
  Frames(1);
  // Drops the first frame's events, so the counts below start with the frame in which Second is
  // destroyed.
  TakeEvents();
  first->actions["Update"] = Once([second](Probe&) { Destroy(second); });
  Frames(2);
  auto events = TakeEvents();
  // The single update comes from the frame of the Destroy call; the second frame no longer
  // includes the component.
  EXPECT_EQ(CountOf(events, "Second.Update"), 1);
  EXPECT_EQ(CountOf(events, "Second.OnDestroy"), 1);
  EXPECT_EQ(CountOf(events, "First.Update"), 2);
}

TEST_F(DuringIteration, DestroyImmediateOfALaterComponentSkipsItSafely) {
  size_t before = Object::LiveCount();
  std::vector<Counter*> counters;
  for (int i = 0; i < 8; ++i) counters.push_back(GameObject::Create("C")->AddComponent<Counter>());
  auto* killer = GameObject::Create("Killer")->AddComponent<Probe>("K");
  // Runs after every counter in the first frame, before them in later ones: reorder by re-adding.
  Frames(1);
  // Disabling and enabling puts an entry at the end of the list. Doing it to the killer first and
  // then to the counters leaves the killer ahead of them all.
  killer->SetEnabled(false);
  killer->SetEnabled(true);
  for (Counter* c : counters) {
    c->SetEnabled(false);
    c->SetEnabled(true);
  }
  killer->actions["Update"] = Once([&counters](Probe&) {
    // Every second counter, at 0, 2, 4 and 6, goes before its turn, leaving holes in the part of
    // the list still to be walked.
    for (size_t i = 0; i < counters.size(); i += 2) DestroyImmediate(counters[i]->gameObject());
  });
  Frames(1);
  for (size_t i = 1; i < counters.size(); i += 2) EXPECT_EQ(counters[i]->updates, 2);
  // The killer accounts for 2 objects, its GameObject and its Probe. The four counters left
  // account for 2 each, which is 8 and so equals counters.size().
  EXPECT_EQ(Object::LiveCount(), before + 2 + counters.size());
}

TEST_F(DuringIteration, ManyComponentsAddedDuringUpdateJoinFromTheNextFrame) {
  std::vector<Counter*> added;
  auto* spawner = GameObject::Create("Spawner")->AddComponent<Probe>("S");
  spawner->actions["Update"] = Once([&added](Probe&) {
    for (int i = 0; i < 100; ++i)
      added.push_back(GameObject::Create("New")->AddComponent<Counter>());
  });
  Frames(1);
  // The new entries join the list while it is being walked, yet must wait for the next frame.
  for (Counter* c : added) ASSERT_EQ(c->updates, 0);
  Frames(1);
  for (Counter* c : added) ASSERT_EQ(c->updates, 1);
}

// Notes when its Update came in the frame's order; the first Update after `onUpdate` is set
// runs it.
class Turn : public Component {
  COMPONENT(Turn)
 public:
  // Shared by all instances and never reset, so turn values can be compared across frames but have
  // no fixed starting point.
  static inline int clock = 0;
  int updates = 0;
  int turn = -1;
  std::function<void()> onUpdate;
  void Update() override {
    ++updates;
    turn = clock++;
    // The action is moved out before it is called, so it runs once even though Update comes round
    // every frame.
    if (auto action = std::exchange(onUpdate, nullptr)) action();
  }
};

// A list of twenty thousand is long enough that the walk asks for the components well ahead of
// their turn, and its last few hundred entries are walked with nothing left to ask for:
// destroying and disabling entries in both parts, and enabling again enough started components
// to move the list's storage, must leave every other entry updated once, in its order, and the
// enabled ones waiting for the next frame.
TEST_F(DuringIteration, ALongListIsWalkedOnceInOrderWhileAnUpdateChangesIt) {
  std::vector<Turn*> turns, resumed;
  // Started on their own and then disabled: the list has room for them or the others, not both.
  for (int i = 0; i < 22000; ++i) resumed.push_back(GameObject::Create("R")->AddComponent<Turn>());
  Frames(1);
  for (Turn* t : resumed) t->SetEnabled(false);
  Frames(1);  // closes their holes
  for (int i = 0; i < 20000; ++i) turns.push_back(GameObject::Create("T")->AddComponent<Turn>());
  Frames(1);
  // All of these lie behind entry 10000, which makes the changes, so none has had its turn in that
  // frame: 10001 is the very next one and 19999 the last.
  const std::vector<size_t> destroyed{10001, 19743, 19744, 19998, 19999}, disabled{10002, 19900};
  turns[10000]->onUpdate = [&] {
    for (size_t i : destroyed) DestroyImmediate(turns[i]->gameObject());
    for (size_t i : disabled) turns[i]->SetEnabled(false);
    for (Turn* t : resumed) t->SetEnabled(true);
  };
  Frames(1);
  int previous = -1;
  for (size_t i = 0; i < turns.size(); ++i) {
    // The pointers to destroyed components dangle, so these entries are skipped before turns[i] is
    // used.
    if (std::find(destroyed.begin(), destroyed.end(), i) != destroyed.end()) continue;
    const bool off = std::find(disabled.begin(), disabled.end(), i) != disabled.end();
    // A disabled entry keeps the 1 from its starting frame; every other survivor has 2. Its turn
    // is equally old, so it is left out of the order check.
    ASSERT_EQ(turns[i]->updates, off ? 1 : 2) << "component " << i;
    if (off) continue;
    ASSERT_GT(turns[i]->turn, previous) << "component " << i << " out of order";
    previous = turns[i]->turn;
  }
  // This is still the update from their very first frame: being enabled during the walk must not
  // give them a turn in it.
  for (Turn* t : resumed) ASSERT_EQ(t->updates, 1);
  Frames(1);
  for (Turn* t : resumed) {
    ASSERT_EQ(t->updates, 2);
    ASSERT_GT(t->turn, previous) << "an enabled component came before one enabled before it";
    previous = t->turn;
  }
}

}  // namespace
}  // namespace enginetest
