// Field tables and their JSON codec: every value type, enums by name, partial records, arrays,
// the errors naming what was wrong, and that a failed decode leaves the old value in place.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>

#include "platform/reflect/class_info.h"
#include "tests/platform/engine_probe.h"

namespace {
enum class Difficulty { Easy, Hard };
}  // namespace
// JSON holds these names instead of numbers. Their order here is also the order in the error text,
// "Difficulty (Easy|Hard)".
DECLARE_ENUM_NAMES(Difficulty, {{Difficulty::Easy, "Easy"}, {Difficulty::Hard, "Hard"}});

namespace enginetest {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The defaults are not zero, so a partial decode that reset a field it was not given would be
// noticed. 1.5 is exact in a float, which lets the tests compare it with a JSON 1.5 directly.
struct Wave {
  RECORD(Wave);
  int count = 3;
  float delay = 1.5f;
  Difficulty difficulty = Difficulty::Easy;
  static void Describe(auto& c) {
    c.Field("count", &Wave::count)
        .Field("delay", &Wave::delay)
        .Field("difficulty", &Wave::difficulty);
  }
};

// Nests a record and an array of records, so that errors have to carry a path through more than
// one level.
struct Campaign {
  RECORD(Campaign);
  std::string title = "Camp";
  Wave first;
  std::vector<Wave> waves;
  static void Describe(auto& c) {
    c.Field("title", &Campaign::title)
        .Field("first", &Campaign::first)
        .Field("waves", &Campaign::waves);
  }
};

// One row of the codec table. The function hides the C++ type being decoded, which lets rows for
// bool, int, arrays and records share one list.
struct CodecCase {
  std::string name;
  // Decodes the input into a value that starts at its default; returns the error and the value.
  std::function<std::pair<std::string, Json>(const Json&)> decode;
  Json input;
  std::string errorPart;  // empty: decoding succeeds
  Json expected;          // the value afterwards (for a failure: the untouched default)
};

void PrintTo(const CodecCase& c, std::ostream* os) {
  *os << c.name;
}

// Builds the decode function for a type. Every call copies the initial value, decodes into the
// copy and encodes the copy again, also after an error. That is how a row sees whether a failed
// decode left something behind: Into<int>(-1) given -2147483649 must report an error and still
// yield -1.
template <class T>
std::function<std::pair<std::string, Json>(const Json&)> Into(T initial = T{}) {
  return [initial](const Json& j) {
    T value = initial;
    std::string error = Codec<T>::Decode(value, j).Message();
    return std::pair{error, Codec<T>::Encode(value)};
  };
}

Json Signed(int64_t v) {
  return Json(v);
}  // a JSON number held as a signed integer

// Repeats the member defaults of Wave; a change to those must be made here too, or the
// failing-record rows no longer match.
const Json kWaveDefault = {{"count", 3}, {"delay", 1.5}, {"difficulty", "Easy"}};

std::vector<CodecCase> Cases() {
  // A double holds 2^63 exactly but not the int64_t maximum, 2^63 - 1, which rounds up to 2^63. A
  // range check against that rounded maximum would let 2^63 through, hence the row that demands an
  // error. Minus 2^63 is exactly the int64_t minimum and must be accepted; twice this value is
  // 2^64, one past the uint64_t maximum.
  const double twoTo63 = 9223372036854775808.0;
  // Range rows sit right at the limits: 2147483648 is one above the int maximum. Rows with a start
  // value other than zero tell "untouched" from "reset". In array errors the index counts from 0,
  // so "waves: [1]: difficulty" is the second wave; the first one decoded well, yet waves must
  // stay empty, because an array is replaced as a whole or not at all. A colour of three numbers
  // gets alpha 1.
  return {
      {"BoolTrue", Into<bool>(), true, "", true},
      {"BoolFromNumber", Into<bool>(), 1, "expected bool", false},
      {"Int", Into<int>(), 42, "", 42},
      {"IntFromWholeFloat", Into<int>(), 3.0, "", 3},
      {"IntFromFraction", Into<int>(), 2.5, "fraction", 0},
      {"IntFromString", Into<int>(), "5", "expected int", 0},
      {"IntAboveRange", Into<int>(), 2147483648LL, "int out of range", 0},
      {"IntBelowRange", Into<int>(-1), -2147483649LL, "int out of range", -1},
      {"IntFloatAboveRange", Into<int>(), 3e9, "int out of range", 0},
      {"SmallIntAboveRange", Into<int8_t>(), 200, "int out of range", 0},
      {"UnsignedFromNegative", Into<uint32_t>(), -1, "int out of range", 0},
      {"Int64Max", Into<int64_t>(), std::numeric_limits<int64_t>::max(), "",
       std::numeric_limits<int64_t>::max()},
      {"Int64FromFloatTwoTo63", Into<int64_t>(), twoTo63, "int out of range", 0},
      {"Int64FromFloatMinusTwoTo63", Into<int64_t>(), -twoTo63, "",
       std::numeric_limits<int64_t>::min()},
      {"Uint64FromSignedJson", Into<uint64_t>(), Signed(5), "", 5u},
      {"Uint64Max", Into<uint64_t>(), std::numeric_limits<uint64_t>::max(), "",
       std::numeric_limits<uint64_t>::max()},
      {"Uint64FromFloatTwoTo64", Into<uint64_t>(), 2 * twoTo63, "int out of range", 0},
      {"Float", Into<float>(), 1.5, "", 1.5},
      {"FloatFromInt", Into<float>(), 2, "", 2.0},
      {"FloatFromString", Into<float>(), "x", "expected float", 0.0},
      {"FloatBeyondRange", Into<float>(), 1e300, "float out of range", 0.0},
      {"DoubleFromLargeNumber", Into<double>(), 1e300, "", 1e300},
      {"String", Into<std::string>(), "hi", "", "hi"},
      {"StringFromNumber", Into<std::string>(), 5, "expected string", ""},
      {"EnumByName", Into<Difficulty>(), "Hard", "", "Hard"},
      {"EnumUnknownName", Into<Difficulty>(), "Medium",
       "unknown name \"Medium\", expected Difficulty (Easy|Hard)", "Easy"},
      {"EnumFromNumber", Into<Difficulty>(), 1, "expected Difficulty (Easy|Hard)", "Easy"},
      {"Vector", Into<Vector3>(), {1, 2, 3}, "", {1.0, 2.0, 3.0}},
      {"VectorTooShort", Into<Vector3>(), {1, 2}, "expected vector [x, y, z]", {0.0, 0.0, 0.0}},
      {"ColourWithoutAlpha", Into<Color>(), {1, 0, 0}, "", {1.0, 0.0, 0.0, 1.0}},
      {"ColourWithAlpha", Into<Color>(), {1, 0, 0, 0.5}, "", {1.0, 0.0, 0.0, 0.5}},
      {"ColourOfStrings", Into<Color>(), {"r", "g", "b"}, "expected colour", {1.0, 1.0, 1.0, 1.0}},
      {"IntArray", Into<std::vector<int>>(), {1, 2, 3}, "", {1, 2, 3}},
      {"IntArrayBadElementKeepsTheOld",
       Into<std::vector<int>>({7}),
       {1, "x"},
       "[1]: expected int",
       {7}},
      {"IntArrayFromObject", Into<std::vector<int>>(), Json::object(), "expected array of int",
       Json::array()},
      {"FixedArray", Into<std::array<int, 2>>(), {4, 5}, "", {4, 5}},
      {"FixedArrayWrongLength", Into<std::array<int, 2>>(), {4}, "expected array of 2 int", {0, 0}},
      {"RecordPartialChangesOnlyNamedFields",
       Into<Wave>(),
       {{"count", 5}},
       "",
       {{"count", 5}, {"delay", 1.5}, {"difficulty", "Easy"}}},
      {"RecordUnknownField",
       Into<Wave>(),
       {{"cnt", 5}},
       "unknown field \"cnt\" in record Wave",
       kWaveDefault},
      {"RecordBadFieldNamesIt",
       Into<Wave>(),
       {{"count", 5}, {"delay", "soon"}},
       "delay: expected float",
       kWaveDefault},
      {"RecordFromArray", Into<Wave>(), Json::array(), "expected record Wave (an object)",
       kWaveDefault},
      {"NestedRecordPartial",
       Into<Campaign>(),
       {{"first", {{"delay", 2}}}},
       "",
       {{"title", "Camp"},
        {"first", {{"count", 3}, {"delay", 2.0}, {"difficulty", "Easy"}}},
        {"waves", Json::array()}}},
      {"RecordArrayErrorNamesThePath",
       Into<Campaign>(),
       {{"waves", {{{"count", 1}}, {{"difficulty", "Nope"}}}}},
       "waves: [1]: difficulty: unknown name \"Nope\"",
       {{"title", "Camp"}, {"first", kWaveDefault}, {"waves", Json::array()}}},
  };
}

class CodecTest : public ::testing::TestWithParam<CodecCase> {};

TEST_P(CodecTest, DecodesOrNamesTheProblemAndKeepsTheOldValue) {
  const CodecCase& c = GetParam();
  auto [error, value] = c.decode(c.input);
  if (c.errorPart.empty()) {
    EXPECT_EQ(error, "");
  } else {
    EXPECT_THAT(error, HasSubstr(c.errorPart));
  }
  // One comparison serves both outcomes: the decoded value after success, the start value after a
  // failure.
  EXPECT_EQ(value, c.expected) << value.dump();
}

// GoogleTest needs these names to be unique and made of letters and digits, so a new row has to
// follow that.
INSTANTIATE_TEST_SUITE_P(Values, CodecTest, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return info.param.name; });

TEST(CodecTypeNames, SayWhatTheFieldExpects) {
  EXPECT_EQ(Codec<std::vector<Wave>>::TypeName(), "array of record Wave");
  EXPECT_EQ(Codec<Difficulty>::TypeName(), "Difficulty (Easy|Hard)");
  // The extra parentheses keep the macro from splitting its argument at the comma inside
  // std::array<float, 3>.
  EXPECT_EQ((Codec<std::array<float, 3>>::TypeName()), "array of 3 float");
}

// --- the class table of a component ---

class Sample : public Component {
  COMPONENT(Sample)
 public:
  // Shared by the whole test program, so a test that changes it has to put 1 back.
  static inline int CurrentLevel = 1;
  static inline Ref<Sample> instance;
  int speed = 4;
  Wave wave;
  Ref<GameObject> target;
  std::vector<Ref<GameObject>> spawns;
  static void Describe(auto& c) {
    // The order of the Field calls is the order in the class table, which a test below compares.
    // Statics and the instance slot are kept apart from the fields and do not appear among them.
    c.Field("speed", &Sample::speed)
        .Field("wave", &Sample::wave)
        .Field("target", &Sample::target)
        .Field("spawns", &Sample::spawns)
        .Static("CurrentLevel", &Sample::CurrentLevel)
        .InstanceSlot("instance", &Sample::instance);
  }
};
}  // namespace
}  // namespace enginetest

// Stands outside the namespaces and takes the qualified name, while lookups use plain "Sample".
REGISTER_CLASS(enginetest::Sample);

namespace enginetest {
namespace {

using ClassTableTest = EngineTest;

TEST_F(ClassTableTest, RegisteredClassIsFoundByNameWithItsFields) {
  const ClassInfo* info = ClassRegistry::Find("Sample");
  ASSERT_NE(info, nullptr);
  EXPECT_TRUE(info->isComponent);
  std::vector<std::string> names;
  // Joining name and type checks both, and the order of the fields, with a single list.
  for (const auto& f : info->fields) names.push_back(f.name + ":" + f.typeName);
  EXPECT_THAT(names, ElementsAre("speed:int", "wave:record Wave", "target:reference",
                                 "spawns:array of references"));
  EXPECT_EQ(ClassRegistry::Find("Nope"), nullptr);
}

TEST_F(ClassTableTest, FieldsReadAndWriteALiveComponent) {
  auto* sample = GameObject::Create("S")->AddComponent<Sample>();
  const ClassInfo& info = ClassOf<Sample>();
  void* self = info.cast(sample);
  EXPECT_EQ(info.FindField("speed")->set(self, 9), Status());
  EXPECT_EQ(sample->speed, 9);
  // Setting a record field follows the same partial rule as decoding: only count is named, so the
  // other Wave members keep their values.
  EXPECT_EQ(info.FindField("wave")->set(self, {{"count", 8}}), Status());
  EXPECT_EQ(sample->wave.count, 8);
  EXPECT_EQ(info.FindField("speed")->get(self), 9);
  EXPECT_THAT(info.FindField("speed")->set(self, "fast").Message(), HasSubstr("expected int"));
  // The refused "fast" must leave the 9 from the earlier successful set.
  EXPECT_EQ(sample->speed, 9);
}

TEST_F(ClassTableTest, ReferenceFieldsAreReadButNotConfigured) {
  auto* sample = GameObject::Create("S")->AddComponent<Sample>();
  GameObject* a = GameObject::Create("A");
  GameObject* b = GameObject::Create("B");
  sample->target = a;
  sample->spawns = {a, b};
  const ClassInfo& info = ClassOf<Sample>();
  void* self = info.cast(sample);
  const FieldInfo* target = info.FindField("target");
  const FieldInfo* spawns = info.FindField("spawns");
  EXPECT_FALSE(target->configurable);
  // Index -1 asks for a field that holds a single reference; elements of an array field are
  // numbered from 0.
  EXPECT_EQ(target->reference(self, -1), a);
  EXPECT_EQ(spawns->referenceCount(self), 2);
  EXPECT_EQ(spawns->reference(self, 1), b);
  // The array has two entries, so index 2 is one past the end and reads as null instead of
  // failing.
  EXPECT_EQ(spawns->reference(self, 2), nullptr);
  EXPECT_THAT(target->set(self, "A").Message(), HasSubstr("set by the scene"));
  DestroyImmediate(a);
  // The field still refers to the destroyed object, and the reference must read as null rather
  // than as a dangling pointer.
  EXPECT_EQ(target->reference(self, -1), nullptr);
}

TEST_F(ClassTableTest, StaticsAndTheInstanceSlotAreReachedWithoutAnInstance) {
  const ClassInfo& info = ClassOf<Sample>();
  const StaticInfo* level = info.FindStatic("CurrentLevel");
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->set(5), Status());
  EXPECT_EQ(Sample::CurrentLevel, 5);
  EXPECT_EQ(level->get(), 5);
  // A JSON true is not taken as the number 1; the static keeps its 5.
  EXPECT_THAT(level->set(true).Message(), HasSubstr("expected int"));
  EXPECT_EQ(Sample::CurrentLevel, 5);
  // Puts the initial value back, since a static outlives the test that changed it.
  Sample::CurrentLevel = 1;

  // Holds only while no earlier test leaves a live Sample in the slot.
  EXPECT_EQ(info.instanceSlot(), nullptr);
  auto* sample = GameObject::Create("S")->AddComponent<Sample>();
  Sample::instance = sample;
  EXPECT_EQ(info.instanceSlot(), sample);
  DestroyImmediate(sample);
  // Nothing clears the slot by hand: it is a Ref, so destroying the Sample is enough to make it
  // read as null.
  EXPECT_EQ(info.instanceSlot(), nullptr);
}

TEST_F(ClassTableTest, DefaultInstanceCarriesTheCompiledInValues) {
  auto fresh = ClassOf<Sample>().createDefault();
  // The instance comes back behind a base type, so the cast also proves that the right class was
  // made.
  auto* sample = dynamic_cast<Sample*>(fresh.get());
  ASSERT_NE(sample, nullptr);
  EXPECT_EQ(ClassOf<Sample>().FindField("speed")->get(ClassOf<Sample>().cast(sample)), 4);
}

// A record with operations whose arguments have sense ranges: a number between bounds, and an
// index of one of its arrays.
struct Shelf {
  RECORD(Shelf);
  std::vector<int> items = {5, 6, 7};
  // Take stores the item, not the index. None of the items is -1, so that value means Take has not
  // run.
  int taken = -1;
  float tilt = 0;
  // The bounds-checked at() would throw if an index outside the array got past the range check.
  void Take(int index) { taken = items.at(index); }
  void Tilt(float degrees) { tilt = degrees; }
  // ArgumentIndexOf and ArgumentBetween apply to the Method just before them, so their place in
  // the chain matters. They number arguments from 0, whereas the error messages number them from
  // 1.
  static void Describe(auto& c) {
    c.Field("items", &Shelf::items)
        .Method("Take", &Shelf::Take)
        .ArgumentIndexOf(0, "items")
        .Method("Tilt", &Shelf::Tilt)
        .ArgumentBetween(0, -45, 45);
  }
};

TEST(ArgumentRanges, ACallOutsideTheRangeIsRefusedNamingArgumentAndRangeAndNothingRuns) {
  struct Case {
    const char* method;
    Json argument;
    std::vector<int> items;
    std::string error;  // empty: the call runs
  };
  // Both ends of a range belong to it: with three items index 2 runs and 3 is refused, and -45 and
  // 45 run while 45.5 is refused. An empty array has no range to print, so it gets its own
  // wording.
  const Case cases[] = {
      {"Take", 0, {5, 6, 7}, ""},
      {"Take", 2, {5, 6, 7}, ""},
      {"Take", 3, {5, 6, 7}, "argument 1 is 3, must be an index of items (0 to 2)"},
      {"Take", -1, {5, 6, 7}, "argument 1 is -1, must be an index of items (0 to 2)"},
      {"Take", 0, {}, "argument 1 is 0, must be an index of items, which is empty"},
      {"Tilt", -45, {}, ""},
      {"Tilt", 45, {}, ""},
      {"Tilt", 45.5, {}, "argument 1 is 45.5, must be from -45 to 45"},
      {"Tilt", -90, {}, "argument 1 is -90, must be from -45 to 45"},
  };
  for (const Case& c : cases) {
    Shelf shelf;
    shelf.items = c.items;
    const MethodInfo* method = ClassOf<Shelf>().FindMethod(c.method);
    ASSERT_NE(method, nullptr);
    EXPECT_EQ(method->invoke(&shelf, {c.argument}).Message(), c.error)
        << c.method << " " << c.argument;
    // Relies on the accepted rows leaving a visible mark: Take stores 5 or 7, Tilt stores -45 or
    // 45. An accepted row that tilts by 0 would look as if it had not run.
    const bool ran = shelf.taken != -1 || shelf.tilt != 0;
    EXPECT_EQ(ran, c.error.empty()) << c.method << " " << c.argument;
  }
}

// A script is checked before the game runs, with no instance to read an array's size from:
// fixed bounds are checked then, an index only for its lower end.
TEST(ArgumentRanges, WithoutAnInstanceOnlyTheBoundsThatNeedNoneAreChecked) {
  const MethodInfo* take = ClassOf<Shelf>().FindMethod("Take");
  const MethodInfo* tilt = ClassOf<Shelf>().FindMethod("Tilt");
  // Index 99 is far past the three default items, but with a null instance there is no array to
  // measure, so it passes here.
  EXPECT_EQ(CheckArgumentRanges(*take->ranges, {99}, nullptr), Status());
  // For the same reason the message ends without "(0 to 2)".
  EXPECT_EQ(CheckArgumentRanges(*take->ranges, {-1}, nullptr).Message(),
            "argument 1 is -1, must be an index of items");
  EXPECT_EQ(CheckArgumentRanges(*tilt->ranges, {46}, nullptr).Message(),
            "argument 1 is 46, must be from -45 to 45");
  // A value that is not a number is passed over by the range check, so that a wrong type is
  // reported once, by the check responsible for it.
  EXPECT_EQ(CheckArgumentRanges(*tilt->ranges, {"steep"}, nullptr), Status());  // the type check's
}

}  // namespace
}  // namespace enginetest
