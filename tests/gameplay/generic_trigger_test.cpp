// The level-wired trigger volumes: which touching objects fire the events (tag, root, first
// script) and how often, for both handler kinds, and the three reports through real physics.
#include <array>

#include "gameplay/generic_trigger_handler.h"
#include "gameplay/simple_trigger_handler.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/render/light.h"
#include "tests/platform/package_fixture.h"

namespace {

// Stand-ins for the scripts a touching object may carry.
class Walker : public Component {
  COMPONENT(Walker)
};
// Added after Walker on the body, so it plays the second script, which the component test must not
// match.
class Carrier : public Component {
  COMPONENT(Carrier)
};

// Both handler kinds answer the same way; only their component and tag fields are spelled
// apart.
void SetCollision(GenericTriggerHandler& h, Component* with, std::string tag) {
  h.CollisionWith = with;
  h.CollisionTag = std::move(tag);
}
void SetCollision(SimpleTriggerHandler& h, Component* with, std::string tag) {
  h.collisionWith = with;
  h.collisionTag = std::move(tag);
}
// The three switches have the same names in both handlers and are set here; overload resolution on
// the handler type picks the SetCollision that knows the remaining two. The component may be null,
// which stands for none being named.
template <class Handler>
void Configure(Handler& h, bool root, bool tag, bool component, Component* with,
               std::string withTag) {
  h.isInRoot = root;
  h.withTag = tag;
  h.withComponent = component;
  SetCollision(h, with, std::move(withTag));
}

// Who touches: a root "Body" and its child "Hand" (which carries the collider), each with a tag
// and components in a known order: a light first (engine), then Walker, then Carrier.
struct Toucher {
  GameObject* body = nullptr;
  GameObject* hand = nullptr;
  Collider* handCollider = nullptr;
  Collider* bodyCollider = nullptr;
  Walker* bodyWalker = nullptr;
  Carrier* bodyCarrier = nullptr;
  Walker* handWalker = nullptr;
};

// The order of the AddComponent calls matters: the component test looks at the first script only,
// so adding Carrier before Walker would turn several expected results round. The two objects carry
// different tags, so a result shows whether the hand or its root was tested.
Toucher MakeToucher() {
  Toucher t;
  t.body = GameObject::Create("Body");
  t.body->tag = "Player";
  t.bodyCollider = t.body->AddComponent<SphereCollider>();
  t.body->AddComponent<Light>();
  t.bodyWalker = t.body->AddComponent<Walker>();
  t.bodyCarrier = t.body->AddComponent<Carrier>();
  // Created under the body, which makes the body the root that isInRoot leads to from the hand.
  t.hand = GameObject::Create("Hand", t.body);
  t.hand->tag = "Untagged";
  t.handCollider = t.hand->AddComponent<SphereCollider>();
  t.handWalker = t.hand->AddComponent<Walker>();
  return t;
}

enum class Touching { Hand, Body };
// Names the component instead of pointing at it, because the case table exists before any object
// does; WantedComponent turns the name into a pointer for each new Toucher.
enum class Wanted { BodyWalker, BodyCarrier, HandWalker, Nothing };

// The number in fires applies to each of the three reports separately, so 2 means two enter, two
// stay and two exit events.
struct FilterCase {
  std::string name;
  Touching touching;
  bool isInRoot, withTag, withComponent;
  std::string tag;
  Wanted wanted;
  int fires;
};

// There is no default branch, so a compiler that warns about unhandled enumerators can point out a
// new Wanted value; the last return covers values outside the enum.
Component* WantedComponent(const Toucher& t, Wanted wanted) {
  switch (wanted) {
    case Wanted::BodyWalker:
      return t.bodyWalker;
    case Wanted::BodyCarrier:
      return t.bodyCarrier;
    case Wanted::HandWalker:
      return t.handWalker;
    case Wanted::Nothing:
      return nullptr;
  }
  return nullptr;
}

// The tag and component tests are independent and add up; they are not joined by "and". With both
// enabled, "Player" and BodyWalker both match and the event fires twice; changing either one to a
// mismatch leaves one firing. With both disabled nothing fires, even though the tag and component
// would match.
const FilterCase kFilterCases[] = {
    {"RootTagMatchesFromAChildWithAnotherTag", Touching::Hand, true, true, false, "Player",
     Wanted::Nothing, 1},
    {"WithoutRootTheChildsOwnTagIsTested", Touching::Hand, false, true, false, "Player",
     Wanted::Nothing, 0},
    {"OwnTagMatches", Touching::Body, false, true, false, "Player", Wanted::Nothing, 1},
    {"TagMustBeExact", Touching::Body, false, true, false, "player", Wanted::Nothing, 0},
    {"FirstScriptMatches", Touching::Body, false, false, true, "", Wanted::BodyWalker, 1},
    {"ASecondScriptNeverMatches", Touching::Body, false, false, true, "", Wanted::BodyCarrier, 0},
    {"FirstScriptOfTheRoot", Touching::Hand, true, false, true, "", Wanted::BodyWalker, 1},
    {"ChildsOwnScriptWithoutRoot", Touching::Hand, false, false, true, "", Wanted::HandWalker, 1},
    {"ChildsScriptIsNotTheRoots", Touching::Hand, true, false, true, "", Wanted::HandWalker, 0},
    {"NoComponentNamedMatchesNothing", Touching::Body, false, false, true, "", Wanted::Nothing, 0},
    {"BothTestsMatchingFireTwice", Touching::Body, false, true, true, "Player", Wanted::BodyWalker,
     2},
    {"BothEnabledOnlyTagMatches", Touching::Body, false, true, true, "Player", Wanted::BodyCarrier,
     1},
    {"BothEnabledOnlyComponentMatches", Touching::Body, false, true, true, "Enemy",
     Wanted::BodyWalker, 1},
    {"NeitherTestEnabledDoesNothing", Touching::Body, false, false, false, "Player",
     Wanted::BodyWalker, 0},
};

template <class Handler>
class TriggerFilterTest : public packagetest::PackageTest {
 protected:
  // Fires each report once with the case's collider and counts the three events apart.
  std::array<int, 3> Report(const FilterCase& c) {
    // Builds new objects for each case, so no listener or setting carries over from the one
    // before.
    Toucher t = MakeToucher();
    GameObject* volume = GameObject::Create("Volume");
    volume->AddComponent<BoxCollider>()->SetIsTrigger(true);
    auto* handler = volume->AddComponent<Handler>();
    Configure(*handler, c.isInRoot, c.withTag, c.withComponent, WantedComponent(t, c.wanted),
              c.tag);
    std::array<int, 3> counts{};
    // The listeners refer to the local counts, so these events must not fire once Report has
    // returned. The caller keeps to that by resetting the world without running a frame.
    handler->onEnter.AddListener([&] { ++counts[0]; });
    handler->onStay.AddListener([&] { ++counts[1]; });
    handler->onExit.AddListener([&] { ++counts[2]; });
    Collider& other = c.touching == Touching::Hand ? *t.handCollider : *t.bodyCollider;
    // The reports are called directly, without physics, so the counts depend on the filter alone
    // and not on steps or positions.
    handler->OnTriggerEnter(other);
    handler->OnTriggerStay(other);
    handler->OnTriggerExit(other);
    return counts;
  }
};

using Handlers = ::testing::Types<GenericTriggerHandler, SimpleTriggerHandler>;
// Runs each typed test once per handler kind, which holds both to the same table.
TYPED_TEST_SUITE(TriggerFilterTest, Handlers);

TYPED_TEST(TriggerFilterTest, EachReportFiresItsEventOncePerMatchingTest) {
  for (const FilterCase& c : kFilterCases) {
    SCOPED_TRACE(c.name);
    // The base class depends on the template parameter, so its members are found only through
    // this->.
    const std::array<int, 3> counts = this->Report(c);
    EXPECT_EQ(counts[0], c.fires);
    EXPECT_EQ(counts[1], c.fires);
    EXPECT_EQ(counts[2], c.fires);
    // Removes the case's objects before the next one builds its own; the fixture's set-up runs
    // once per test, not once per table row.
    Engine::ResetWorld();
  }
}

// The first step inside reports enter without a stay, and the next two report stay. After the
// release, the first step reports exit and the second reports nothing, which gives four events
// over five steps.
TYPED_TEST(TriggerFilterTest, PhysicsReportsEnterOnceStayEveryStepAndExitOnce) {
  Toucher t = MakeToucher();
  t.bodyCollider->SetDynamic(true);
  GameObject* volume = GameObject::Create("Volume");
  auto* box = volume->AddComponent<BoxCollider>();
  box->SetIsTrigger(true);
  auto* handler = volume->AddComponent<TypeParam>();
  Configure(*handler, false, true, false, nullptr, "Player");
  std::vector<std::string> events;
  handler->onEnter.AddListener([&] { events.push_back("enter"); });
  handler->onStay.AddListener([&] { events.push_back("stay"); });
  handler->onExit.AddListener([&] { events.push_back("exit"); });
  // Far from the volume: only the forced overlap brings the body in.
  t.body->transform.SetLocalPosition({50, 0, 0});
  // A frame with the body still far away; an event here would appear as an extra entry at the
  // front of the list.
  this->Frames(1);
  ASSERT_EQ(Physics::ForceOverlap(box, t.bodyCollider, ForcedOverlap::Inside), Status());
  // Three fixed steps of 0.02 s.
  this->Frames(3, 0.02);
  ASSERT_EQ(Physics::ForceOverlap(box, t.bodyCollider, ForcedOverlap::Released), Status());
  this->Frames(2, 0.02);
  EXPECT_EQ(events, (std::vector<std::string>{"enter", "stay", "stay", "exit"}));
}

class FirstScriptTest : public packagetest::PackageTest {};

// A collider and a light alone give null, so engine components do not count as scripts. Once
// Walker and Carrier are added, the one added first is returned.
TEST_F(FirstScriptTest, SkipsTheEnginesOwnPartsAndIsNullWithoutAScript) {
  GameObject* plain = GameObject::Create("Plain");
  plain->AddComponent<BoxCollider>();
  plain->AddComponent<Light>();
  EXPECT_EQ(FirstScript(*plain), nullptr);
  auto* walker = plain->AddComponent<Walker>();
  plain->AddComponent<Carrier>();
  EXPECT_EQ(FirstScript(*plain), walker);
}

}  // namespace
