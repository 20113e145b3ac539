// Unloading a scene: which objects go, in which order their components hear OnDisable and
// OnDestroy, and which handles read empty afterwards, including when those callbacks destroy,
// create or keep other objects while the unload is under way.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

#include "platform/scene/world.h"
#include "tests/platform/engine_probe.h"

namespace enginetest {
namespace {

using ::testing::ElementsAreArray;

// Loading kEmptyScene is what unloads the other scene. Its build makes nothing, so every event
// recorded after that load comes from the objects of the case.
constexpr int kUnloadingScene = 9300, kEmptyScene = 9301;

// The scene that unloads is built by the case at hand (a build index is registered only once).
std::function<void()>& UnloadingBuild() {
  // Set anew by each case. The registered scene looks this function up when it builds, so one
  // registration serves whichever case is running.
  static std::function<void()> build;
  return build;
}

// Every object a case makes, by name, so the test can tell which of them outlived the unload.
std::map<std::string, Ref<GameObject>>& UnloadMade() {
  // Being a std::map, it iterates by name, which is why the expected survivors are listed sorted.
  // Hooks also find their targets here while the unload runs.
  static std::map<std::string, Ref<GameObject>> made;
  return made;
}

// The name goes to the object, the probe and the map alike, so an event such as "B1.OnDisable" can
// be matched to its handle. A repeated name would replace the earlier handle.
GameObject* MakeProbed(const std::string& name, GameObject* parent = nullptr,
                       std::map<std::string, Probe::Action> actions = {}) {
  GameObject* object = GameObject::Create(name, parent);
  object->AddComponent<Probe>(name, std::move(actions));
  UnloadMade()[name] = object;
  return object;
}

std::vector<std::string> UnloadSurvivors() {
  std::vector<std::string> alive;
  for (const auto& [name, ref] : UnloadMade())
    if (ref) alive.push_back(name);
  return alive;
}

struct UnloadCase {
  std::string name;
  std::function<void()> build;  // the scene that unloads; it runs inside the scene's build
  std::vector<std::string> expected;
  std::vector<std::string> survivors;  // by name, sorted
};

// Found by GoogleTest through argument-dependent lookup; without it a failing case would be
// printed as raw bytes.
void PrintTo(const UnloadCase& c, std::ostream* os) {
  *os << c.name;
}

std::vector<UnloadCase> UnloadCases() {
  return {
      {"RootsGoNewestFirstAndChildrenHearOnDestroyBeforeTheirParent",
       [] {
         // The inner call runs first, so A is made before A1. Within a tree OnDisable goes from
         // parent to child and OnDestroy from child to parent.
         MakeProbed("A1", MakeProbed("A"));
         GameObject* b = MakeProbed("B");
         MakeProbed("B2", MakeProbed("B1", b));
       },
       {"B.OnDisable", "B1.OnDisable", "B2.OnDisable", "B2.OnDestroy", "B1.OnDestroy",
        "B.OnDestroy", "A.OnDisable", "A1.OnDisable", "A1.OnDestroy", "A.OnDestroy"},
       {}},

      {"PersistentRootStaysWithItsChildrenWhereverItSitsAmongTheRoots",
       [] {
         MakeProbed("A");
         // Keep is made between A and B, so the unload has to step over it and go on to A. Only
         // the root is marked; KeepChild stays because its root does.
         GameObject* keep = MakeProbed("Keep");
         MakeProbed("KeepChild", keep);
         DontDestroyOnLoad(keep);
         MakeProbed("B");
       },
       {"B.OnDisable", "B.OnDestroy", "A.OnDisable", "A.OnDestroy"},
       {"Keep", "KeepChild"}},

      {"OnDestroyThatDestroysARootNotYetReachedDestroysItOnce",
       [] {
         MakeProbed("A");
         // B goes first, so A is still waiting when this hook destroys it. The order matches an
         // ordinary unload, so only a second pair of A events would tell the two apart.
         MakeProbed("B", nullptr,
                    {{"OnDestroy", [](Probe&) { DestroyImmediate(UnloadMade()["A"].get()); }}});
       },
       {"B.OnDisable", "B.OnDestroy", "A.OnDisable", "A.OnDestroy"},
       {}},

      {"OnDestroyThatDestroysARootAlreadyGoneDoesNothingMore",
       [] {
         MakeProbed("A", nullptr,
                    {{"OnDestroy", [](Probe&) { DestroyImmediate(UnloadMade()["B"].get()); }}});
         MakeProbed("B");
       },
       {"B.OnDisable", "B.OnDestroy", "A.OnDisable", "A.OnDestroy"},
       {}},

      {"OnDestroyThatDestroysAKeptRootBelowTheNextLeavesTheRestInOrder",
       [] {
         MakeProbed("A");
         DontDestroyOnLoad(MakeProbed("Keep"));
         MakeProbed("B");
         // The roots are A, Keep, B, C. Removing Keep moves B from position 2 to 1, so a walk
         // trusting a saved position could miss or repeat a root.
         MakeProbed("C", nullptr,
                    {{"OnDestroy", [](Probe&) { DestroyImmediate(UnloadMade()["Keep"].get()); }}});
       },
       {"C.OnDisable", "C.OnDestroy", "Keep.OnDisable", "Keep.OnDestroy", "B.OnDisable",
        "B.OnDestroy", "A.OnDisable", "A.OnDestroy"},
       {}},

      // Whether a root stays is decided as the unload reaches it.
      {"RootKeptByAHookBeforeTheUnloadReachesItStays",
       [] {
         MakeProbed("A");
         MakeProbed("B", nullptr,
                    {{"OnDestroy", [](Probe&) { DontDestroyOnLoad(UnloadMade()["A"].get()); }}});
       },
       {"B.OnDisable", "B.OnDestroy"},
       {"A"}},

      {"RootMovedUnderAKeptOneByAHookStaysWithIt",
       [] {
         DontDestroyOnLoad(MakeProbed("Keep"));
         MakeProbed("A");
         MakeProbed("B", nullptr, {{"OnDestroy", [](Probe&) {
                                      // A stops being a root before its turn comes, and then
                                      // shares the fate of Keep without being marked itself.
                                      UnloadMade()["A"]->SetParent(UnloadMade()["Keep"].get());
                                    }}});
       },
       {"B.OnDisable", "B.OnDestroy"},
       {"A", "Keep"}},

      {"RootMadeDuringTheUnloadStaysAwake",
       [] {
         MakeProbed("A");
         // Late wakes between the end of B and the start of A, and hears no OnDisable: the newest
         // root is not swept up by the unload that was running when it was made.
         MakeProbed("B", nullptr, {{"OnDestroy", [](Probe&) { MakeProbed("Late"); }}});
       },
       {"B.OnDisable", "B.OnDestroy", "Late.Awake", "Late.OnEnable", "A.OnDisable", "A.OnDestroy"},
       {"Late"}},

      {"OnDisableThatDestroysASiblingComponentEndsItThereAndThen",
       [] {
         GameObject* a =
             MakeProbed("A", nullptr, {{"OnDisable", [](Probe& p) {
                                          // Index 1 is A2, added after the probe A. It hears both
                                          // of its calls inside A's OnDisable, and the rest of the
                                          // unload must not repeat them.
                                          DestroyImmediate(p.gameObject()->components()[1].get());
                                        }}});
         a->AddComponent<Probe>("A2");
       },
       {"A.OnDisable", "A2.OnDisable", "A2.OnDestroy", "A.OnDestroy"},
       {}},

      {"DestroyDueLaterForALeavingObjectIsDroppedWithIt",
       [] {
         // The delay outlasts the frame run before the unload; the test asserts that A is still
         // alive at that point.
         Destroy(MakeProbed("A"), 10);
         MakeProbed("B");
       },
       {"B.OnDisable", "B.OnDestroy", "A.OnDisable", "A.OnDestroy"},
       {}},
  };
}

class Unload : public EngineTest, public ::testing::WithParamInterface<UnloadCase> {
 protected:
  void TearDown() override {
    EngineTest::TearDown();
    // The map is static, so an entry left behind would reach the next case as an empty handle and
    // fail its check that everything is alive before the unload.
    UnloadMade().clear();
  }
};

TEST_P(Unload, CallsEachHookOnceInTreeOrderAndEmptiesTheHandlesOfWhatLeft) {
  UnloadingBuild() = GetParam().build;
  RegisterTestScene(kUnloadingScene, "test.Unloading", [] { UnloadingBuild()(); });
  RegisterTestScene(kEmptyScene, "test.Empty", [] {});
  SceneManager::LoadSceneNow(kUnloadingScene);
  Engine::Frame(kStep);
  std::map<std::string, Ref<Probe>> probes;
  // The component handles are taken while everything lives, to be compared with the object handles
  // afterwards. Late is made later and is covered by the survivors alone.
  for (const auto& [name, ref] : UnloadMade()) {
    ASSERT_TRUE(ref) << name << " is gone before the unload";
    probes[name] = ref->GetComponent<Probe>();
  }
  // Throws away what the build and the first frame recorded, so the expected lists begin with the
  // unload.
  TakeEvents();

  SceneManager::LoadSceneNow(kEmptyScene);
  Engine::Frame(kStep);

  std::vector<std::string> lifecycle;
  // Kept objects go on updating in the frame after the unload, and Late also starts; those calls
  // would blur the order under test.
  for (const std::string& e : TakeEvents())
    if (!e.ends_with(".Update") && !e.ends_with(".FixedUpdate") && !e.ends_with(".LateUpdate") &&
        !e.ends_with(".Start"))
      lifecycle.push_back(e);
  EXPECT_THAT(lifecycle, ElementsAreArray(GetParam().expected));
  EXPECT_THAT(UnloadSurvivors(), ElementsAreArray(GetParam().survivors));
  // A component handle must empty exactly when the handle of its object does.
  for (const auto& [name, probe] : probes)
    EXPECT_EQ(static_cast<bool>(probe), static_cast<bool>(UnloadMade()[name])) << name;
  EXPECT_TRUE(Errors().empty());
}

// The case name becomes part of the test name, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, Unload, ::testing::ValuesIn(UnloadCases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace enginetest
