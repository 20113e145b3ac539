// The config loader: every key and value is checked against the field tables before anything
// is stored, values reach each component as it is added, and the repo's file equals the
// compiled-in defaults.
#include "platform/reflect/config.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/app/engine.h"
#include "platform/object/game_object.h"
#include "platform/reflect/class_info.h"
#include "platform/ui/button.h"
#include "tests/support/print.h"

namespace {
// Config values and the attach hook are static state that outlives a test, so the fixture clears
// or restores both around each one. While a test runs, the hook passes every attached component to
// Config::Apply.
class ConfigTest : public testing::Test {
 protected:
  void SetUp() override {
    Config::Clear();
    // Saved before the replacement below, so TearDown can put back whatever hook was installed.
    previousHook_ = GameObject::onAttach;
    GameObject::onAttach = [](Component& component) { Config::Apply(component); };
  }
  void TearDown() override {
    Engine::ResetWorld();
    GameObject::onAttach = previousHook_;
    Config::Clear();
  }

  // Builds a new object on each call, so the hook applies the current configuration to a component
  // no earlier step has touched. The value is then read through the field table as Json. The field
  // must exist in T's table, because the lookup result is used at once.
  template <class T>
  static Json FieldOnNewComponent(const std::string& field) {
    T* component = GameObject::Create("Configured")->AddComponent<T>();
    return ClassOf<T>().FindField(field)->get(component);
  }

 private:
  std::function<void(Component&)> previousHook_;
};

// The json text must itself parse, since the test runs Json::parse before the loader sees it. The
// error is the complete expected message, file name included.
struct BadDocument {
  std::string json;
  std::string error;
};

// GoogleTest finds this by argument-dependent lookup and uses it to show the parameter, so a
// failing case displays its document and message.
void PrintTo(const BadDocument& c, std::ostream* os) {
  *os << "json=" << testsupport::Printed(c.json) << ", error=" << testsupport::Printed(c.error);
}

class ConfigRefuses : public ConfigTest, public testing::WithParamInterface<BadDocument> {};

TEST_P(ConfigRefuses, TheDocumentNamingFileKeyAndType) {
  // Stores one value first, so the final check can tell a refusal that keeps existing values from
  // one that wipes them.
  ASSERT_EQ(Config::Override("Probe.speed", 7.0), Status());
  EXPECT_EQ(Config::LoadJson(Json::parse(GetParam().json), "game.json").Message(),
            GetParam().error);
  // A refused document changes nothing that was there before.
  EXPECT_EQ(Config::Values(), Json({{"Probe.speed", 7.0}}));
}

// Each document breaks a different rule, from the shape of the whole document down to a single
// array element. For example, 3000000000 is a whole number but exceeds the int maximum of
// 2147483647, while 1.5 is in range but has a fraction. The dotted key Probe.tuning.gain is
// refused here although Config::Override accepts it: a document must nest the value inside
// Probe.tuning.
INSTANTIATE_TEST_SUITE_P(
    BadDocuments, ConfigRefuses,
    testing::Values(
        BadDocument{"[1]", "game.json: expected an object of \"Class.Field\": value entries"},
        BadDocument{R"({"Nothing.speed": 1})",
                    "game.json: unknown class \"Nothing\" in key \"Nothing.speed\""},
        BadDocument{R"({"Probe": 1})", "game.json: key \"Probe\" is not of the form Class.Field"},
        BadDocument{R"({"Probe.sped": 1})",
                    "game.json: unknown field \"sped\" of Probe in key \"Probe.sped\""},
        BadDocument{R"({"Probe.speed": "fast"})",
                    "game.json: key \"Probe.speed\" expects float, got \"fast\" (expected float)"},
        BadDocument{
            R"({"Probe.count": 3000000000})",
            "game.json: key \"Probe.count\" expects int, got 3000000000 (int out of range)"},
        BadDocument{R"({"Probe.count": 1.5})",
                    "game.json: key \"Probe.count\" expects int, got 1.5 (expected int, got a "
                    "fraction)"},
        BadDocument{R"({"Probe.mode": "Asleep"})",
                    "game.json: key \"Probe.mode\" expects ProbeMode (Idle|Busy|Done), got "
                    "\"Asleep\" (unknown name \"Asleep\", expected ProbeMode (Idle|Busy|Done))"},
        BadDocument{R"({"Probe.tuning": {"gian": 1}})",
                    "game.json: key \"Probe.tuning\" expects record ProbeTuning, got {\"gian\":1} "
                    "(unknown field \"gian\" in record ProbeTuning)"},
        BadDocument{R"({"Probe.steps": [1, "two"]})",
                    "game.json: key \"Probe.steps\" expects array of int, got [1,\"two\"] ([1]: "
                    "expected int)"},
        BadDocument{R"({"Probe.panel": null})",
                    "game.json: key \"Probe.panel\" names a reference, which the scene sets, not "
                    "the configuration"},
        BadDocument{R"({"Probe.tuning.gain": 2})",
                    "game.json: key \"Probe.tuning.gain\" must be Class.Field; nested values go "
                    "inside it"},
        BadDocument{R"({"ProbeTuning.gain": 2})",
                    "game.json: \"ProbeTuning\" in key \"ProbeTuning.gain\" is not a component "
                    "with editor values"}));

TEST_F(ConfigTest, ValuesReachEveryComponentOfTheClassAsItIsAdded) {
  ASSERT_EQ(Config::LoadJson(Json::parse(R"({"Button.interactable": false})"), "game.json"),
            Status());
  EXPECT_EQ(FieldOnNewComponent<Button>("interactable"), false);
  // The second component shows that applying a value does not use it up.
  EXPECT_EQ(FieldOnNewComponent<Button>("interactable"), false);
}

// A stored value for Probe must leave a Button alone, so interactable still reads true.
TEST_F(ConfigTest, ComponentsOfOtherClassesKeepTheirDefaults) {
  ASSERT_EQ(Config::LoadJson(Json::parse(R"({"Probe.speed": 9})"), "game.json"), Status());
  EXPECT_EQ(FieldOnNewComponent<Button>("interactable"), true);
}

// The document sets only level, and the override then adds gain beside it. No steps were loaded,
// so overriding index 1 starts from the default array: 1 and 3 are kept and the middle element
// becomes 9.
TEST_F(ConfigTest, OverridesReachIntoRecordsAndArraysKeepingTheRest) {
  ASSERT_EQ(Config::LoadJson(Json::parse(R"({"Probe.tuning": {"level": 5}})"), "game.json"),
            Status());
  ASSERT_EQ(Config::Override("Probe.tuning.gain", 3.0), Status());
  ASSERT_EQ(Config::Override("Probe.steps[1]", 9), Status());
  Json values = Config::Values();
  EXPECT_EQ(values["Probe.tuning"], Json({{"gain", 3.0}, {"level", 5}}));
  EXPECT_EQ(values["Probe.steps"], Json::array({1, 9, 3}));
}

TEST_F(ConfigTest, CheckValidatesWithoutStoring) {
  EXPECT_EQ(Config::Check("Probe.speed", 4.0), Status());
  // Check accepts nested paths as Override does, and its message has no file name in front because
  // no document is involved.
  EXPECT_EQ(Config::Check("Probe.tuning.depth", 1).Message(),
            "key \"Probe.tuning.depth\": no member \"depth\" in record ProbeTuning");
  EXPECT_EQ(Config::Values(), Json::object());
}

TEST_F(ConfigTest, LoadFileNamesAnUnreadableOrMalformedFile) {
  EXPECT_EQ(Config::LoadFile("/nonexistent/game.json").Message(),
            "/nonexistent/game.json: cannot read the configuration file (there is no such file)");
  std::string path = testing::TempDir() + "broken.json";
  // The text stops after the colon, so the file opens but cannot be parsed. The temporary stream
  // closes at the end of this statement, which flushes the text before LoadFile reads it.
  std::ofstream(path) << "{\"Probe.speed\": ";
  // Searching backwards from position 0 can match only at the start, so this is a prefix test. The
  // parser's own wording after the prefix stays unchecked.
  EXPECT_EQ(Config::LoadFile(path).Message().rfind(path + ": not valid JSON: ", 0), 0u);
}

TEST_F(ConfigTest, DifferencesFromDefaultsNamesEveryChangedOrUnknownKey) {
  // Speed 2.5 equals the compiled-in default and yields no entry. Count is 4 against a default of
  // 0, and nothing is an unknown field, so two entries remain.
  auto differences = Config::DifferencesFromDefaults(
      Json::parse(R"({"Probe.speed": 2.5, "Probe.count": 4, "Probe.nothing": 1})"));
  // Fatal, because the lines below index both entries.
  ASSERT_EQ(differences.size(), 2u);
  EXPECT_EQ(differences[0], "Probe.count: file has 4, compiled-in default is 0");
  EXPECT_EQ(differences[1], "unknown field \"nothing\" of Probe in key \"Probe.nothing\"");
}

// Runs without the fixture, so no attach hook is installed here and the test clears the
// configuration itself.
TEST(ConfigFile, TheReposGameJsonLoadsAndEqualsTheCompiledInDefaults) {
  std::string path = std::string(NIGHTCAMP_SOURCE_DIR) + "/config/game.json";
  std::ifstream in(path);
  ASSERT_TRUE(in) << path;
  Json document = Json::parse(in);
  // Reports each difference as its own non-fatal failure, so one run lists every key that has
  // drifted.
  for (const auto& difference : Config::DifferencesFromDefaults(document))
    ADD_FAILURE() << path << ": " << difference;
  EXPECT_EQ(Config::LoadJson(document, path), Status());
  // The loaded values are static and would otherwise carry over into later tests in the same
  // process.
  Config::Clear();
}
}  // namespace
