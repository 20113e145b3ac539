// Weak handles: a Ref reads its target until the end of the frame that destroys it, then reads
// empty for good, even when the slot is reused by a new object.
#include "platform/object/ref.h"

#include <gtest/gtest.h>

#include "tests/platform/engine_probe.h"

namespace enginetest {
namespace {

using RefTest = EngineTest;

TEST_F(RefTest, EmptyRefsReadAsEmpty) {
  EXPECT_FALSE(Ref<GameObject>());
  EXPECT_FALSE(Ref<Probe>(nullptr));
  EXPECT_EQ(Ref<Probe>().get(), nullptr);
}

struct DestroyCase {
  // Doubles as the gtest name suffix, so it must be unique and hold only letters, digits or
  // underscores. The test body also compares it with "TheComponent", so renaming that case changes
  // what is expected of the child.
  std::string name;
  // Destroys something and returns whether the destroy is deferred to the end of the frame.
  std::function<bool(GameObject& parent, GameObject& child, Probe& childProbe)> destroy;
  // Whether the parent itself is destroyed. When false, its handle must still be set after the
  // frame.
  bool parentGoes;
};

void PrintTo(const DestroyCase& c, std::ostream* os) {
  *os << c.name;
}

class RefAfterDestroy : public EngineTest, public ::testing::WithParamInterface<DestroyCase> {};

TEST_P(RefAfterDestroy, StaysSetUntilTheEndOfTheFrameThenReadsEmpty) {
  GameObject* parent = GameObject::Create("Parent");
  GameObject* child = GameObject::Create("Child", parent);
  auto* probe = child->AddComponent<Probe>("C");
  Ref<GameObject> parentRef(parent), childRef(child);
  Ref<Probe> probeRef(probe);
  // Built from the typed handle, to check that a handle to the base class empties together with
  // it.
  Ref<Component> asComponent(probeRef);

  // After an immediate destroy the raw pointers dangle, so below they are only compared, and only
  // in the deferred cases.
  bool deferred = GetParam().destroy(*parent, *child, *probe);
  if (deferred) {
    EXPECT_EQ(probeRef.get(), probe);
    EXPECT_EQ(childRef.get(), child);
    Engine::Frame(kStep);
  }
  EXPECT_FALSE(probeRef);
  EXPECT_FALSE(asComponent);
  EXPECT_EQ(static_cast<bool>(parentRef), !GetParam().parentGoes);
  // The child outlives only the destroy of its component; destroying it or its parent takes it
  // away.
  EXPECT_EQ(static_cast<bool>(childRef), GetParam().name == "TheComponent");
}

// Each lambda uses the comma operator to destroy its target and then return whether a frame must
// run before the handles empty.
INSTANTIATE_TEST_SUITE_P(
    Targets, RefAfterDestroy,
    ::testing::Values(
        DestroyCase{"TheComponent", [](auto&, auto&, Probe& p) { return Destroy(&p), true; },
                    false},
        DestroyCase{"TheObject", [](auto&, GameObject& c, auto&) { return Destroy(&c), true; },
                    false},
        DestroyCase{"TheParent", [](GameObject& p, auto&, auto&) { return Destroy(&p), true; },
                    true},
        DestroyCase{"TheParentImmediately",
                    [](GameObject& p, auto&, auto&) { return DestroyImmediate(&p), false; }, true}),
    [](const auto& info) { return info.param.name; });

TEST_F(RefTest, DestroyDuringUpdateKeepsTheRefSetForTheRestOfThatFrame) {
  auto* doomed = GameObject::Create("Doomed")->AddComponent<Probe>("D");
  Ref<Probe> ref(doomed);
  std::vector<bool> seenInLateUpdate;
  auto* watcher = GameObject::Create("Watcher")->AddComponent<Probe>("W");
  // Captures locals by reference, which works because the frame runs before they leave scope.
  watcher->actions["LateUpdate"] = [&](Probe&) { seenInLateUpdate.push_back(bool(ref)); };
  doomed->actions["Update"] = [](Probe& self) { Destroy(self.gameObject()); };
  Engine::Frame(kStep);
  // Exactly one entry: LateUpdate ran once and still saw the handle set, although Update had
  // already asked for the destroy.
  EXPECT_EQ(seenInLateUpdate, std::vector<bool>{true});
  EXPECT_FALSE(ref);
}

TEST_F(RefTest, ReusedSlotDoesNotReviveAnOldRef) {
  GameObject* first = GameObject::Create("First");
  // Read before the destroy, since the object can't be asked afterwards.
  uint32_t slot = first->slot();
  Ref<GameObject> old(first);
  DestroyImmediate(first);
  GameObject* second = GameObject::Create("Second");
  ASSERT_EQ(second->slot(), slot) << "the freed slot should be reused for this test to mean much";
  EXPECT_FALSE(old);
  EXPECT_EQ(Ref<GameObject>(second).get(), second);
  EXPECT_FALSE(old == Ref<GameObject>(second));
}

TEST_F(RefTest, RefToAComponentReadsEmptyWhenAnObjectOfAnotherTypeTakesItsSlot) {
  auto* probe = GameObject::Create("A")->AddComponent<Probe>("A");
  Ref<Probe> ref(probe);
  uint32_t slot = probe->slot();
  // Destroys the component alone. Its object "A" stays alive and keeps its own slot, so the slot
  // "B" takes is the component's.
  DestroyImmediate(probe);
  GameObject* other = GameObject::Create("B");
  ASSERT_EQ(other->slot(), slot);
  EXPECT_EQ(ref.get(), nullptr);
}

TEST_F(RefTest, LiveObjectCountFallsBackAfterATreeIsDestroyed) {
  size_t before = Object::LiveCount();
  GameObject* root = GameObject::Create("Root");
  for (int i = 0; i < 5; ++i) GameObject::Create("Child", root)->AddComponent<Probe>("C");
  // One root, five children and five probes make 11.
  EXPECT_EQ(Object::LiveCount(), before + 11);
  Destroy(root);
  Engine::Frame(kStep);
  EXPECT_EQ(Object::LiveCount(), before);
}

}  // namespace
}  // namespace enginetest
