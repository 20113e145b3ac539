// The order of lifecycle calls for each way an object or component comes and goes, recorded by a
// probe component and compared against the sequence the component contract promises.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/scene/world.h"
#include "tests/platform/engine_probe.h"

namespace enginetest {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Plays small scenarios against the engine and compares the full list of recorded hooks with an
// expected one. Probe components write their hooks into the shared event list, and Mark and Frame
// add entries starting with "|" to the same list, so the comparison also fixes between which steps
// a hook ran. Cases builds the table and the parameterised test runs one row at a time on an empty
// world. Two more tests at the end check the clocks.
void Mark(const std::string& what) {
  Events().push_back("|" + what);
}

// The default delta is one whole fixed step, so FixedUpdate runs. Cases that pass 0.01 on fresh
// time stay below a step and show no FixedUpdate.
void Frame(double delta = kStep) {
  Mark("frame");
  Engine::Frame(delta);
}

// Runs a frame and forgets what it recorded, so a case shows only the part under test.
void Warm() {
  // This frame also runs the pending Start calls, so later frames in the case show none for
  // components that were enabled here.
  Engine::Frame(kStep);
  TakeEvents();
}

// The scenario is stored as a function because the table is built when tests are registered; the
// engine is touched only once the fixture has set up the world.
struct LifecycleCase {
  std::string name;
  std::function<void()> scenario;
  std::vector<std::string> expected;
};

void PrintTo(const LifecycleCase& c, std::ostream* os) {
  *os << c.name;
}

std::vector<LifecycleCase> Cases() {
  return {
      {"AddComponentOnActiveObjectAwakesAtOnceAndStartsBeforeTheFirstFixedUpdate",
       [] {
         GameObject::Create("A")->AddComponent<Probe>("A");
         Frame();
         Frame();
       },
       {"A.Awake", "A.OnEnable", "|frame", "A.Start", "A.FixedUpdate", "A.Update", "A.LateUpdate",
        "|frame", "A.FixedUpdate", "A.Update", "A.LateUpdate"}},

      {"AddComponentOnInactiveObjectWaitsForActivation",
       [] {
         // Nothing is recorded until SetActive(true): a component added to an inactive object gets
         // neither Awake nor OnEnable, and the frame passes it by.
         GameObject* a = GameObject::Create("A");
         a->SetActive(false);
         a->AddComponent<Probe>("A");
         Frame();
         Mark("activate");
         a->SetActive(true);
         Frame();
       },
       {"|frame", "|activate", "A.Awake", "A.OnEnable", "|frame", "A.Start", "A.FixedUpdate",
        "A.Update", "A.LateUpdate"}},

      {"TemplateInstantiateAwakesAfterTheBuilderSetReferences",
       [] {
         Templates::Register("test.Pair", [](GameObject& root) {
           // The action looks at partner during Awake, but partner is assigned only further down
           // in the builder. "partner set" therefore proves that Awake was held back until the
           // builder had finished. The entry falls between Root.Awake and Root.OnEnable because a
           // probe records a hook before it runs the action.
           auto* first = root.AddComponent<Probe>(
               "Root", std::map<std::string, Probe::Action>{
                           {"Awake", [](Probe& p) {
                              Events().push_back(p.partner ? "partner set" : "partner missing");
                            }}});
           auto* second = GameObject::Create("Child", &root)->AddComponent<Probe>("Child");
           first->partner = second;
         });
         Templates::Instantiate("test.Pair");
         Frame(0.01);
       },
       {"Root.Awake", "partner set", "Root.OnEnable", "Child.Awake", "Child.OnEnable", "|frame",
        "Root.Start", "Child.Start", "Root.Update", "Child.Update", "Root.LateUpdate",
        "Child.LateUpdate"}},

      {"TemplateInstantiatedUnderAnInactiveParentWaitsForActivation",
       [] {
         Templates::Register("test.Single",
                             [](GameObject& root) { root.AddComponent<Probe>("T"); });
         GameObject* parent = GameObject::Create("Parent");
         // The finished template would normally wake when Instantiate returns; under an inactive
         // parent it stays asleep until the parent is switched on.
         parent->SetActive(false);
         Templates::Instantiate("test.Single", parent);
         Frame(0.01);
         Mark("activate");
         parent->SetActive(true);
       },
       {"|frame", "|activate", "T.Awake", "T.OnEnable"}},

      {"ParentDeactivationDisablesChildrenAndReactivationEnablesThem",
       [] {
         GameObject* parent = GameObject::Create("P");
         parent->AddComponent<Probe>("P");
         GameObject::Create("C", parent)->AddComponent<Probe>("C");
         Warm();
         Mark("off");
         // The parent hears each change before its child, and the frame in between is empty for
         // both. In the last frame a phase runs for all components before the next phase begins.
         parent->SetActive(false);
         Frame();
         Mark("on");
         parent->SetActive(true);
         Frame();
       },
       {"|off", "P.OnDisable", "C.OnDisable", "|frame", "|on", "P.OnEnable", "C.OnEnable", "|frame",
        "P.FixedUpdate", "C.FixedUpdate", "P.Update", "C.Update", "P.LateUpdate", "C.LateUpdate"}},

      {"ChildDeactivationLeavesTheParentRunning",
       [] {
         GameObject* parent = GameObject::Create("P");
         parent->AddComponent<Probe>("P");
         GameObject* child = GameObject::Create("C", parent);
         child->AddComponent<Probe>("C");
         Warm();
         Mark("off");
         child->SetActive(false);
         Frame();
         Mark("on");
         child->SetActive(true);
       },
       {"|off", "C.OnDisable", "|frame", "P.FixedUpdate", "P.Update", "P.LateUpdate", "|on",
        "C.OnEnable"}},

      {"ChildThatIsInactiveItselfStaysOffWhileTheParentToggles",
       [] {
         GameObject* parent = GameObject::Create("P");
         parent->AddComponent<Probe>("P");
         GameObject* child = GameObject::Create("C", parent);
         child->AddComponent<Probe>("C");
         // The child carries its own inactive flag, which the parent's toggling does not clear.
         // Its first OnDisable is wiped by Warm, so no "C." entry may appear at all.
         child->SetActive(false);
         Warm();
         Mark("off");
         parent->SetActive(false);
         Mark("on");
         parent->SetActive(true);
         Frame();
       },
       {"|off", "P.OnDisable", "|on", "P.OnEnable", "|frame", "P.FixedUpdate", "P.Update",
        "P.LateUpdate"}},

      {"SetEnabledTogglesOnDisableAndOnEnableWithoutASecondAwakeOrStart",
       [] {
         auto* a = GameObject::Create("A")->AddComponent<Probe>("A");
         Warm();
         Mark("disable");
         a->SetEnabled(false);
         Frame();
         Mark("enable");
         a->SetEnabled(true);
         Frame();
       },
       {"|disable", "A.OnDisable", "|frame", "|enable", "A.OnEnable", "|frame", "A.FixedUpdate",
        "A.Update", "A.LateUpdate"}},

      {"ComponentDisabledBeforeItsFirstFrameStartsOnlyOnceEnabled",
       [] {
         auto* a = GameObject::Create("A")->AddComponent<Probe>("A");
         // A Start that is still due is not lost by disabling: it waits through the empty frame
         // and runs in the first frame after the component is enabled again.
         a->SetEnabled(false);
         Frame();
         Mark("enable");
         a->SetEnabled(true);
         Frame();
       },
       {"A.Awake", "A.OnEnable", "A.OnDisable", "|frame", "|enable", "A.OnEnable", "|frame",
        "A.Start", "A.FixedUpdate", "A.Update", "A.LateUpdate"}},

      {"StartOfOneComponentEnablingAnotherStartsItInTheSamePhase",
       [] {
         // B is created while the Start phase is running. It wakes at once and gets its own Start
         // before any Update, so both components then run the rest of the frame together.
         GameObject::Create("A")->AddComponent<Probe>(
             "A",
             std::map<std::string, Probe::Action>{
                 {"Start", [](Probe&) { GameObject::Create("B")->AddComponent<Probe>("B"); }}});
         TakeEvents();
         Frame(0.01);
       },
       {"|frame", "A.Start", "B.Awake", "B.OnEnable", "B.Start", "A.Update", "B.Update",
        "A.LateUpdate", "B.LateUpdate"}},

      {"StartThatDisablesItsComponentSkipsItsFirstUpdate",
       [] {
         // The frame covers a whole fixed step, yet FixedUpdate, Update and LateUpdate are all
         // missing, since each phase passes over a component that Start has just disabled.
         GameObject::Create("A")->AddComponent<Probe>(
             "A", std::map<std::string, Probe::Action>{
                      {"Start", [](Probe& p) { p.SetEnabled(false); }}});
         TakeEvents();
         Frame();
       },
       {"|frame", "A.Start", "A.OnDisable"}},

      {"StartThatDestroysItsObjectAtOnceLeavesTheFrameRunning",
       [] {
         // The object goes away while the engine is still working through the due Start calls. B,
         // which comes after it, must not be skipped and gets its complete first frame.
         GameObject::Create("A")->AddComponent<Probe>(
             "A", std::map<std::string, Probe::Action>{
                      {"Start", [](Probe& p) { DestroyImmediate(p.gameObject()); }}});
         GameObject::Create("B")->AddComponent<Probe>("B");
         TakeEvents();
         Frame();
       },
       {"|frame", "A.Start", "A.OnDisable", "A.OnDestroy", "B.Start", "B.FixedUpdate", "B.Update",
        "B.LateUpdate"}},

      {"DestroyDuringUpdateIsDeferredToTheEndOfTheFrame",
       [] {
         auto* p = GameObject::Create("P")->AddComponent<Probe>("P");
         GameObject::Create("Q")->AddComponent<Probe>("Q");
         Warm();
         // The action is set after Warm, so the destroy request falls in the recorded frame. P
         // still gets its LateUpdate there, and OnDisable and OnDestroy come after the last
         // LateUpdate of all objects.
         p->actions["Update"] = [](Probe& self) { Destroy(self.gameObject()); };
         Frame();
         Frame();
       },
       {"|frame", "P.FixedUpdate", "Q.FixedUpdate", "P.Update", "Q.Update", "P.LateUpdate",
        "Q.LateUpdate", "P.OnDisable", "P.OnDestroy", "|frame", "Q.FixedUpdate", "Q.Update",
        "Q.LateUpdate"}},

      {"DestroyOfAComponentBetweenFramesHappensAtTheEndOfTheNextFrame",
       [] {
         auto* p = GameObject::Create("P")->AddComponent<Probe>("P");
         Warm();
         Mark("destroy");
         // The request is carried out at the end of the next frame, so the component still runs
         // that whole frame; the one after it is empty.
         Destroy(p);
         Frame();
         Frame();
       },
       {"|destroy", "|frame", "P.FixedUpdate", "P.Update", "P.LateUpdate", "P.OnDisable",
        "P.OnDestroy", "|frame"}},

      {"SceneLoadDestroysTheOldSceneAndWakesTheNewOneAtTheEndOfTheFrame",
       [] {
         // A registered scene outlives the test, so its builder must not capture locals. The index
         // must be unused elsewhere too, because RegisterTestScene silently keeps the first
         // builder for an index.
         RegisterTestScene(9101, "test.Old",
                           [] { GameObject::Create("Old")->AddComponent<Probe>("Old"); });
         RegisterTestScene(9102, "test.New",
                           [] { GameObject::Create("New")->AddComponent<Probe>("New"); });
         SceneManager::LoadSceneNow(9101);
         Warm();
         // The probe is made by the scene's builder, so it has to be looked up. LoadScene only
         // requests the change: Old finishes its frame and is destroyed before New wakes, and New
         // gets its Start one frame later.
         GameObject::Find("Old")->GetComponent<Probe>()->actions["Update"] =
             Once([](Probe&) { SceneManager::LoadScene(9102); });
         Frame();
         Frame();
       },
       {"|frame", "Old.FixedUpdate", "Old.Update", "Old.LateUpdate", "Old.OnDisable",
        "Old.OnDestroy", "New.Awake", "New.OnEnable", "|frame", "New.Start", "New.FixedUpdate",
        "New.Update", "New.LateUpdate"}},

      {"FixedUpdateRunsOncePerFixedStepOfScaledTime",
       [] {
         GameObject::Create("A")->AddComponent<Probe>("A");
         TakeEvents();
         // With a fixed step of 0.02, a delta of 0.1 gives five steps. The first 0.01 gives none,
         // and the second completes a step with the time left over. At time scale 0 only Update
         // and LateUpdate run, and at scale 2 a delta of 0.02 counts as 0.04 and gives two steps.
         Frame(0.1);
         Frame(0.01);
         Frame(0.01);
         Time::timeScale = 0;
         Frame(0.1);
         Time::timeScale = 2;
         Frame(0.02);
       },
       {"|frame",        "A.Start",       "A.FixedUpdate", "A.FixedUpdate", "A.FixedUpdate",
        "A.FixedUpdate", "A.FixedUpdate", "A.Update",      "A.LateUpdate",  "|frame",
        "A.Update",      "A.LateUpdate",  "|frame",        "A.FixedUpdate", "A.Update",
        "A.LateUpdate",  "|frame",        "A.Update",      "A.LateUpdate",  "|frame",
        "A.FixedUpdate", "A.FixedUpdate", "A.Update",      "A.LateUpdate"}},

      {"OnEnableThatDeactivatesItsObjectKeepsTheSiblingComponentsAsleep",
       [] {
         GameObject* object = GameObject::Create("O");
         {
           // The scope holds back waking until its closing brace, so both components are attached
           // before either wakes. A wakes first and switches the object off in OnEnable, which
           // leaves B without even an Awake until the later activation. Once is needed there, or A
           // would switch the object off again.
           BuildScope scope;
           object->AddComponent<Probe>(
               "A", std::map<std::string, Probe::Action>{
                        {"OnEnable", Once([](Probe& p) { p.gameObject()->SetActive(false); })}});
           object->AddComponent<Probe>("B");
         }
         Frame();
         Mark("activate");
         object->SetActive(true);
       },
       {"A.Awake", "A.OnEnable", "A.OnDisable", "|frame", "|activate", "A.OnEnable", "B.Awake",
        "B.OnEnable"}},

      {"DeactivatingAnAwakeObjectWhileASceneBuildsDisablesIt",
       [] {
         GameObject* manager = GameObject::Create("Manager");
         // Keeps the manager through the scene load, so that the builder deactivates an object
         // that is already awake. Such an object must hear OnDisable even though a scene is being
         // built.
         DontDestroyOnLoad(manager);
         manager->AddComponent<Probe>("M");
         RegisterTestScene(9103, "test.Deactivates", [] {
           GameObject::Find("Manager")->SetActive(false);
           GameObject::Create("Level");
         });
         Warm();
         Mark("load");
         SceneManager::LoadSceneNow(9103);
         Frame();
       },
       {"|load", "M.OnDisable", "|frame"}},

      {"ActivatingAnExistingTreeWhileASceneBuildsWakesItsChildren",
       [] {
         GameObject* root = GameObject::Create("Root");
         DontDestroyOnLoad(root);
         // The child is added below an inactive root and has never been awake. When the builder
         // switches the root on, the child must wake with the load, before the next frame starts.
         root->SetActive(false);
         GameObject::Create("Child", root)->AddComponent<Probe>("C");
         RegisterTestScene(9104, "test.Activates",
                           [] { GameObject::Find("Root")->SetActive(true); });
         Mark("load");
         SceneManager::LoadSceneNow(9104);
         Frame(0.01);
       },
       {"|load", "C.Awake", "C.OnEnable", "|frame", "C.Start", "C.Update", "C.LateUpdate"}},

      {"OnDisableAddingAComponentToItsObjectAttachesItAsleep",
       [] {
         GameObject* object = GameObject::Create("O");
         // The object already counts as inactive while A's OnDisable runs, so B is attached
         // without waking. It gets its Awake and OnEnable after A's when the object is switched on
         // again.
         object->AddComponent<Probe>(
             "A", std::map<std::string, Probe::Action>{{"OnDisable", Once([](Probe& p) {
                                                          p.gameObject()->AddComponent<Probe>("B");
                                                        })}});
         Mark("off");
         object->SetActive(false);
         Mark("on");
         object->SetActive(true);
       },
       {"A.Awake", "A.OnEnable", "|off", "A.OnDisable", "|on", "A.OnEnable", "B.Awake",
        "B.OnEnable"}},

      // A reaction in an OnDisable of a deactivation (a trigger Exit, say) that destroys at once:
      // the deactivation stops where the object went, and every component still hears
      // OnDisable before OnDestroy.
      {"OnDisableThatDestroysItsObjectAtOnceEndsTheDeactivation",
       [] {
         // A has already heard OnDisable when it destroys the object, so it gets only OnDestroy
         // afterwards. The child K is torn down first, and C, which the deactivation had not
         // reached, still gets its OnDisable just before its OnDestroy.
         GameObject* object = GameObject::Create("O");
         object->AddComponent<Probe>(
             "A", std::map<std::string, Probe::Action>{
                      {"OnDisable", [](Probe& p) { DestroyImmediate(p.gameObject()); }}});
         object->AddComponent<Probe>("C");
         GameObject::Create("K", object)->AddComponent<Probe>("K");
         Mark("off");
         object->SetActive(false);
       },
       {"A.Awake", "A.OnEnable", "C.Awake", "C.OnEnable", "K.Awake", "K.OnEnable", "|off",
        "A.OnDisable", "K.OnDisable", "K.OnDestroy", "A.OnDestroy", "C.OnDisable", "C.OnDestroy"}},

      {"OnDisableThatDestroysItsComponentAtOnceLeavesNoneOfTheOthersEnabled",
       [] {
         GameObject* object = GameObject::Create("O");
         // A removes itself from the object while the deactivation is walking its components. C
         // must not be skipped by that: it is disabled here, and the activation then enables C
         // alone, without a second Awake.
         object->AddComponent<Probe>("A",
                                     std::map<std::string, Probe::Action>{
                                         {"OnDisable", [](Probe& p) { DestroyImmediate(&p); }}});
         object->AddComponent<Probe>("C");
         Mark("off");
         object->SetActive(false);
         Mark("on");
         object->SetActive(true);
       },
       {"A.Awake", "A.OnEnable", "C.Awake", "C.OnEnable", "|off", "A.OnDisable", "A.OnDestroy",
        "C.OnDisable", "|on", "C.OnEnable"}},

      {"ChildOnDisableThatDestroysItsDeactivatedParentAtOnce",
       [] {
         // P and K have both heard OnDisable when K destroys their parent, so neither hears it
         // again. L was still enabled and gets OnDisable before OnDestroy. The children go before
         // the parent, whose OnDestroy comes last.
         GameObject* parent = GameObject::Create("P");
         parent->AddComponent<Probe>("P");
         GameObject::Create("K", parent)
             ->AddComponent<Probe>(
                 "K",
                 std::map<std::string, Probe::Action>{
                     {"OnDisable", [](Probe& p) { DestroyImmediate(p.gameObject()->parent()); }}});
         GameObject::Create("L", parent)->AddComponent<Probe>("L");
         Mark("off");
         parent->SetActive(false);
       },
       {"P.Awake", "P.OnEnable", "K.Awake", "K.OnEnable", "L.Awake", "L.OnEnable", "|off",
        "P.OnDisable", "K.OnDisable", "K.OnDestroy", "L.OnDisable", "L.OnDestroy", "P.OnDestroy"}},

      {"OnDestroyAddingAComponentDoesNotDisturbTheTeardown",
       [] {
         // B is added to an object that is already being torn down. It never gets a hook, so no
         // "B." entry is expected, and C's OnDestroy still follows A's.
         GameObject* object = GameObject::Create("O");
         object->AddComponent<Probe>(
             "A", std::map<std::string, Probe::Action>{
                      {"OnDestroy", [](Probe& p) { p.gameObject()->AddComponent<Probe>("B"); }}});
         object->AddComponent<Probe>("C");
         Mark("destroy");
         DestroyImmediate(object);
       },
       {"A.Awake", "A.OnEnable", "C.Awake", "C.OnEnable", "|destroy", "A.OnDisable", "C.OnDisable",
        "A.OnDestroy", "C.OnDestroy"}},
  };
}

class LifecycleOrder : public EngineTest, public ::testing::WithParamInterface<LifecycleCase> {};

TEST_P(LifecycleOrder, FollowsTheComponentContract) {
  GetParam().scenario();
  // The events are taken before TearDown resets the world, so hooks caused by that cleanup do not
  // end up in the comparison.
  EXPECT_THAT(TakeEvents(), ElementsAreArray(GetParam().expected));
  // A scenario must also leave no error in the log, so a fault that was caught and logged fails
  // the test even when the order is right.
  EXPECT_THAT(Errors(), ElementsAre());
}

// Each case name becomes part of a test name, so names must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Events, LifecycleOrder, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return info.param.name; });

using LifecycleTime = EngineTest;

TEST_F(LifecycleTime, FixedUpdateReadsTheFixedStepAsDeltaTimeAndUpdateReadsTheFrame) {
  std::vector<float> fixedDeltas, frameDeltas;
  auto* probe = GameObject::Create("A")->AddComponent<Probe>("A");
  probe->actions["FixedUpdate"] = [&](Probe&) { fixedDeltas.push_back(Time::deltaTime); };
  probe->actions["Update"] = [&](Probe&) { frameDeltas.push_back(Time::deltaTime); };
  // 0.05 holds two whole fixed steps of 0.02, with 0.01 left over, so FixedUpdate reads deltaTime
  // twice and Update once. The same variable has to show the fixed step in one phase and the
  // frame's delta in the other.
  Engine::Frame(0.05);
  EXPECT_THAT(fixedDeltas, ElementsAre(Time::fixedDeltaTime, Time::fixedDeltaTime));
  EXPECT_THAT(frameDeltas, ElementsAre(0.05f));
}

TEST_F(LifecycleTime, ScaledClockMatchesTheUnscaledClockAtTimeScaleOne) {
  Frames(50, 0.02);
  // The comparison is exact on purpose: sums of 0.02 carry rounding errors, so the clocks agree
  // only if both add up the same values in the same way.
  EXPECT_EQ(Time::time, Time::unscaledTime);
  Time::timeScale = 0.5f;
  // Ten frames add 0.2 to the unscaled clock but half of that to the scaled one, which takes them
  // from 1.0 to 1.2 and 1.1.
  Frames(10, 0.02);
  EXPECT_NEAR(Time::time, 1.1, 1e-9);
  EXPECT_NEAR(Time::unscaledTime, 1.2, 1e-9);
}

}  // namespace
}  // namespace enginetest
