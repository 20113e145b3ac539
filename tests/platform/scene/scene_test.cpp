// Scenes and the object tree: loads at the end of the frame, persistent objects and the manager
// pattern, async loads, finding objects by name, path and tag, and components in children.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/scene/world.h"
#include "tests/platform/engine_probe.h"
#include "tests/support/print.h"

namespace enginetest {
namespace {

using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// The manager pattern: the first instance takes the static slot and persists; later copies
// remove themselves in Awake.
class Manager : public Component {
  COMPONENT(Manager)
 public:
  // A Ref tests false once its object has been destroyed, so the check in Awake treats a slot
  // whose holder is gone as free.
  static inline Ref<Manager> instance;

  void Awake() override {
    if (instance) {
      Destroy(gameObject());
      // Without this return the copy would go on to overwrite the slot and make itself persistent,
      // although its object is already marked for destruction.
      return;
    }
    instance = this;
    DontDestroyOnLoad(gameObject());
  }
  // The object name leads each entry, so "Manager9201.Start" and "Manager9202.Start" can be told
  // apart in the shared log.
  void Start() override { Events().push_back(name() + ".Start"); }
  void Update() override { Events().push_back(name() + ".Update"); }
  void OnDestroy() override { Events().push_back(name() + ".OnDestroy"); }
};

// TakeEvents empties the log, so entries without the prefix are lost too. Call this once per
// check; a second call sees only what happened in between.
std::vector<std::string> EventsOf(const std::string& prefix) {
  std::vector<std::string> picked;
  for (const auto& e : TakeEvents())
    if (e.starts_with(prefix)) picked.push_back(e);
  return picked;
}

class SceneTest : public EngineTest {
 protected:
  // The base SetUp runs first, then the two scenes are registered as builder functions. No object
  // exists until a test loads a scene; loading 9201 creates "Manager9201" and "Level9201".
  void SetUp() override {
    EngineTest::SetUp();
    for (int index : {9201, 9202}) {
      // The index is captured by value because the builder runs long after this loop variable is
      // gone.
      RegisterTestScene(index, "test.Level" + std::to_string(index), [index] {
        GameObject::Create("Manager" + std::to_string(index))->AddComponent<Manager>();
        GameObject::Create("Level" + std::to_string(index))->AddComponent<Probe>("L");
      });
    }
  }
};

TEST_F(SceneTest, LoadReplacesTheSceneButKeepsPersistentObjects) {
  SceneManager::LoadSceneNow(9201);
  GameObject* kept = GameObject::Create("Kept");
  GameObject::Create("KeptChild", kept);
  DontDestroyOnLoad(kept);
  // A Ref is used because the load destroys this object: the handle then tests false, where a raw
  // pointer would dangle.
  Ref<GameObject> level(GameObject::Find("Level9201"));
  // LoadScene only queues the change, so one frame has to run before the checks. LoadSceneNow
  // above switches at once.
  SceneManager::LoadScene(9202);
  Frames(1);
  EXPECT_FALSE(level);
  EXPECT_NE(GameObject::Find("Kept/KeptChild"), nullptr);
  EXPECT_NE(GameObject::Find("Level9202"), nullptr);
  EXPECT_EQ(SceneManager::GetActiveSceneIndex(), 9202);
  EXPECT_EQ(SceneManager::GetActiveSceneName(), "test.Level9202");
}

// Persistence belongs to a whole tree, so asking for it on "Child" keeps "Root" as well. The
// single warning has to name both objects.
TEST_F(SceneTest, DontDestroyOnLoadOnAChildKeepsItsWholeRootAndSaysSo) {
  SceneManager::LoadSceneNow(9201);
  GameObject* root = GameObject::Create("Root");
  DontDestroyOnLoad(GameObject::Create("Child", root));
  SceneManager::LoadSceneNow(9202);
  EXPECT_NE(GameObject::Find("Root/Child"), nullptr);
  EXPECT_THAT(Warnings(), ElementsAre(AllOf(HasSubstr("Child"), HasSubstr("Root"))));
}

TEST_F(SceneTest, SecondManagerRemovesItselfInAwakeAndTheSlotKeepsTheFirst) {
  SceneManager::LoadSceneNow(9201);
  Manager* first = Manager::instance.get();
  ASSERT_NE(first, nullptr);
  // This frame lets the first manager get going before the second scene brings in its copy.
  Frames(1);
  SceneManager::LoadScene(9202);
  Frames(1);
  EXPECT_EQ(Manager::instance.get(), first);
  // The copy wakes when the scene is loaded at the end of the frame, and its deferred Destroy has
  // already taken effect by the time Frames returns.
  EXPECT_EQ(GameObject::Find("Manager9202"), nullptr);
  // Two more frames give a wrongly surviving copy the chance to start and update, which would show
  // up in the log.
  Frames(2);
  EXPECT_EQ(Manager::instance.get(), first);
  // The copy was removed before it ever started or updated.
  EXPECT_THAT(EventsOf("Manager9202"), ElementsAre("Manager9202.OnDestroy"));
}

// Here the copy wakes outside a frame, so its destruction is still pending when the next frame
// begins. That frame must skip Start and Update for it and only then remove it.
TEST_F(SceneTest, SecondManagerLoadedBetweenFramesNeverStartsEither) {
  SceneManager::LoadSceneNow(9201);
  SceneManager::LoadSceneNow(9202);
  Frames(2);
  EXPECT_THAT(EventsOf("Manager9202"), ElementsAre("Manager9202.OnDestroy"));
  EXPECT_EQ(Manager::instance->name(), "Manager9201");
}

TEST_F(SceneTest, LoadSceneWaitsForTheEndOfTheFrame) {
  SceneManager::LoadSceneNow(9201);
  std::vector<int> seenInLateUpdate;
  auto* probe = GameObject::Find("Level9201")->GetComponent<Probe>();
  probe->actions["Update"] = [](Probe&) { SceneManager::LoadScene(9202); };
  // The probe belongs to scene 9201 and goes away with it, so this runs once. It sees 9201 even
  // though Update asked for 9202 earlier in the same frame.
  probe->actions["LateUpdate"] = [&](Probe&) {
    seenInLateUpdate.push_back(SceneManager::GetActiveSceneIndex());
  };
  Frames(1);
  EXPECT_EQ(seenInLateUpdate, std::vector<int>{9201});
  EXPECT_EQ(SceneManager::GetActiveSceneIndex(), 9202);
}

// The fixture registers only 9201 and 9202. Both requests log an error and leave the current scene
// alone, and the refused async operation still reports done, so code waiting on it does not hang.
TEST_F(SceneTest, LoadOfAnUnknownSceneIsRefusedWithTheIndexNamed) {
  SceneManager::LoadSceneNow(9201);
  SceneManager::LoadScene(9299);
  auto operation = SceneManager::LoadSceneAsync(9298);
  Frames(5);
  EXPECT_EQ(SceneManager::GetActiveSceneIndex(), 9201);
  EXPECT_TRUE(operation->isDone);
  EXPECT_THAT(Errors(), ElementsAre(HasSubstr("9299"), HasSubstr("9298")));
}

TEST_F(SceneTest, AsyncLoadCompletesOverLaterFrames) {
  SceneManager::LoadSceneNow(9201);
  auto operation = SceneManager::LoadSceneAsync(9202);
  std::vector<float> progress;
  int frames = 0;
  // The limit of 20 frames turns a load that never completes into a failed check instead of an
  // endless loop.
  while (!operation->isDone && frames < 20) {
    Frames(1);
    ++frames;
    progress.push_back(operation->progress);
    // Completion and the new scene's objects must appear in the same frame, neither ahead of the
    // other.
    EXPECT_EQ(operation->isDone, GameObject::Find("Level9202") != nullptr);
  }
  EXPECT_TRUE(operation->isDone);
  EXPECT_GT(frames, 1);
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
  EXPECT_EQ(progress.back(), 1.0f);
  EXPECT_EQ(SceneManager::GetActiveSceneIndex(), 9202);
}

TEST_F(SceneTest, AsyncLoadHoldsAtNinetyPercentUntilActivationIsAllowed) {
  SceneManager::LoadSceneNow(9201);
  auto operation = SceneManager::LoadSceneAsync(9202);
  operation->allowSceneActivation = false;
  // Thirty frames is more than the 20 the previous test allows for a full load, so the operation
  // is held back by the flag and not merely slow. Once allowed, activation needs one frame.
  Frames(30);
  EXPECT_FALSE(operation->isDone);
  EXPECT_FLOAT_EQ(operation->progress, 0.9f);
  EXPECT_EQ(SceneManager::GetActiveSceneIndex(), 9201);
  EXPECT_NE(GameObject::Find("Level9201"), nullptr);
  operation->allowSceneActivation = true;
  Frames(1);
  EXPECT_TRUE(operation->isDone);
  EXPECT_EQ(SceneManager::GetActiveSceneIndex(), 9202);
}

// --- finding objects ---

// Root
//   A (inactive, tag "Enemy", probe PA)
//     B (probe PAB)
//   C (tag "Enemy")
//     B (probe PCB, tag "Player")
class TreeTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    root = GameObject::Create("Root");
    a = GameObject::Create("A", root);
    a->tag = "Enemy";
    a->AddComponent<Probe>("PA");
    GameObject::Create("B", a)->AddComponent<Probe>("PAB");
    c = GameObject::Create("C", root);
    c->tag = "Enemy";
    GameObject* cb = GameObject::Create("B", c);
    cb->AddComponent<Probe>("PCB");
    cb->tag = "Player";
    // A is switched off last, after the probes exist, so B below it becomes inactive through its
    // parent. The setup leaves events in the log, which tests that check events discard first.
    a->SetActive(false);
  }
  GameObject* root = nullptr;
  GameObject* a = nullptr;
  GameObject* c = nullptr;
};

struct FindCase {
  std::string query;
  std::string foundPath;  // empty: not found
};

// GoogleTest finds this overload through the namespace of the type, so it must stay beside
// FindCase for failures to show readable parameters.
void PrintTo(const FindCase& c, std::ostream* os) {
  *os << "query=" << testsupport::Printed(c.query)
      << ", foundPath=" << testsupport::Printed(c.foundPath);
}

class FindTest : public TreeTest, public ::testing::WithParamInterface<FindCase> {};

TEST_P(FindTest, FindsByNameOrPathIncludingInactiveObjects) {
  GameObject* found = GameObject::Find(GetParam().query);
  // A missing object is turned into an empty string, which is how FindCase marks a query that
  // should find nothing.
  EXPECT_EQ(found ? found->Path() : "", GetParam().foundPath);
}

// A name matches at any depth in tree order, so "B" gives Root/A/B before Root/C/B, even though A
// is inactive. A path may start at any object, as "C/B" does, but each further step must be a
// direct child: "Root/B" fails because B is a grandchild.
INSTANTIATE_TEST_SUITE_P(Queries, FindTest,
                         ::testing::Values(FindCase{"Root", "Root"}, FindCase{"A", "Root/A"},
                                           FindCase{"B", "Root/A/B"}, FindCase{"C/B", "Root/C/B"},
                                           FindCase{"Root/A/B", "Root/A/B"},
                                           FindCase{"Root/C", "Root/C"}, FindCase{"Missing", ""},
                                           FindCase{"A/Missing", ""}, FindCase{"C/B/X", ""},
                                           FindCase{"Root/B", ""}));

TEST_F(TreeTest, FindChildTakesRelativePaths) {
  EXPECT_EQ(root->FindChild("C/B")->Path(), "Root/C/B");
  EXPECT_EQ(root->FindChild("A/B")->Path(), "Root/A/B");
  // The search starts among the direct children and does not descend by itself, so a bare "B" is
  // not found from the root.
  EXPECT_EQ(root->FindChild("B"), nullptr);
  EXPECT_EQ(c->FindChild("B")->Path(), "Root/C/B");
}

std::vector<std::string> Labels(const std::vector<Probe*>& probes) {
  std::vector<std::string> labels;
  for (Probe* p : probes) labels.push_back(p->label);
  return labels;
}

// The search begins with the object itself and goes parents first, which is why PA comes before
// PAB. Without Inactive::Include, an inactive starting object yields nothing, not even its own
// component.
TEST_F(TreeTest, ComponentsInChildrenSkipInactiveObjectsUnlessAskedFor) {
  EXPECT_EQ(root->GetComponentInChildren<Probe>()->label, "PCB");
  EXPECT_EQ(root->GetComponentInChildren<Probe>(Inactive::Include)->label, "PA");
  EXPECT_EQ(a->GetComponentInChildren<Probe>(), nullptr);
  EXPECT_EQ(a->GetComponentInChildren<Probe>(Inactive::Include)->label, "PA");
  EXPECT_THAT(Labels(root->GetComponentsInChildren<Probe>()), ElementsAre("PCB"));
  EXPECT_THAT(Labels(root->GetComponentsInChildren<Probe>(Inactive::Include)),
              ElementsAre("PA", "PAB", "PCB"));
  EXPECT_EQ(root->GetComponentInChildren<Counter>(Inactive::Include), nullptr);
}

// Destroy only marks the component; removal happens when the frame ends. Afterwards the default
// search finds nothing, since PA and PAB sit in the inactive branch.
TEST_F(TreeTest, ComponentsPendingDestroyAreStillFoundUntilTheEndOfTheFrame) {
  Probe* probe = c->FindChild("B")->GetComponent<Probe>();
  Destroy(probe);
  EXPECT_EQ(root->GetComponentInChildren<Probe>(), probe);
  Frames(1);
  EXPECT_EQ(root->GetComponentInChildren<Probe>(), nullptr);
}

TEST_F(TreeTest, TagSearchesSeeOnlyActiveObjects) {
  EXPECT_EQ(GameObject::FindWithTag("Enemy"), c);
  EXPECT_THAT(GameObject::FindGameObjectsWithTag("Enemy"), ElementsAre(c));
  a->SetActive(true);
  // With A active again both objects match, and they come back in tree order.
  EXPECT_THAT(GameObject::FindGameObjectsWithTag("Enemy"), ElementsAre(a, c));
  EXPECT_EQ(GameObject::FindWithTag("Player")->Path(), "Root/C/B");
  EXPECT_TRUE(c->FindChild("B")->GetComponent<Probe>()->CompareTag("Player"));
  EXPECT_EQ(GameObject::FindWithTag("Nobody"), nullptr);
}

// Root placed under C would form a loop in the tree. The call must log an error and leave both
// parent links as they were.
TEST_F(TreeTest, ReparentingUnderADescendantIsRefused) {
  root->SetParent(c);
  EXPECT_EQ(root->parent(), nullptr);
  EXPECT_EQ(c->parent(), root);
  EXPECT_THAT(Errors(), ElementsAre(HasSubstr("descendant")));
}

TEST_F(TreeTest, ReparentingIntoAnInactiveBranchDisablesAndBackEnables) {
  GameObject* cb = c->FindChild("B");
  // Drops the events from the setup, so the checks below see only what the moves cause.
  TakeEvents();
  cb->SetParent(a);
  EXPECT_THAT(TakeEvents(), ElementsAre("PCB.OnDisable"));
  EXPECT_EQ(cb->Path(), "Root/A/B");
  cb->SetParent(nullptr);
  EXPECT_THAT(TakeEvents(), ElementsAre("PCB.OnEnable"));
  // Two objects are now named B. The one under Root comes first in tree order, so the moved object
  // is checked through its own pointer.
  EXPECT_EQ(GameObject::Find("B")->Path(), "Root/A/B");
  EXPECT_EQ(cb->Path(), "B");
}

// C starts with the children B, 0, 1, 2, 3, 4. They leave from the end, the front and the middle,
// by destruction and by reparenting, and the rest must keep their order. A moved child is appended
// to its new parent's list, or to the roots.
TEST_F(TreeTest, ChildrenLeavingFromAnyPlaceKeepTheOthersInOrder) {
  for (const char* name : {"0", "1", "2", "3", "4"}) GameObject::Create(name, c);
  auto names = [this] {
    std::vector<std::string> list;
    for (const auto& child : c->children()) list.push_back(child->name);
    return list;
  };
  DestroyImmediate(c->FindChild("4"));
  EXPECT_THAT(names(), ElementsAre("B", "0", "1", "2", "3"));
  DestroyImmediate(c->FindChild("B"));
  EXPECT_THAT(names(), ElementsAre("0", "1", "2", "3"));
  c->FindChild("1")->SetParent(root);
  EXPECT_THAT(names(), ElementsAre("0", "2", "3"));
  EXPECT_EQ(root->children().back()->name, "1");
  DestroyImmediate(c->FindChild("2"));
  c->FindChild("3")->SetParent(nullptr);
  EXPECT_THAT(names(), ElementsAre("0"));
  EXPECT_EQ(World::Roots().back()->name, "3");
}

TEST_F(TreeTest, VisitingEveryObjectGoesParentsFirstAndIncludesInactiveOnes) {
  std::vector<std::string> paths;
  World::ForEachObject([&](GameObject& o) { paths.push_back(o.Path()); });
  EXPECT_THAT(paths, ElementsAre("Root", "Root/A", "Root/A/B", "Root/C", "Root/C/B"));
}

// Creating objects grows the very lists being walked. Two objects named B and one named C add
// three to the original five; the new names match neither condition, so creation stops there.
// Whether new objects are visited in the same walk is left open, hence the lower bound of 5.
TEST_F(TreeTest, VisitorMayCreateObjectsWhileTheTreeIsWalked) {
  int visited = 0;
  World::ForEachObject([&](GameObject& o) {
    ++visited;
    if (o.name == "B") GameObject::Create("Spawned", &o);
    if (o.name == "C") GameObject::Create("Root2");
  });
  EXPECT_GE(visited, 5);
  EXPECT_NE(GameObject::Find("Root2"), nullptr);
}

// A component told of its own end (OnDisable while its object or itself is destroyed) may
// destroy that object or itself again at once; the second call must find the destroy already
// under way instead of freeing what the first is still working on.
struct ReentrantDestroyCase {
  std::string name;
  // Names the Probe callback in which the second destroy call is made; it is the key into the
  // probe's action map.
  std::string hook;
  bool destroyComponent;  // the call destroys the component alone, else its whole object
};

void PrintTo(const ReentrantDestroyCase& c, std::ostream* os) {
  *os << c.name;
}

class ReentrantDestroy : public EngineTest,
                         public ::testing::WithParamInterface<ReentrantDestroyCase> {};

TEST_P(ReentrantDestroy, RunsEachCallbackOnceAndLeavesTheHandleEmpty) {
  const ReentrantDestroyCase& c = GetParam();
  GameObject* object = GameObject::Create("Doomed");
  object->AddComponent<Probe>(
      "A", std::map<std::string, Probe::Action>{{c.hook, [&c](Probe& p) {
                                                   if (c.destroyComponent)
                                                     DestroyImmediate(&p);
                                                   else
                                                     DestroyImmediate(p.gameObject());
                                                 }}});
  // B has no action of its own. It shows whether the nested destroy makes the callbacks of another
  // component run twice or get skipped.
  object->AddComponent<Probe>("B");
  Ref<GameObject> handle = object;
  TakeEvents();
  if (c.destroyComponent)
    DestroyImmediate(object->components()[0].get());
  else
    DestroyImmediate(object);
  // Destroying an object disables all its components before it destroys the first. When A destroys
  // the object again from OnDisable, B has therefore not been told anything yet and must still get
  // both callbacks, once each.
  const std::vector<std::string> expected =
      c.destroyComponent
          ? std::vector<std::string>{"A.OnDisable", "A.OnDestroy"}
          : std::vector<std::string>{"A.OnDisable", "B.OnDisable", "A.OnDestroy", "B.OnDestroy"};
  EXPECT_EQ(TakeEvents(), expected);
  // The handle refers to the object, not to A. It must be empty after the object is destroyed, but
  // still valid when only the component was removed.
  EXPECT_EQ(static_cast<bool>(handle), c.destroyComponent);
}

// Covers both callbacks for both kinds of destroy. The case name becomes part of the test name, so
// it must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Callbacks, ReentrantDestroy,
    ::testing::Values(ReentrantDestroyCase{"ObjectOnDisable", "OnDisable", false},
                      ReentrantDestroyCase{"ObjectOnDestroy", "OnDestroy", false},
                      ReentrantDestroyCase{"ComponentOnDisable", "OnDisable", true},
                      ReentrantDestroyCase{"ComponentOnDestroy", "OnDestroy", true}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace enginetest
