// Operations reached by name: SendMessage delivers only to classes that declare the operation,
// and a MethodInfo call checks its argument count and types before it runs anything.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/reflect/class_info.h"
#include "tests/platform/engine_probe.h"

namespace enginetest {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Each operation that runs to its end adds an entry to calls, except Width, which is const and
// records nothing. Tests compare that list to learn what ran, how often and with which arguments.
class Door : public Component {
  COMPONENT(Door)
 public:
  std::vector<std::string> calls;
  void Open() { calls.push_back("Open"); }
  void OpenBy(int amount, std::string who) {
    // The entry holds both arguments, so OpenBy(3, "Ann") leaves "OpenBy 3 Ann"; a call with
    // swapped or lost arguments would show up in the text.
    calls.push_back("OpenBy " + std::to_string(amount) + " " + who);
  }
  // Throws before anything is recorded, so the log is the only trace of this operation.
  void Fail() { throw std::runtime_error("jammed"); }
  float Width() const { return 2; }
  static void Describe(auto& c) {
    c.Method("Open", &Door::Open);
    c.Method("OpenBy", &Door::OpenBy);
    c.Method("Fail", &Door::Fail);
    c.Method("Width", &Door::Width);
  }
};

// Has a method named Open, but does not declare it: SendMessage must not find it.
class Window : public Component {
  COMPONENT(Window)
 public:
  int opened = 0;
  void Open() { ++opened; }
};

// Declares Open with an argument: SendMessage (no arguments) passes it by.
class Gate : public Component {
  COMPONENT(Gate)
 public:
  int opened = 0;
  void Open(int times) { opened += times; }
  // The operation has the right name but needs one int, which is what makes an argument-free
  // message skip it.
  static void Describe(auto& c) { c.Method("Open", &Gate::Open); }
};

// Removes another component of its object when it receives Open.
class Remover : public Component {
  COMPONENT(Remover)
 public:
  Ref<Component> victim;
  // Destroys at once rather than at the end of the frame, so the victim is gone while SendMessage
  // is still working through the receivers.
  void Open() { DestroyImmediate(victim.get()); }
  static void Describe(auto& c) { c.Method("Open", &Remover::Open); }
};

// Describes operations and fields it inherits, by the base class's member pointers.
class Portal : public Component {
 public:
  int openings = 0;
  int width = 1;
  void Open() { ++openings; }
};
class SlidingDoor : public Portal {
  COMPONENT(SlidingDoor)
 public:
  // The pointers have the type of Portal members, not SlidingDoor members, so the table must apply
  // them to the Portal part of a SlidingDoor.
  static void Describe(auto& c) { c.Method("Open", &Portal::Open).Field("width", &Portal::width); }
};

using SendMessageTest = EngineTest;

TEST_F(SendMessageTest, ReachesOnlyComponentsDeclaringTheOperation) {
  GameObject* object = GameObject::Create("House");
  auto* front = object->AddComponent<Door>();
  auto* window = object->AddComponent<Window>();
  auto* gate = object->AddComponent<Gate>();
  auto* back = object->AddComponent<Door>();
  // Of four components only the two Doors count: Window did not declare Open, and Gate's version
  // takes an argument.
  EXPECT_EQ(object->SendMessage("Open"), 2);
  EXPECT_THAT(front->calls, ElementsAre("Open"));
  EXPECT_THAT(back->calls, ElementsAre("Open"));
  EXPECT_EQ(window->opened, 0);
  EXPECT_EQ(gate->opened, 0);
  // A name that no component declares is no error; it just gives a count of 0.
  EXPECT_EQ(object->SendMessage("Close"), 0);
}

TEST_F(SendMessageTest, ReachesOperationsAClassInherits) {
  auto* door = GameObject::Create("Barn")->AddComponent<SlidingDoor>();
  EXPECT_EQ(door->gameObject()->SendMessage("Open"), 1);
  EXPECT_EQ(door->openings, 1);
  const ClassInfo& info = ClassOf<SlidingDoor>();
  // The setter takes an untyped pointer, so the component goes through cast first. A default
  // Status stands for success.
  EXPECT_EQ(info.FindField("width")->set(info.cast(door), 3), Status());
  EXPECT_EQ(door->width, 3);
}

TEST_F(SendMessageTest, ReceiverThatThrowsIsLoggedAndTheOthersStillReceive) {
  GameObject* object = GameObject::Create("House");
  object->AddComponent<Door>();
  object->AddComponent<Door>();
  // The result counts receivers called, not receivers that succeeded: both Doors throw and both
  // are counted.
  EXPECT_EQ(object->SendMessage("Fail"), 2);
  EXPECT_THAT(Errors(), ElementsAre(HasSubstr("House/Door.Fail failed: jammed"),
                                    HasSubstr("House/Door.Fail failed: jammed")));
}

TEST_F(SendMessageTest, ReceiverRemovingAnotherComponentDoesNotBreakTheDelivery) {
  GameObject* object = GameObject::Create("House");
  auto* remover = object->AddComponent<Remover>();
  remover->victim = object->AddComponent<Door>();
  // The Door declares Open as well. The count of 1 shows that it was destroyed before its turn and
  // then neither called nor counted.
  EXPECT_EQ(object->SendMessage("Open"), 1);
  EXPECT_EQ(object->GetComponent<Door>(), nullptr);
}

struct MethodCallCase {
  std::string name;
  std::string method;
  std::vector<Json> arguments;
  std::string errorPart;  // empty: the call runs
  // Expected Door::calls afterwards. It is empty for a refused call, but also for Width, which
  // runs without recording anything.
  std::vector<std::string> calls;
};

void PrintTo(const MethodCallCase& c, std::ostream* os) {
  *os << c.name;
}

class MethodInvoke : public EngineTest, public ::testing::WithParamInterface<MethodCallCase> {};

TEST_P(MethodInvoke, ChecksArgumentsBeforeTheCall) {
  auto* door = GameObject::Create("House")->AddComponent<Door>();
  const MethodInfo* method = ClassOf<Door>().FindMethod(GetParam().method);
  ASSERT_NE(method, nullptr);
  // The message is empty when the call ran; otherwise it says why the arguments were refused.
  const std::string error =
      method->invoke(ClassOf<Door>().cast(door), GetParam().arguments).Message();
  if (GetParam().errorPart.empty()) {
    EXPECT_EQ(error, "");
  } else {
    EXPECT_THAT(error, HasSubstr(GetParam().errorPart));
  }
  // Checked in both branches: for a refused call the empty list is the proof that the method body
  // did not start.
  EXPECT_EQ(door->calls, GetParam().calls);
}

// Messages number arguments from 1, so {3, 4} for OpenBy fails at argument 2. A float is accepted
// for an int only if it is whole: 3.0 arrives as 3, while 2.5 is refused rather than rounded.
INSTANTIATE_TEST_SUITE_P(
    Calls, MethodInvoke,
    ::testing::Values(
        MethodCallCase{"NoArguments", "Open", {}, "", {"Open"}},
        MethodCallCase{"TwoArguments", "OpenBy", {3, "Ann"}, "", {"OpenBy 3 Ann"}},
        MethodCallCase{"WholeFloatForInt", "OpenBy", {3.0, "Ann"}, "", {"OpenBy 3 Ann"}},
        MethodCallCase{"ConstMethod", "Width", {}, "", {}},
        MethodCallCase{"ExtraArgument", "Open", {1}, "takes 0 argument(s), got 1", {}},
        MethodCallCase{"MissingArgument", "OpenBy", {3}, "takes 2 argument(s), got 1", {}},
        MethodCallCase{
            "WrongFirstType", "OpenBy", {"three", "Ann"}, "argument 1: expected int", {}},
        MethodCallCase{"WrongSecondType", "OpenBy", {3, 4}, "argument 2: expected string", {}},
        MethodCallCase{"FractionForInt", "OpenBy", {2.5, "Ann"}, "argument 1: expected int", {}}),
    [](const auto& info) { return info.param.name; });

TEST(MethodTable, ListsParameterTypesForErrorMessages) {
  const MethodInfo* method = ClassOf<Door>().FindMethod("OpenBy");
  ASSERT_NE(method, nullptr);
  // The table gives the types as the errors name them, so std::string is listed as "string".
  EXPECT_THAT(method->parameterTypes, ElementsAre("int", "string"));
  EXPECT_THAT(ClassOf<Door>().FindMethod("Open")->parameterTypes, IsEmpty());
  EXPECT_EQ(ClassOf<Door>().FindMethod("Close"), nullptr);
}

}  // namespace
}  // namespace enginetest
