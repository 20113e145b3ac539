// Physics: trigger reports with tags on both objects, exits on deactivation and destruction,
// forced overlaps, the character controller against level boxes, ray casts and shape tests.
#include "platform/physics/physics.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <utility>

#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/random/random.h"
#include "platform/reflect/config.h"
#include "platform/time/time.h"
#include "tests/platform/package_fixture.h"

namespace {

using packagetest::PackageTest;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

std::vector<std::string>& Reports() {
  static std::vector<std::string> reports;
  return reports;
}

// Writes "<object> enter|stay|exit <other's tag>" for each trigger report it hears, then lets
// the test react to it.
class TriggerRecorder : public Component {
  COMPONENT(TriggerRecorder)
 public:
  std::function<void(TriggerRecorder&, std::string_view what)> onReport;
  void OnTriggerEnter(Collider& other) override { Note("enter", other); }
  void OnTriggerStay(Collider& other) override { Note("stay", other); }
  void OnTriggerExit(Collider& other) override { Note("exit", other); }

 private:
  void Note(const char* what, Collider& other) {
    Reports().push_back(gameObject()->name + " " + what + " " + other.tag());
    if (onReport) onReport(*this, what);
  }
};

std::vector<std::string> TakeReports() {
  std::vector<std::string> taken;
  taken.swap(Reports());
  return taken;
}

class PhysicsTest : public PackageTest {
 protected:
  static constexpr double kFixed = 0.02;  // one fixed step per frame

  void SetUp() override {
    PackageTest::SetUp();
    TakeReports();
  }
  void Steps(int count) { Frames(count, kFixed); }

  BoxCollider* Volume(const char* name, Vector3 position, Vector3 size, const char* tag = "Zone") {
    GameObject* object = GameObject::Create(name);
    object->tag = tag;
    object->transform.SetLocalPosition(position);
    auto* box = object->AddComponent<BoxCollider>();
    box->SetIsTrigger(true);
    box->size = size;
    object->AddComponent<TriggerRecorder>();
    return box;
  }
  // Moving balls at the origin, each tagged with its name and listening for its reports.
  std::vector<SphereCollider*> Balls(std::initializer_list<const char*> names) {
    std::vector<SphereCollider*> balls;
    for (const char* name : names) {
      GameObject* object = GameObject::Create(name);
      object->tag = name;
      object->AddComponent<TriggerRecorder>();
      balls.push_back(object->AddComponent<SphereCollider>());
      balls.back()->SetDynamic(true);
    }
    return balls;
  }
  CharacterController* Player(Vector3 position) {
    GameObject* object = GameObject::Create("Player");
    object->tag = "Player";
    object->transform.SetLocalPosition(position);
    auto* controller = object->AddComponent<CharacterController>();
    object->AddComponent<TriggerRecorder>();
    return controller;
  }
  BoxCollider* Solid(const char* name, Vector3 position, Vector3 size) {
    GameObject* object = GameObject::Create(name);
    object->transform.SetLocalPosition(position);
    auto* box = object->AddComponent<BoxCollider>();
    box->size = size;
    return box;
  }
};

TEST_F(PhysicsTest, PlayerWalkingThroughAVolumeIsReportedEnterStayExitToBothObjects) {
  Volume("Camp", {0, 0, 0}, {2, 2, 2});
  CharacterController* player = Player({0, 0, 10});
  Steps(2);
  EXPECT_THAT(TakeReports(), IsEmpty());

  player->transform().SetLocalPosition({0, 0, 0.5f});
  Steps(1);
  EXPECT_THAT(TakeReports(), ElementsAre("Camp enter Player", "Player enter Zone"));
  Steps(2);
  EXPECT_THAT(TakeReports(), ElementsAre("Camp stay Player", "Player stay Zone", "Camp stay Player",
                                         "Player stay Zone"));
  player->transform().SetLocalPosition({0, 0, 10});
  Steps(2);
  EXPECT_THAT(TakeReports(), ElementsAre("Camp exit Player", "Player exit Zone"));
}

TEST_F(PhysicsTest, StaticCollidersNeverMeetButADynamicOneTouchesTriggers) {
  Volume("Zone", {0, 0, 0}, {4, 4, 4});
  BoxCollider* crate = Solid("Crate", {0, 0, 0}, {1, 1, 1});
  crate->gameObject()->tag = "Crate";
  crate->gameObject()->AddComponent<TriggerRecorder>();
  Volume("OtherZone", {0.5f, 0, 0}, {4, 4, 4});
  Steps(3);
  EXPECT_THAT(TakeReports(), IsEmpty()) << "static with static, trigger with trigger";

  crate->SetDynamic(true);
  Steps(1);
  EXPECT_THAT(TakeReports(),
              ::testing::UnorderedElementsAre("Zone enter Crate", "Crate enter Zone",
                                              "OtherZone enter Crate", "Crate enter Zone"));
}

// A scene's runner and the configuration set these flags by name, not through the setters'
// callers: the step must hear of those changes just the same.
TEST_F(PhysicsTest, TriggerAndDynamicSetByNameOrByConfigurationCountFromTheNextStep) {
  auto watched = [](const char* name, const char* tag) {
    BoxCollider* box = GameObject::Create(name)->AddComponent<BoxCollider>();
    box->gameObject()->tag = tag;
    box->size = {4, 4, 4};
    box->gameObject()->AddComponent<TriggerRecorder>();
    return box;
  };
  BoxCollider* zone = watched("Zone", "Zone");
  BoxCollider* crate = watched("Crate", "Crate");
  Steps(1);
  EXPECT_THAT(TakeReports(), IsEmpty());

  const ClassInfo& info = ClassOf<BoxCollider>();
  EXPECT_THAT(info.FindField("isTrigger")->set(info.cast(zone), "yes").Message(),
              HasSubstr("expected bool"));
  EXPECT_FALSE(zone->isTrigger());
  EXPECT_EQ(info.FindField("isTrigger")->set(info.cast(zone), true), Status());
  EXPECT_EQ(info.FindField("dynamic")->set(info.cast(crate), true), Status());
  EXPECT_EQ(info.FindField("dynamic")->get(info.cast(crate)), true);
  Steps(1);
  EXPECT_THAT(TakeReports(), ElementsAre("Zone enter Crate", "Crate enter Zone"));

  // A configured value reaches a collider as the game adds it, before it is registered.
  ASSERT_EQ(Config::Override("BoxCollider.isTrigger", true), Status());
  auto attach = std::exchange(GameObject::onAttach, [](Component& c) { Config::Apply(c); });
  BoxCollider* configured = watched("Configured", "Configured");
  GameObject::onAttach = std::move(attach);
  Config::Clear();
  EXPECT_TRUE(configured->isTrigger());
  Steps(1);
  EXPECT_THAT(TakeReports(),
              ::testing::UnorderedElementsAre("Zone stay Crate", "Crate stay Zone",
                                              "Configured enter Crate", "Crate enter Configured"));
}

TEST_F(PhysicsTest, OverlapEndsWithAnExitWhenEitherSideGoesAway) {
  struct Case {
    const char* name;
    std::function<void(BoxCollider& volume, CharacterController& player)> end;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"player deactivated",
       [](BoxCollider&, CharacterController& p) { p.gameObject()->SetActive(false); },
       {"Camp exit Player"}},
      {"player destroyed",
       [](BoxCollider&, CharacterController& p) { Destroy(p.gameObject()); },
       {"Camp exit Player"}},
      {"volume destroyed",
       [](BoxCollider& v, CharacterController&) { Destroy(v.gameObject()); },
       {"Player exit Zone"}},
      {"volume's parent deactivated",
       [](BoxCollider& v, CharacterController&) { v.gameObject()->parent()->SetActive(false); },
       {"Player exit Zone"}},
      {"volume's collider disabled",
       [](BoxCollider& v, CharacterController&) { v.SetEnabled(false); },
       {"Camp exit Player", "Player exit Zone"}},
      {"player's controller destroyed",
       [](BoxCollider&, CharacterController& p) { Destroy(&p); },
       {"Camp exit Player", "Player exit Zone"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Engine::ResetWorld();
    GameObject* level = GameObject::Create("Level");
    BoxCollider* volume = Volume("Camp", {0, 0, 0}, {2, 2, 2});
    volume->gameObject()->SetParent(level);
    CharacterController* player = Player({0, 0, 0});
    Steps(1);
    TakeReports();
    c.end(*volume, *player);
    Steps(2);  // a destroy takes effect at the end of the next frame, after its fixed step
    std::vector<std::string> reports = TakeReports();
    std::erase_if(reports,
                  [](const std::string& r) { return r.find(" stay ") != std::string::npos; });
    EXPECT_EQ(reports, c.expected);
  }
}

TEST_F(PhysicsTest, ReactivatedPlayerInsideAVolumeEntersAgain) {
  Volume("Camp", {0, 0, 0}, {2, 2, 2});
  CharacterController* player = Player({0, 0, 0});
  Steps(1);
  player->gameObject()->SetActive(false);
  Steps(1);
  TakeReports();
  player->gameObject()->SetActive(true);
  Steps(1);
  EXPECT_THAT(TakeReports(), ElementsAre("Camp enter Player", "Player enter Zone"));
}

TEST_F(PhysicsTest, VolumeThatDestroysItselfOnEntryHearsNothingMore) {
  BoxCollider* volume = Volume("Tower", {0, 0, 0}, {2, 2, 2});
  volume->GetComponent<TriggerRecorder>()->onReport = [](TriggerRecorder& r, std::string_view) {
    r.gameObject()->SetActive(false);
    Destroy(r.gameObject());
  };
  Player({0, 0, 0});
  Steps(3);
  EXPECT_THAT(TakeReports(), ElementsAre("Tower enter Player"))
      << "the player never heard the enter, so it hears no exit either";
}

// A reaction that ends another pair reported later in the same step: the pair is gone at once,
// its sides that heard its Enter hear an Exit if they are still there, and nothing else of it
// is reported, whatever the reaction did to the collider.
TEST_F(PhysicsTest, ReactionEndingALaterPairOfTheSameStepEndsItAtOnce) {
  struct Case {
    const char* name;
    bool startInside;          // both balls are in their volumes before the step
    bool firstLeaves;          // the first ball leaves its volume on the step; the second is in
    std::string_view trigger;  // the report of the first volume that reacts
    std::function<void(SphereCollider& second)> react;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"an enter destroys a collider entering later",
       false,
       false,
       "enter",
       [](SphereCollider& b) { DestroyImmediate(b.gameObject()); },
       {"ZoneA enter BallA", "BallA enter ZoneA"}},
      {"a stay switches off a collider staying later",
       true,
       false,
       "stay",
       [](SphereCollider& b) { b.SetEnabled(false); },
       {"ZoneA stay BallA", "ZoneB exit BallB", "BallB exit ZoneB", "BallA stay ZoneA"}},
      {"an exit destroys a collider staying later",
       true,
       true,
       "exit",
       [](SphereCollider& b) { DestroyImmediate(b.gameObject()); },
       {"ZoneA exit BallA", "ZoneB exit BallB", "BallA exit ZoneA"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Engine::ResetWorld();
    // Registered in this order, so the pair of A is reported before the pair of B.
    BoxCollider* zoneA = Volume("ZoneA", {0, 0, 0}, {2, 2, 2}, "ZoneA");
    Volume("ZoneB", {10, 0, 0}, {2, 2, 2}, "ZoneB");
    auto ball = [&](const char* name, Vector3 at) {
      GameObject* object = GameObject::Create(name);
      object->tag = name;
      object->transform.SetLocalPosition(at);
      object->AddComponent<TriggerRecorder>();
      auto* sphere = object->AddComponent<SphereCollider>();
      sphere->SetDynamic(true);
      return sphere;
    };
    Vector3 away{0, 0, 50};
    SphereCollider* a = ball("BallA", c.startInside ? Vector3{} : away);
    SphereCollider* b = ball("BallB", c.startInside ? Vector3{10, 0, 0} : away + away);
    Steps(1);
    TakeReports();
    a->transform().SetLocalPosition(c.firstLeaves ? away : Vector3{});
    b->transform().SetLocalPosition({10, 0, 0});
    zoneA->GetComponent<TriggerRecorder>()->onReport = [&](TriggerRecorder&,
                                                           std::string_view what) {
      if (what == c.trigger) c.react(*b);
    };
    Steps(1);
    EXPECT_EQ(TakeReports(), c.expected);
    zoneA->GetComponent<TriggerRecorder>()->onReport = nullptr;
    Steps(2);
    for (const std::string& report : TakeReports())
      EXPECT_EQ(report.find("ZoneB"), std::string::npos) << report;
  }
}

// Two balls leave one volume on the same step, and a reaction to the first pair's exit ends a
// collider of the second pair at once. The second pair's exit goes out then, while that
// collider is still there, as when it is ended outside any report: each side still there that
// heard its enter hears it once. The first pair's report stops if its own side is gone.
TEST_F(PhysicsTest, ReactionToAnExitEndingAColliderOfAnotherExitStillReportsThatExit) {
  struct Case {
    const char* name;
    std::function<void(BoxCollider& zone, SphereCollider& second)> react;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"the second ball destroyed",
       [](BoxCollider&, SphereCollider& b) { DestroyImmediate(b.gameObject()); },
       {"Zone exit BallA", "Zone exit BallB", "BallA exit Zone"}},
      {"the second ball's collider destroyed",
       [](BoxCollider&, SphereCollider& b) { DestroyImmediate(&b); },
       {"Zone exit BallA", "Zone exit BallB", "BallB exit Zone", "BallA exit Zone"}},
      {"the second ball deactivated",
       [](BoxCollider&, SphereCollider& b) { b.gameObject()->SetActive(false); },
       {"Zone exit BallA", "Zone exit BallB", "BallA exit Zone"}},
      {"the volume destroyed",
       [](BoxCollider& zone, SphereCollider&) { DestroyImmediate(zone.gameObject()); },
       {"Zone exit BallA", "BallB exit Zone"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Engine::ResetWorld();
    BoxCollider* zone = Volume("Zone", {0, 0, 0}, {4, 4, 4});
    auto ball = [&](const char* name, Vector3 at) {
      GameObject* object = GameObject::Create(name);
      object->tag = name;
      object->transform.SetLocalPosition(at);
      object->AddComponent<TriggerRecorder>();
      auto* sphere = object->AddComponent<SphereCollider>();
      sphere->SetDynamic(true);
      return sphere;
    };
    // Registered in this order, so the pair of A is reported before the pair of B.
    SphereCollider* a = ball("BallA", {-1, 0, 0});
    SphereCollider* b = ball("BallB", {1, 0, 0});
    Steps(1);
    ASSERT_EQ(TakeReports().size(), 4u) << "both balls entered";
    a->transform().SetLocalPosition({-50, 0, 0});
    b->transform().SetLocalPosition({50, 0, 0});
    bool reacted = false;
    zone->GetComponent<TriggerRecorder>()->onReport = [&](TriggerRecorder&, std::string_view what) {
      if (what != "exit" || reacted) return;
      reacted = true;
      c.react(*zone, *b);
    };
    Steps(1);
    EXPECT_EQ(TakeReports(), c.expected);
    Steps(2);
    EXPECT_THAT(TakeReports(), IsEmpty());
  }
}

// The same outside any step: the player's controller, in two volumes, is destroyed, and the
// first volume's exit destroys the second volume; the player still hears both exits.
TEST_F(PhysicsTest, ExitReactionEndingAnotherVolumeOfADestroyedColliderStillReportsItsExit) {
  BoxCollider* first = Volume("First", {0, 0, 0}, {4, 4, 4}, "First");
  BoxCollider* second = Volume("Second", {1, 0, 0}, {4, 4, 4}, "Second");
  CharacterController* player = Player({0, 0, 0});
  Steps(1);
  TakeReports();
  first->GetComponent<TriggerRecorder>()->onReport = [&](TriggerRecorder&, std::string_view what) {
    if (what == "exit") DestroyImmediate(second->gameObject());
  };
  DestroyImmediate(player);
  EXPECT_THAT(TakeReports(),
              ElementsAre("First exit Player", "Player exit Second", "Player exit First"));
}

// Two volumes over three balls: switching off a collider in several pairs ends just its own, at
// once and in report order, and each pair ended so is heard of once, neither again when its other
// collider goes nor on the steps after. A reaction to an exit that switches off the volume of
// the exits still waiting sends all of those, in order, from inside it.
TEST_F(PhysicsTest, SwitchingOffAColliderInSeveralPairsEndsOnlyItsOwnAtOnce) {
  BoxCollider* one = Volume("One", {0, 0, 0}, {4, 4, 4}, "One");
  BoxCollider* two = Volume("Two", {0, 0, 0}, {4, 4, 4}, "Two");
  std::vector<SphereCollider*> balls = Balls({"BallA", "BallB", "BallC"});
  Steps(1);
  ASSERT_EQ(TakeReports().size(), 12u) << "each ball entered both volumes";

  balls[1]->SetEnabled(false);
  EXPECT_THAT(TakeReports(),
              ElementsAre("One exit BallB", "BallB exit One", "Two exit BallB", "BallB exit Two"));
  EXPECT_FALSE(Physics::Touching(one, balls[1]));
  EXPECT_FALSE(Physics::Touching(balls[1], two));
  EXPECT_TRUE(Physics::Touching(one, balls[0]));
  EXPECT_TRUE(Physics::Touching(two, balls[2]));

  one->SetEnabled(false);
  EXPECT_THAT(TakeReports(),
              ElementsAre("One exit BallA", "BallA exit One", "One exit BallC", "BallC exit One"));
  EXPECT_FALSE(Physics::Touching(one, balls[0]));
  EXPECT_TRUE(Physics::Touching(balls[0], two));
  Steps(1);
  EXPECT_THAT(TakeReports(),
              ElementsAre("Two stay BallA", "BallA stay Two", "Two stay BallC", "BallC stay Two"));

  balls[1]->SetEnabled(true);
  Steps(1);
  std::vector<std::string> reports = TakeReports();
  std::erase_if(reports,
                [](const std::string& r) { return r.find(" stay ") != std::string::npos; });
  EXPECT_THAT(reports, ElementsAre("Two enter BallB", "BallB enter Two"));

  for (SphereCollider* ball : balls) ball->transform().SetLocalPosition({50, 0, 0});
  two->GetComponent<TriggerRecorder>()->onReport = [&](TriggerRecorder&, std::string_view what) {
    if (what == "exit") two->SetEnabled(false);
  };
  Steps(1);
  EXPECT_THAT(TakeReports(), ElementsAre("Two exit BallA", "Two exit BallC", "BallC exit Two",
                                         "Two exit BallB", "BallB exit Two", "BallA exit Two"));
}

// A volume switched off while two balls touch it: the first ball's reaction to its exit switches
// the volume on and off again. The volume has no pairs of its own by then, so that second
// switching off sends nothing early: the second ball's exit still goes out in its turn, once,
// after the reaction.
TEST_F(PhysicsTest, ColliderSwitchedBackOnAndOffByAReactionToItsExitKeepsItsOtherExitsInTurn) {
  BoxCollider* zone = Volume("Zone", {0, 0, 0}, {4, 4, 4});
  std::vector<SphereCollider*> balls = Balls({"BallA", "BallB"});
  Steps(1);
  ASSERT_EQ(TakeReports().size(), 4u) << "both balls entered";
  balls[0]->GetComponent<TriggerRecorder>()->onReport = [&](TriggerRecorder&, std::string_view) {
    zone->SetEnabled(true);
    zone->SetEnabled(false);
    Reports().push_back("BallA switched the zone on and off");
  };
  zone->SetEnabled(false);
  EXPECT_THAT(TakeReports(), ElementsAre("Zone exit BallA", "BallA exit Zone",
                                         "BallA switched the zone on and off", "Zone exit BallB",
                                         "BallB exit Zone"));
  Steps(2);
  EXPECT_THAT(TakeReports(), IsEmpty());
}

// A volume's collider switched off while two balls touch it, and the first ball's reaction to
// its exit destroys the volume or its collider (already out of the registry by then). The second
// ball's exit still goes out, at once, while the collider is being destroyed and so still there
// to be told about; the volume's own side hears it only if its listener is still active.
// Nothing more is heard after.
TEST_F(PhysicsTest, VolumeSwitchedOffThenDestroyedByAReactionToItsExitStillReportsItsOtherExits) {
  struct Case {
    const char* name;
    bool destroyObject;     // the volume's object, else only its collider
    bool deactivateObject;  // the volume's object switched off, else only its collider
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"object destroyed", true, false, {"Zone exit BallA", "BallA exit Zone", "BallB exit Zone"}},
      {"collider destroyed",
       false,
       false,
       {"Zone exit BallA", "BallA exit Zone", "Zone exit BallB", "BallB exit Zone"}},
      // The volume's own listener went to sleep with its object, before the collider.
      {"object deactivated, then destroyed", true, true, {"BallA exit Zone", "BallB exit Zone"}},
      {"object deactivated, then its collider destroyed",
       false,
       true,
       {"BallA exit Zone", "BallB exit Zone"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Engine::ResetWorld();
    BoxCollider* zone = Volume("Zone", {0, 0, 0}, {4, 4, 4});
    std::vector<SphereCollider*> balls = Balls({"BallA", "BallB"});
    Steps(1);
    ASSERT_EQ(TakeReports().size(), 4u) << "both balls entered";
    Ref<GameObject> zoneObject(zone->gameObject());
    Ref<BoxCollider> zoneCollider(zone);
    balls[0]->GetComponent<TriggerRecorder>()->onReport = [&](TriggerRecorder&, std::string_view) {
      if (c.destroyObject)
        DestroyImmediate(zone->gameObject());
      else
        DestroyImmediate(zone);
    };
    if (c.deactivateObject)
      zone->gameObject()->SetActive(false);
    else
      zone->SetEnabled(false);
    EXPECT_EQ(TakeReports(), c.expected);
    EXPECT_FALSE(zoneCollider.get());
    EXPECT_EQ(zoneObject.get() == nullptr, c.destroyObject);
    balls[0]->GetComponent<TriggerRecorder>()->onReport = nullptr;
    Steps(2);
    EXPECT_THAT(TakeReports(), IsEmpty());
  }
}

// The same with another send in between: the first ball's reaction to the volume's exit switches
// the ball off while it is in a second volume, and the second volume's reaction to that exit
// destroys the first volume. The second ball's exit from the first volume still goes out then.
TEST_F(PhysicsTest, VolumeDestroyedFromAnotherCollidersExitsStillReportsItsOtherExits) {
  BoxCollider* zone = Volume("Zone", {0, 0, 0}, {4, 4, 4});
  std::vector<SphereCollider*> balls = Balls({"BallA", "BallB"});
  BoxCollider* pen = Volume("Pen", {0, 0, 0}, {4, 4, 4}, "Pen");
  Steps(1);
  ASSERT_EQ(TakeReports().size(), 8u) << "both balls entered both volumes";
  balls[0]->GetComponent<TriggerRecorder>()->onReport = [&](TriggerRecorder&, std::string_view) {
    balls[0]->SetEnabled(false);
  };
  pen->GetComponent<TriggerRecorder>()->onReport = [&](TriggerRecorder&, std::string_view what) {
    if (what == "exit") DestroyImmediate(zone->gameObject());
  };
  zone->SetEnabled(false);
  EXPECT_THAT(TakeReports(), ElementsAre("Zone exit BallA", "BallA exit Zone", "Pen exit BallA",
                                         "BallB exit Zone", "BallA exit Pen"));
  pen->GetComponent<TriggerRecorder>()->onReport = nullptr;
  Steps(2);
  EXPECT_THAT(TakeReports(),
              ElementsAre("Pen stay BallB", "BallB stay Pen", "Pen stay BallB", "BallB stay Pen"));
}

// A volume with two listeners whose first destroys at once either side of the pair it hears
// of: the rest of the enter's report stops there; the volume, if it is still there, hears the
// pair's exit on both listeners, and the player hears nothing.
TEST_F(PhysicsTest, ListenerDestroyingEitherSideAtOnceStopsTheReport) {
  struct Case {
    const char* name;
    bool destroyVolume;  // else the player
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"the player", false, {"Zone enter Player", "Zone exit Player", "Zone exit Player"}},
      {"its own volume", true, {"Zone enter Player"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine::ResetWorld();
    BoxCollider* volume = Volume("Zone", {0, 0, 0}, {2, 2, 2});
    volume->gameObject()->AddComponent<TriggerRecorder>();
    CharacterController* player = Player({0, 0, 0});
    volume->GetComponent<TriggerRecorder>()->onReport = [&](TriggerRecorder&,
                                                            std::string_view what) {
      if (what == "enter")
        DestroyImmediate(c.destroyVolume ? volume->gameObject() : player->gameObject());
    };
    Steps(1);
    EXPECT_EQ(TakeReports(), c.expected);
    Steps(1);
    EXPECT_THAT(TakeReports(), IsEmpty());
  }
}

TEST_F(PhysicsTest, ForcedOverlapEntersOnTheNextFixedStepAndExitsAfterRelease) {
  BoxCollider* volume = Volume("Bridge", {0, 0, 0}, {1, 1, 1});
  CharacterController* player = Player({50, 0, 0});
  EXPECT_EQ(Physics::ForceOverlap(volume, player, ForcedOverlap::Inside), Status());
  EXPECT_THAT(TakeReports(), IsEmpty()) << "nothing is reported between steps";
  Steps(1);
  EXPECT_THAT(TakeReports(), ElementsAre("Bridge enter Player", "Player enter Zone"));
  Steps(1);
  EXPECT_THAT(TakeReports(), ElementsAre("Bridge stay Player", "Player stay Zone"));
  EXPECT_EQ(Physics::ForceOverlap(volume, player, ForcedOverlap::Released), Status());
  Steps(1);
  EXPECT_THAT(TakeReports(), ElementsAre("Bridge exit Player", "Player exit Zone"));
}

TEST_F(PhysicsTest, ForcedOverlapWaitsForTimeToMoveAndNeedsATrigger) {
  BoxCollider* volume = Volume("Finish", {0, 0, 0}, {1, 1, 1});
  CharacterController* player = Player({50, 0, 0});
  Time::timeScale = 0;
  ASSERT_EQ(Physics::ForceOverlap(volume, player, ForcedOverlap::Inside), Status());
  Steps(5);
  EXPECT_THAT(TakeReports(), IsEmpty());
  Time::timeScale = 1;
  Steps(1);
  EXPECT_THAT(TakeReports(), ElementsAre("Finish enter Player", "Player enter Zone"));

  BoxCollider* wall = Solid("Wall", {0, 0, 0}, {1, 1, 1});
  EXPECT_THAT(Physics::ForceOverlap(wall, player, ForcedOverlap::Inside).Message(),
              HasSubstr("neither \"Wall\" nor \"Player\" has a trigger collider"));
}

TEST_F(PhysicsTest, ControllerSlidesAlongAWallItWalksIntoAtAnAngle) {
  Solid("Wall", {2, 1, 0}, {1, 4, 20});  // its face is at x = 1.5
  CharacterController* player = Player({0, 1, 0});
  for (int i = 0; i < 40; ++i) player->Move({0.1f, 0, 0.1f});
  Vector3 at = player->transform().position();
  EXPECT_NEAR(at.x, 1.5f - player->radius, 0.02f) << "stopped at the wall";
  EXPECT_NEAR(at.z, 4.0f, 0.02f) << "slid along it at full speed";
  EXPECT_NEAR(at.y, 1, 0.01f);
  EXPECT_TRUE(HasFlag(player->collisionFlags, CollisionFlags::Sides));
}

TEST_F(PhysicsTest, ControllerFallsOntoABoxAndStandsOnIt) {
  Solid("Floor", {0, -0.5f, 0}, {10, 1, 10});       // top at y = 0
  CharacterController* player = Player({0, 4, 0});  // capsule from y = 3 to 5
  float fall = 0;
  for (int frame = 0; frame < 120; ++frame) {
    Frames(1, 1.0 / 60);
    fall -= 9.81f / 60;
    player->Move({0, fall / 60, 0});
    if (player->isGrounded) fall = 0;
  }
  EXPECT_TRUE(player->isGrounded);
  EXPECT_NEAR(player->transform().position().y, 1, 0.03f);
  EXPECT_NEAR(player->velocity.y, 0, 0.5f);
}

TEST_F(PhysicsTest, ControllerInTheAirIsNotGroundedAndReportsItsVelocity) {
  Solid("Floor", {0, -0.5f, 0}, {10, 1, 10});
  CharacterController* player = Player({0, 5, 0});
  Frames(1, 0.1);
  player->Move({0.5f, -0.2f, 0});
  EXPECT_FALSE(player->isGrounded);
  EXPECT_NEAR(player->velocity.x, 5, 1e-3);
  EXPECT_NEAR(player->velocity.y, -2, 1e-3);
}

TEST_F(PhysicsTest, ControllerClimbsALowStepButALedgeAboveStepOffsetBlocksIt) {
  Solid("Floor", {0, -0.5f, 0}, {40, 1, 40});
  Solid("Step", {3, 0.1f, 0}, {2, 0.2f, 4});  // 0.2 high
  Solid("Ledge", {3, 0.5f, 10}, {2, 1, 4});   // 1 high
  CharacterController* low = Player({0, 1.001f, 0});
  CharacterController* high = Player({0, 1.001f, 10});
  for (int i = 0; i < 30; ++i) {
    low->Move({0.1f, -0.01f, 0});
    high->Move({0.1f, -0.01f, 0});
  }
  EXPECT_NEAR(low->transform().position().x, 3, 0.05f);
  EXPECT_NEAR(low->transform().position().y, 1.2f, 0.03f) << "standing on the step";
  EXPECT_NEAR(high->transform().position().x, 2 - high->radius, 0.02f);
  EXPECT_NEAR(high->transform().position().y, 1, 0.03f);
}

TEST_F(PhysicsTest, FastMoveDoesNotPassThroughAThinWallAndTriggersAreNotSolid) {
  Solid("Board", {2, 1, 0}, {0.1f, 4, 4});
  Volume("Fog", {1, 1, 0}, {0.5f, 4, 4});
  CharacterController* player = Player({0, 1, 0});
  player->Move({6, 0, 0});
  EXPECT_NEAR(player->transform().position().x, 1.95f - player->radius, 0.02f);
}

TEST_F(PhysicsTest, RaycastFindsTheNearestBoxOrSphereWithinReach) {
  Solid("Far", {0, 0, 10}, {2, 2, 2});
  BoxCollider* near = Solid("Near", {0, 0, 5}, {2, 2, 2});
  GameObject* ball = GameObject::Create("Ball");
  ball->transform.SetLocalPosition({5, 0, 0});
  ball->AddComponent<SphereCollider>()->radius = 1;
  Player({0, 0, 2});  // controllers are not hit

  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100, hit));
  EXPECT_EQ(hit.collider, near);
  EXPECT_NEAR(hit.distance, 4, 1e-4);
  EXPECT_EQ(hit.normal, (Vector3{0, 0, -1}));
  EXPECT_EQ(hit.transform()->gameObject()->name, "Near");

  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {2, 0, 0}, 100, hit));
  EXPECT_EQ(hit.collider->gameObject(), ball);
  EXPECT_NEAR(hit.distance, 4, 1e-4);
  EXPECT_NEAR(hit.point.x, 4, 1e-4);
  EXPECT_NEAR(hit.normal.x, -1, 1e-4);

  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 3.9f, hit)) << "beyond reach";
  EXPECT_FALSE(Physics::Raycast({0, 0, 5}, {0, 0, -1}, 100, hit)) << "starting inside";
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 1, 0}, 100, hit));
}

// A box keeps its place from frame to frame while nothing moves it; whatever does (its own
// transform, an ancestor's, a new parent, its own size or centre) is seen from the next frame
// on, by ray casts and by the look for boxes near a controller alike.
TEST_F(PhysicsTest, BoxMovedAnyWayIsSeenAtItsNewPlaceFromTheNextFrameOrStep) {
  struct Case {
    const char* name;
    std::function<void(BoxCollider& box, GameObject& other)> move;
    float nearFace;  // where the box now begins along z; 0 when it is off the ray
  };
  const Case cases[] = {
      {"nothing", [](BoxCollider&, GameObject&) {}, 4},
      {"its own position",
       [](BoxCollider& b, GameObject&) {
         b.transform().SetLocalPosition({0, 0, 10});
       },
       9},
      {"its parent moved",
       [](BoxCollider& b, GameObject&) {
         b.transform().parent()->SetLocalPosition({0, 0, 3});
       },
       7},
      {"its grandparent scaled",
       [](BoxCollider& b, GameObject&) {
         b.transform().parent()->parent()->SetLocalScale({2, 2, 2});
       },
       8},
      {"its grandparent turned away",
       [](BoxCollider& b, GameObject&) {
         b.transform().parent()->parent()->SetLocalRotation(Quaternion::Euler(0, 180, 0));
       },
       0},
      {"moved under another object",
       [](BoxCollider& b, GameObject& other) { b.gameObject()->SetParent(&other); }, 24},
      {"its size",
       [](BoxCollider& b, GameObject&) {
         b.size = {2, 2, 6};
       },
       2},
      {"its centre",
       [](BoxCollider& b, GameObject&) {
         b.center = {0, 0, 2};
       },
       6},
  };
  // Through whole frames, and through fixed steps alone before the first frame (frame 0), as a
  // tool or a benchmark steps physics.
  for (const bool framed : {true, false})
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (framed ? ", in frames" : ", in steps of frame 0"));
      Engine::ResetWorld();
      auto next = [&] { framed ? Frames(1) : Physics::Step(); };
      GameObject* level = GameObject::Create("Level");
      GameObject* holder = GameObject::Create("Holder", level);
      BoxCollider* box = Solid("Box", {0, 0, 5}, {2, 2, 2});
      box->gameObject()->SetParent(holder);
      GameObject* other = GameObject::Create("Other");
      other->transform.SetLocalPosition({0, 0, 20});
      const Bounds ray{{-0.1f, -0.1f, 0}, {0.1f, 0.1f, 100}};
      RaycastHit hit;
      std::vector<Collider*> near;
      next();
      ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100, hit));
      ASSERT_NEAR(hit.distance, 4, 1e-4);
      c.move(*box, *other);
      next();
      ASSERT_EQ(Time::frameCount, framed ? 2u : 0u);
      Physics::SolidBoxesNear(ray, nullptr, near);
      if (c.nearFace == 0) {
        EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100, hit));
        EXPECT_THAT(near, IsEmpty());
        continue;
      }
      ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100, hit));
      EXPECT_NEAR(hit.distance, c.nearFace, 1e-4);
      EXPECT_THAT(near, ElementsAre(box));
      EXPECT_NEAR(Physics::CachedBounds(box).min.z, c.nearFace, 1e-4);
    }
}

TEST_F(PhysicsTest, RaycastHitsTriggersUnlessToldToIgnoreThemAndSkipsDisabledColliders) {
  BoxCollider* pickup = Volume("Battery", {0, 0, 3}, {1, 1, 1});
  BoxCollider* wall = Solid("Wall", {0, 0, 6}, {4, 4, 1});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 10, hit));
  EXPECT_EQ(hit.collider, pickup);
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 10, hit, QueryTriggers::Ignore));
  EXPECT_EQ(hit.collider, wall);
  wall->SetEnabled(false);
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 10, hit, QueryTriggers::Ignore));
}

// The cast finds its candidates in a grid; on a field of turned boxes, spheres, triggers and a
// floor too big for the grid it must answer what a test of every collider answers, for rays from
// inside and outside the field, short and long, along an axis and slanted.
TEST_F(PhysicsTest, RaycastThroughTheGridAnswersAsATestOfEveryCollider) {
  Random::InitState(11);
  std::vector<Collider*> all;
  all.push_back(Solid("Floor", {0, -1, 0}, {400, 1, 400}));
  for (int i = 0; i < 300; ++i) {
    Vector3 at{Random::Range(-40.0f, 40.0f), Random::Range(0.0f, 6.0f),
               Random::Range(-40.0f, 40.0f)};
    if (i % 4 == 0) {
      GameObject* ball = GameObject::Create("Ball");
      ball->transform.SetLocalPosition(at);
      auto* sphere = ball->AddComponent<SphereCollider>();
      sphere->radius = Random::Range(0.2f, 2.0f);
      all.push_back(sphere);
    } else {
      BoxCollider* box = i % 7 == 0 ? Volume("Zone", at, {2, 2, 2})
                                    : Solid("Box", at,
                                            {Random::Range(0.3f, 5.0f), Random::Range(0.3f, 3.0f),
                                             Random::Range(0.3f, 5.0f)});
      box->transform().SetLocalRotation(
          Quaternion::Euler(Random::Range(0.0f, 40.0f), Random::Range(0.0f, 360.0f), 0));
      all.push_back(box);
    }
  }
  int hits = 0;
  for (int n = 0; n < 400; ++n) {
    Vector3 origin{Random::Range(-60.0f, 60.0f), Random::Range(-0.5f, 10.0f),
                   Random::Range(-60.0f, 60.0f)};
    Vector3 direction = n % 5 == 0 ? Vector3{n % 2 ? 1.0f : -1.0f, 0, 0}
                                   : Vector3{Random::Range(-1.0f, 1.0f), Random::Range(-0.5f, 0.2f),
                                             Random::Range(-1.0f, 1.0f)};
    float reach = n % 3 == 0 ? 5.0f : 1000.0f;
    QueryTriggers triggers = n % 2 ? QueryTriggers::Collide : QueryTriggers::Ignore;
    float nearest = reach;
    Collider* expected = nullptr;
    for (Collider* c : all) {
      if (c->isTrigger() && triggers == QueryTriggers::Ignore) continue;
      auto entry = IntersectRay(c->WorldShape(), origin, direction);
      if (entry && entry->distance <= nearest) nearest = entry->distance, expected = c;
    }
    RaycastHit hit;
    bool found = Physics::Raycast(origin, direction, reach, hit, triggers);
    ASSERT_EQ(found, expected != nullptr) << "ray " << n;
    if (!found) continue;
    ++hits;
    EXPECT_EQ(hit.collider, expected) << "ray " << n;
    EXPECT_FLOAT_EQ(hit.distance, nearest) << "ray " << n;
  }
  EXPECT_GT(hits, 100) << "the field is meant to be hit by most rays";
}

// The closed-form contact against a dense walk along the capsule's segment: the gap and the
// normal must be those of the segment point nearest the turned box.
TEST(ShapeContact, CapsuleGapAndNormalMatchTheNearestPointOfItsSegment) {
  Random::InitState(7);
  Shape box = Shape::Box({0.3f, 0.2f, -0.1f}, Quaternion::Euler(10, 35, -20), {1.5f, 0.4f, 0.8f});
  int checked = 0;
  for (int n = 0; n < 300; ++n) {
    Vector3 centre{Random::Range(-3.0f, 3.0f), Random::Range(-3.0f, 3.0f),
                   Random::Range(-3.0f, 3.0f)};
    Shape capsule = Shape::Capsule(centre, 0.3f, Random::Range(0.0f, 1.0f));
    float nearest = 1e9f;
    Vector3 from;
    for (int i = 0; i <= 2000; ++i) {
      Vector3 p = Vector3::Lerp(capsule.Bottom(), capsule.Top(), i / 2000.0f);
      float gap = Vector3::Distance(p, ClosestPointOnBox(box, p));
      if (gap < nearest) {
        nearest = gap;
        from = p;
      }
    }
    if (nearest < 1e-3f) continue;  // inside: checked by the cases below
    auto contact = ContactWithBox(box, capsule, 100);
    ASSERT_TRUE(contact.has_value());
    EXPECT_NEAR(contact->distance, nearest - 0.3f, 2e-3f) << n;
    Vector3 expected = (from - ClosestPointOnBox(box, from)).Normalized();
    EXPECT_GT(Vector3::Dot(contact->normal, expected), 0.99f) << n;
    ++checked;
  }
  EXPECT_GT(checked, 200);
}

TEST(ShapeContact, SegmentInsideABoxLeavesThroughTheFaceThatFreesItSoonest) {
  Shape floor = Shape::Box({0, 0, 0}, {}, {5, 0.5f, 5});
  struct Case {
    const char* name;
    Shape round;
    Vector3 normal;
    float distance;
  };
  const Case cases[] = {
      // Sunk 0.2 below the top face at the bottom end: up by 0.2 and its radius.
      {"capsule standing sunk in a floor",
       Shape::Capsule({0, 1.3f, 0}, 0.5f, 1),
       {0, 1, 0},
       -0.2f - 0.5f},
      {"sphere centre just under the top",
       Shape::Sphere({1, 0.4f, 0}, 0.5f),
       {0, 1, 0},
       -0.1f - 0.5f},
      {"sphere centre near a side", Shape::Sphere({4.8f, 0, 0}, 0.5f), {1, 0, 0}, -0.2f - 0.5f},
      {"sphere centre near the bottom",
       Shape::Sphere({0, -0.45f, 0}, 0.5f),
       {0, -1, 0},
       -0.05f - 0.5f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto contact = ContactWithBox(floor, c.round, 0);
    ASSERT_TRUE(contact.has_value());
    EXPECT_NEAR(contact->normal.x, c.normal.x, 1e-5f);
    EXPECT_NEAR(contact->normal.y, c.normal.y, 1e-5f);
    EXPECT_NEAR(contact->normal.z, c.normal.z, 1e-5f);
    EXPECT_NEAR(contact->distance, c.distance, 1e-5f);
    EXPECT_NEAR(contact->depth, -c.distance, 1e-5f);
  }
}

// The broad phase finds exactly the pairs a check of every pair finds: small and large volumes
// (two bigger than the grid's cells allow), moving balls, static boxes and a static ground,
// spread so that some meet and most do not, over steps in which the balls move; and a moving
// volume and a moving solid too big for the cells, sweeping across the others.
TEST_F(PhysicsTest, TouchingPairsAreExactlyThoseEveryPairCheckFinds) {
  Random::InitState(11);
  std::vector<Collider*> all;
  std::vector<Transform*> balls;
  for (int i = 0; i < 400; ++i) {
    Vector3 place{Random::Range(-40.0f, 40.0f), Random::Range(-2.0f, 2.0f),
                  Random::Range(-40.0f, 40.0f)};
    switch (i % 4) {
      case 0:
        all.push_back(Volume("Volume", place, Vector3::one() * Random::Range(0.5f, 4.0f)));
        break;
      case 1: {
        GameObject* object = GameObject::Create("Ball");
        object->transform.SetLocalPosition(place);
        auto* ball = object->AddComponent<SphereCollider>();
        ball->SetDynamic(true);
        ball->radius = Random::Range(0.2f, 1.5f);
        all.push_back(ball);
        balls.push_back(&object->transform);
        break;
      }
      default: {
        BoxCollider* box = Solid("Box", place, Vector3::one() * Random::Range(0.5f, 3.0f));
        box->transform().SetLocalRotation(Quaternion::Euler(0, Random::Range(0.0f, 90.0f), 0));
        all.push_back(box);
      }
    }
  }
  all.push_back(Volume("Region", {10, 0, 10}, {30, 6, 30}));
  all.push_back(Volume("Floor", {0, -2, 0}, {200, 1, 200}));
  all.push_back(Solid("Ground", {0, -3, 0}, {200, 1.5f, 200}));
  auto* moving = Volume("Moving volume", {0, 0, 0}, {3, 3, 3});
  moving->SetDynamic(true);
  all.push_back(moving);
  auto* sweeping = Volume("Sweeping volume", {0, 0, -60}, {120, 4, 40});
  sweeping->SetDynamic(true);
  all.push_back(sweeping);
  BoxCollider* crate = Solid("Sweeping crate", {-60, 0, 0}, {40, 4, 120});
  crate->SetDynamic(true);
  all.push_back(crate);
  for (int step = 0; step < 5; ++step) {
    for (Transform* t : balls) t->Translate({Random::Range(-2.0f, 2.0f), 0, 0});
    moving->transform().Translate({0, 0, 7});
    sweeping->transform().Translate({0, 0, 15});
    crate->transform().Translate({15, 0, 0});
    Steps(1);
    int touching = 0;
    for (size_t i = 0; i < all.size(); ++i)
      for (size_t j = i + 1; j < all.size(); ++j) {
        Collider* a = all[i];
        Collider* b = all[j];
        bool watched = (a->isTrigger() || b->isTrigger()) && (a->Moves() || b->Moves());
        bool expected = watched && Overlaps(a->WorldShape(), b->WorldShape());
        ASSERT_EQ(Physics::Touching(a, b), expected)
            << a->gameObject()->name << " " << i << " / " << b->gameObject()->name << " " << j
            << " at step " << step;
        touching += expected;
      }
    EXPECT_GT(touching, 20) << "the layout should make pairs meet";
  }
}

// The reports of a random field, step by step, against a model that checks every pair: still and
// moving volumes (some too big for the grid's cells, one bigger than all of it), balls, boxes
// and controllers that move a little, jump across the field, start or stop moving or turn into
// triggers, and colliders switched off (which ends their overlaps at once) and on again.
TEST_F(PhysicsTest, ReportsOfARandomFieldMatchAModelThatChecksEveryPair) {
  Random::InitState(23);
  struct Body {
    Collider* collider;
    uint32_t registration;  // the model's count, in the order the colliders register
  };
  std::vector<Body> bodies;
  uint32_t registrations = 0;
  auto name = [&](size_t i) { return "B" + std::to_string(i); };
  auto place = [] {
    return Vector3{Random::Range(-30.0f, 30.0f), Random::Range(-2.0f, 2.0f),
                   Random::Range(-30.0f, 30.0f)};
  };
  auto add = [&](Collider* c) {
    GameObject* object = c->gameObject();
    object->name = object->tag = name(bodies.size());
    if (!object->GetComponent<TriggerRecorder>()) object->AddComponent<TriggerRecorder>();
    bodies.push_back({c, ++registrations});
  };
  for (int i = 0; i < 240; ++i) {
    switch (i % 6) {
      case 0:
        add(Volume("", place(), Vector3::one() * Random::Range(0.5f, 4.0f)));
        break;
      case 1:
      case 2: {
        GameObject* object = GameObject::Create("");
        object->transform.SetLocalPosition(place());
        auto* ball = object->AddComponent<SphereCollider>();
        ball->SetDynamic(i % 3 != 0);
        ball->radius = Random::Range(0.2f, 1.5f);
        add(ball);
        break;
      }
      default: {
        BoxCollider* box = Solid("", place(), Vector3::one() * Random::Range(0.5f, 3.0f));
        box->transform().SetLocalRotation(Quaternion::Euler(0, Random::Range(0.0f, 90.0f), 0));
        box->SetDynamic(i % 5 == 0);
        add(box);
      }
    }
  }
  add(Volume("", {0, -2, 0}, {300, 1, 300}));  // bigger than the grid
  BoxCollider* sweep = Volume("", {0, 0, -40}, {30, 6, 30});
  sweep->SetDynamic(true);  // too big for the cells, and it makes still solids look
  add(sweep);
  BoxCollider* raft = Solid("", {0, 0, 0}, {25, 2, 25});
  raft->SetDynamic(true);
  add(raft);
  add(Player({5, 0, 5}));
  add(Player({-5, 0, -5}));

  // The model's overlaps as of the last step, in report order: by the two registrations,
  // earlier first; each with its sides as reported, the trigger's first.
  std::map<std::pair<uint32_t, uint32_t>, std::pair<size_t, size_t>> touching;
  auto keyOf = [&](size_t i, size_t j) {
    return std::minmax(bodies[i].registration, bodies[j].registration);
  };
  std::vector<std::string> expected;
  auto expect = [&](std::pair<size_t, size_t> sides, const char* what) {
    expected.push_back(name(sides.first) + " " + what + " " + name(sides.second));
    expected.push_back(name(sides.second) + " " + what + " " + name(sides.first));
  };
  int entered = 0, exited = 0, switchedOff = 0;
  for (int round = 0; round < 16; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    expected.clear();
    for (size_t i = 0; i < bodies.size(); ++i) {
      Collider* c = bodies[i].collider;
      Transform& t = c->transform();
      const bool big = c == sweep || c == raft;
      const bool controller = dynamic_cast<CharacterController*>(c) != nullptr;
      const float roll = Random::value();
      if (c->Moves()) t.Translate({Random::Range(-1.5f, 1.5f), 0, 0});
      if (c == sweep) t.Translate({0, 0, 6});
      if (big || controller) {
        // They only move.
      } else if (roll < 0.04f) {
        t.SetLocalPosition(place());
      } else if (roll < 0.07f) {
        c->SetDynamic(!c->dynamic());
      } else if (roll < 0.09f) {
        c->SetIsTrigger(!c->isTrigger());
      } else if (roll > 0.96f && c->enabled()) {
        // Its overlaps end now, in report order.
        for (auto it = touching.begin(); it != touching.end();) {
          if (it->second.first != i && it->second.second != i) {
            ++it;
            continue;
          }
          expect(it->second, "exit");
          it = touching.erase(it);
        }
        c->SetEnabled(false);
        ++switchedOff;
      } else if (roll > 0.96f) {
        c->SetEnabled(true);
        bodies[i].registration = ++registrations;
      }
    }
    Steps(1);

    std::map<std::pair<uint32_t, uint32_t>, std::pair<size_t, size_t>> now;
    for (size_t i = 0; i < bodies.size(); ++i)
      for (size_t j = i + 1; j < bodies.size(); ++j) {
        Collider* a = bodies[i].collider;
        Collider* b = bodies[j].collider;
        if (!a->enabled() || !b->enabled()) continue;
        bool watched = (a->isTrigger() || b->isTrigger()) && (a->Moves() || b->Moves());
        if (!watched || !Overlaps(a->WorldShape(), b->WorldShape())) continue;
        bool aFirst = a->isTrigger() != b->isTrigger() ? a->isTrigger() : a->slot() < b->slot();
        now[keyOf(i, j)] = aFirst ? std::pair{i, j} : std::pair{j, i};
      }
    for (const auto& [key, sides] : touching)
      if (!now.contains(key)) expect(sides, "exit"), ++exited;
    for (auto& [key, sides] : now)
      if (auto was = touching.find(key); was != touching.end()) {
        sides = was->second;  // a pair keeps the order it entered with
        expect(sides, "stay");
      }
    for (const auto& [key, sides] : now)
      if (!touching.contains(key)) expect(sides, "enter"), ++entered;
    touching = std::move(now);
    ASSERT_EQ(TakeReports(), expected);
  }
  EXPECT_GT(entered, 60) << "the field is meant to make pairs meet";
  EXPECT_GT(exited, 30);
  EXPECT_GT(switchedOff, 5);
}

TEST(ShapeOverlap, TellsApartTouchingAndOverlappingShapes) {
  Quaternion turned = Quaternion::Euler(0, 45, 0);
  struct Case {
    const char* name;
    Shape a, b;
    bool overlap;
  };
  const Case cases[] = {
      {"boxes apart", Shape::Box({0, 0, 0}, {}, {1, 1, 1}), Shape::Box({2.5f, 0, 0}, {}, {1, 1, 1}),
       false},
      {"boxes sharing a face", Shape::Box({0, 0, 0}, {}, {1, 1, 1}),
       Shape::Box({2, 0, 0}, {}, {1, 1, 1}), false},
      {"boxes overlapping", Shape::Box({0, 0, 0}, {}, {1, 1, 1}),
       Shape::Box({1.9f, 0, 0}, {}, {1, 1, 1}), true},
      // The turned box reaches sqrt(2) along x, so it meets a box whose face is at 1.3.
      {"turned box reaching in", Shape::Box({0, 0, 0}, turned, {1, 1, 1}),
       Shape::Box({2.3f, 0, 0}, {}, {1, 1, 1}), true},
      {"turned box short of it", Shape::Box({0, 0, 0}, turned, {1, 1, 1}),
       Shape::Box({2.5f, 0, 0}, {}, {1, 1, 1}), false},
      {"sphere off a box corner", Shape::Box({0, 0, 0}, {}, {1, 1, 1}),
       Shape::Sphere({1.6f, 1.6f, 0}, 0.8f), false},
      {"sphere on a box corner", Shape::Box({0, 0, 0}, {}, {1, 1, 1}),
       Shape::Sphere({1.5f, 1.5f, 0}, 0.8f), true},
      {"capsule end in a sphere", Shape::Capsule({0, 0, 0}, 0.5f, 0.5f),
       Shape::Sphere({0, 1.9f, 0}, 1), true},
      {"capsule below a sphere", Shape::Capsule({0, 0, 0}, 0.5f, 0.5f),
       Shape::Sphere({0, 2.1f, 0}, 1), false},
      {"capsule side by a box", Shape::Box({1, 0, 0}, {}, {0.5f, 0.5f, 0.5f}),
       Shape::Capsule({0, 0, 0}, 0.4f, 1), false},
      {"capsule side in a box", Shape::Box({1, 0, 0}, {}, {0.5f, 0.5f, 0.5f}),
       Shape::Capsule({0, 0, 0}, 0.6f, 1), true},
      {"capsules crossing", Shape::Capsule({0, 0, 0}, 0.5f, 1),
       Shape::Capsule({0.9f, 1.5f, 0}, 0.5f, 1), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Overlaps(c.a, c.b), c.overlap);
    EXPECT_EQ(Overlaps(c.b, c.a), c.overlap);
  }
}

}  // namespace
