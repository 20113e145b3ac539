// The scenario parser: every bad line is refused with its file, line and reason before anything
// runs; good lines become the commands the runner executes.
#include <gtest/gtest.h>

#include "app/scenario_language.h"
#include "platform/reflect/class_info.h"
#include "tests/support/print.h"

namespace {
// One row of the table of refusals: the scenario text and the whole message the parser must give
// for it. The source may hold several lines, and the line number in the error counts from 1 over
// all of them, comments and blank lines included: "# comment\n\nframes" is refused at s.scn:3.
struct BadLine {
  std::string source;
  std::string error;
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the same
// namespace as BadLine. Without it a failing row would be shown as the raw bytes of the struct.
void PrintTo(const BadLine& c, std::ostream* os) {
  *os << "source=" << testsupport::Printed(c.source) << ", error=" << testsupport::Printed(c.error);
}

// Holds no state; it only ties the parameter type to the test below, so that each row runs as a
// test of its own.
class ScenarioParserRefuses : public testing::TestWithParam<BadLine> {};

// The message is compared as a whole, so its wording, quoting and number format are part of what
// is fixed here. Renaming an enum value, adding a predicate's argument or changing a usage text
// means changing the rows that quote it. A source that parses gives an empty message, which
// matches no row.
TEST_P(ScenarioParserRefuses, TheLineWithItsFileLineAndReason) {
  Result<Script> result = ParseScenario("s.scn", GetParam().source);
  EXPECT_EQ(result.GetStatus().Message(), GetParam().error);
}

// Large numbers are picked to show up wrapping. 18446744073709551616 is 2^64, which would wrap to
// 0 frames, and 4294967298 is 2^32 + 2, which would wrap to index 2, a valid one in the
// three-element Probe.steps. Durations are limited by the frames they need: 2000 s at 0.000001 s a
// frame is 2000000000 frames, twice the limit, though the same 2000 s would pass at the usual
// frame length. Quoted words are cut to 80 characters: "fly" and 77 times y, then three dots.
INSTANTIATE_TEST_SUITE_P(
    BadLines, ScenarioParserRefuses,
    testing::Values(
        BadLine{"jump", "s.scn:1: unknown command \"jump\""},
        BadLine{"expect state Sleeping",
                "s.scn:1: unknown state \"Sleeping\" (GameState "
                "(Initialization_VideoSplash|Loading|MainMenu|GameSettings|LevelSelection|"
                "CharacterSelection|Shop|Gameplay|LevelPaused|LevelComplete|LevelFailed|"
                "GameSelection))"},
        BadLine{"# comment\n\nframes", "s.scn:3: wrong number of arguments: usage is `frames N`"},
        BadLine{"frames 1.5",
                "s.scn:1: frames: expected a whole number of frames from 0 to 1000000000, got 1.5"},
        BadLine{"frames -1",
                "s.scn:1: frames: expected a whole number of frames from 0 to 1000000000, got -1"},
        BadLine{"seconds soon",
                "s.scn:1: seconds: expected a non-negative number of seconds, got soon"},
        BadLine{"dt 0", "s.scn:1: dt: expected a positive number of seconds, got 0"},
        BadLine{"mark now", "s.scn:1: wrong number of arguments: usage is `mark`"},
        BadLine{"key Bogus", "s.scn:1: unknown key \"Bogus\""},
        BadLine{"hold W maybe", "s.scn:1: expected on or off, got maybe"},
        BadLine{"axis Sideways 1", "s.scn:1: unknown axis \"Sideways\""},
        BadLine{"axis Horizontal far", "s.scn:1: axis: expected a number, got far"},
        BadLine{"click Nowhere.button", "s.scn:1: unknown class \"Nowhere\""},
        BadLine{"click Probe.buton", "s.scn:1: unknown field or static \"buton\" of Probe"},
        BadLine{"expect value Probe.speed[1] 2",
                "s.scn:1: Probe.speed is not an array (it is float)"},
        BadLine{"expect value Probe.speed.x 2",
                "s.scn:1: Probe.speed is float; it has no property \"x\""},
        BadLine{"expect value Probe.tuning.gian 2",
                "s.scn:1: unknown field \"gian\" in Probe.tuning (record ProbeTuning)"},
        BadLine{"expect active Probe.markers.enabled",
                "s.scn:1: Probe.markers is an array; index it before .enabled"},
        BadLine{"expect value Probe.steps[x] 1",
                "s.scn:1: bad index in \"Probe.steps[x]\" (expected [N], N from 0 to 1000000)"},
        BadLine{"expect active ProbeTuning",
                "s.scn:1: ProbeTuning is not a component; name one of its fields or statics"},
        BadLine{"expect value Probe.speed",
                "s.scn:1: wrong number of arguments: usage is `value TARGET V [TOL]`"},
        BadLine{"expect value Probe.speed 1 close",
                "s.scn:1: value: expected a tolerance, got close"},
        BadLine{"expect glowing Probe", "s.scn:1: unknown predicate \"glowing\""},
        BadLine{"expect", "s.scn:1: wrong number of arguments: usage is `expect PREDICATE`"},
        BadLine{"expect pref Score lots",
                "s.scn:1: pref: expected a number, a quoted string or absent, got lots"},
        BadLine{"expect shown admob video 1",
                "s.scn:1: unknown ad format \"video\" (interstitial, rewarded, banner)"},
        BadLine{"expect requests unity banner 1",
                "s.scn:1: unknown ad network \"unity\" (admob, lumen, facebook, adcolony)"},
        BadLine{"expect popups many",
                "s.scn:1: popups: expected a whole number from 0 to 1000000000, got many"},
        BadLine{"expect no-popup now", "s.scn:1: wrong number of arguments: usage is `no-popup`"},
        BadLine{"expect listener loud", "s.scn:1: listener: expected a number, got loud"},
        BadLine{"until quit",
                "s.scn:1: wrong number of arguments: usage is `until PREDICATE within S`"},
        BadLine{"until quit within never",
                "s.scn:1: until: expected a positive number of seconds after within, got never"},
        BadLine{"until frob within 2", "s.scn:1: unknown predicate \"frob\""},
        BadLine{"ads admob interstitial explode",
                "s.scn:1: unknown ad action \"explode\" (fill, nofill, deliver, close, finish, "
                "skip, expire, click, destroyed)"},
        BadLine{"ads admob interstitial",
                "s.scn:1: wrong number of arguments: usage is `ads NETWORK FORMAT "
                "fill|nofill|deliver|close|finish|skip|expire|click|destroyed`"},
        BadLine{"ads admob interstitial destroyed",
                "s.scn:1: only facebook has the activity-destroyed event, not admob"},
        BadLine{"ads lumen rewarded expire", "s.scn:1: only adcolony ads expire, not lumen ones"},
        BadLine{"social init maybe", "s.scn:1: expected ok or fail, got maybe"},
        BadLine{"social wave", "s.scn:1: unknown social action (init ok|fail, hide, show)"},
        BadLine{"popup wave", "s.scn:1: unknown popup action (press \"LABEL\", dismiss)"},
        BadLine{"popup press",
                "s.scn:1: wrong number of arguments: usage is `popup press \"LABEL\"`"},
        BadLine{"restart now", "s.scn:1: wrong number of arguments: usage is `restart`"},
        BadLine{"call Probe", "s.scn:1: call: expected TARGET.Method, got Probe"},
        BadLine{"call Probe.Explode", "s.scn:1: unknown method \"Explode\" of Probe"},
        BadLine{"call Probe.AddCount", "s.scn:1: Probe.AddCount takes 1 argument(s), got 0"},
        BadLine{"call Probe.AddCount 1.5",
                "s.scn:1: Probe.AddCount argument 1: expected int, got 1.5"},
        BadLine{"call Probe.SetMode Asleep",
                "s.scn:1: Probe.SetMode argument 1: expected ProbeMode (Idle|Busy|Done), got "
                "\"Asleep\""},
        BadLine{"call StoreManager.GetRewardOfLevel 10",
                "s.scn:1: StoreManager.GetRewardOfLevel argument 1 is 10, must be from 0 to 9"},
        BadLine{"call StoreManager.SetTotalEarnedCoins -499775",
                "s.scn:1: StoreManager.SetTotalEarnedCoins argument 1 is -499775, must be >= 0"},
        BadLine{"call SelectedCharacterTraits.ReturnCharacterName -1",
                "s.scn:1: SelectedCharacterTraits.ReturnCharacterName argument 1 is -1, must be "
                "an index of _CharacterAttributes"},
        BadLine{"config Probe.speed fast",
                "s.scn:1: key \"Probe.speed\" expects float, got \"fast\" (expected float)"},
        BadLine{"config Probe.panel 1",
                "s.scn:1: key \"Probe.panel\" names a reference, which the scene sets, not the "
                "configuration"},
        BadLine{"config Probe.steps[7] 1",
                "s.scn:1: key \"Probe.steps[7]\": index 7 is outside the array (size 3)"},
        // Bounds of a pair hold once every config line is set, whichever moves first.
        BadLine{"config Lightning.offMax 5\nconfig Lightning.onMin 3\n",
                "s.scn:2: Lightning.offMin (10.0) must be at most Lightning.offMax (5.0)"},
        BadLine{"start\nconfig Probe.speed 1",
                "s.scn:2: config must come before the game starts (line 1 starts it)"},
        BadLine{"frames 1\napp id com.x",
                "s.scn:2: app must come before the game starts (line 1 starts it)"},
        BadLine{"app colour red", "s.scn:1: unknown app field \"colour\" (id, name, version)"},
        BadLine{"start\nstart", "s.scn:2: the game is already started (line 1)"},
        // Answers for start-up's own requests do not start the game.
        BadLine{"ads admob banner nofill\nsocial init fail\nnet offline\nstart\napp id com.x",
                "s.scn:5: app must come before the game starts (line 4 starts it)"},
        BadLine{"net maybe", "s.scn:1: expected online or offline, got maybe"},
        BadLine{"expect log \"open", "s.scn:1: unterminated quoted word"},
        BadLine{"expect log \"a\\n\"",
                "s.scn:1: bad escape in a quoted word (only \\\" and \\\\ are allowed)"},
        BadLine{"expect log \"a\"b", "s.scn:1: a quoted word must be followed by a blank"},
        BadLine{"expect log a\"b\"", "s.scn:1: a quote inside a word; quote the whole word"},
        BadLine{"\"frames\" 1", "s.scn:1: a command cannot be quoted: \"frames\""},
        BadLine{"weapon first",
                "s.scn:1: weapon: expected a weapon number from 0 to 1000000, got first"},
        BadLine{"choose \"Quality Dropdown\" -1",
                "s.scn:1: choose: expected an option index from 0 to 1000000, got -1"},
        // Numbers beyond their limits are refused at parse time, never wrapped or run.
        BadLine{"frames 1000000001",
                "s.scn:1: frames: expected a whole number of frames from 0 to 1000000000, got "
                "1000000001"},
        BadLine{"frames 18446744073709551616",
                "s.scn:1: frames: expected a whole number of frames from 0 to 1000000000, got "
                "18446744073709551616"},
        BadLine{"seconds 1e300",
                "s.scn:1: seconds: 1e300 s at a frame duration of 0.0166667 s is more than "
                "1000000000 frames"},
        BadLine{"dt 0.000001\nseconds 2000",
                "s.scn:2: seconds: 2000 s at a frame duration of 1e-06 s is more than "
                "1000000000 frames"},
        BadLine{"until quit within 99999999999",
                "s.scn:1: until: 99999999999 s at a frame duration of 0.0166667 s is more than "
                "1000000000 frames"},
        BadLine{"expect value Probe.steps[4294967298] 1",
                "s.scn:1: bad index in \"Probe.steps[4294967298]\" (expected [N], N from 0 to "
                "1000000)"},
        BadLine{"config Probe.steps[99999999999999999999999] 1",
                "s.scn:1: index 99999999999999999999999 in key "
                "\"Probe.steps[99999999999999999999999]\" is out of range (0 to 1000000)"},
        BadLine{"expect shown admob banner 99999999999999999999",
                "s.scn:1: shown: expected a count from 0 to 1000000000, got "
                "99999999999999999999"},
        BadLine{"config Probe.count 99999999999999999999999",
                "s.scn:1: key \"Probe.count\" expects int, got 9.999999999999999e+22 (int out of "
                "range)"},
        // A long word is quoted only in part.
        BadLine{"fly" + std::string(1 << 20, 'y'),
                "s.scn:1: unknown command \"fly" + std::string(77, 'y') + "...\""},
        BadLine{"key \"" + std::string(1 << 20, 'k') + "\"",
                "s.scn:1: unknown key \"" + std::string(80, 'k') + "...\""},
        BadLine{"frames " + std::string(1 << 20, '9'),
                "s.scn:1: frames: expected a whole number of frames from 0 to 1000000000, got " +
                    std::string(80, '9') + "..."},
        BadLine{"toggle \"Panel Toggle\" yes", "s.scn:1: expected on or off, got yes"}));

// An operation's argument that indexes an array names a field of its class that is an array,
// or the call would be refused whatever its argument.
TEST(ScenarioParser, EveryIndexArgumentOfAnOperationNamesAnArrayFieldOfItsClass) {
  // Counts the arguments really checked. With an empty registry, or with no range naming an array,
  // the loops below would check nothing and the test would pass without meaning, so the count must
  // end above zero.
  int ranges = 0;
  // Walks from each registered class to its methods and on to the ranges of their arguments. The
  // field is looked up in the class that declares the method, because indexOf holds a bare field
  // name without a class.
  for (const auto& [name, info] : ClassRegistry::All())
    for (const MethodInfo& method : info->methods)
      for (const auto& range : *method.ranges) {
        // An entry may be empty, or may hold plain bounds with no array behind them; neither has a
        // field to look up.
        if (!range || range->indexOf.empty()) continue;
        ++ranges;
        const FieldInfo* field = info->FindField(range->indexOf);
        // This has to be an assertion that stops, since the field is dereferenced right after it.
        // It leaves the whole test at the first missing field, while the two expectations below
        // only record their failure and let the walk go on.
        ASSERT_NE(field, nullptr) << name << "." << method.name << ": " << range->indexOf;
        // With a start position of 0, rfind can match only at the very beginning, so this is a
        // prefix test: it gives 0 when the type name starts with "array", whatever follows, and
        // npos for a type such as float.
        EXPECT_EQ(field->typeName.rfind("array", 0), 0u)
            << name << "." << method.name << ": " << range->indexOf << " is " << field->typeName;
        // The flag and the name are separate members of the range and have to agree: a range that
        // names an array must also be marked as indexed.
        EXPECT_TRUE(range->indexed) << name << "." << method.name;
      }
  EXPECT_GT(ranges, 0);
}

// The bounds themselves are calls a scenario may make.
TEST(ScenarioParser, AcceptsArgumentsAtTheEdgesOfTheirRanges) {
  // These lines are the accepted side of limits whose refused side is in the table: level 9 passes
  // where 10 is refused, and 0 coins pass where a negative amount is refused. Each line is parsed
  // alone, and an empty message means that it was accepted.
  for (const char* line :
       {"call StoreManager.GetRewardOfLevel 0", "call StoreManager.GetRewardOfLevel 9",
        "call LevelSelectionUIHandler.PlayLevel 9", "call StoreManager.ReturnCostOfProduct 0",
        "call StoreManager.SetTotalEarnedCoins 0"})
    EXPECT_EQ(ParseScenario("s.scn", line).GetStatus().Message(), "") << line;
}

TEST(ScenarioParser, StopsAtTheFirstBadLineAndKeepsNothingAfterIt) {
  Result<Script> result = ParseScenario("s.scn", "frames 1\nframes x\nbogus\n");
  EXPECT_EQ(result.GetStatus().Message(),
            "s.scn:2: frames: expected a whole number of frames from 0 to 1000000000, got x");
}

TEST(ScenarioParser, SplitsQuotedWordsWithEscapesAndDropsComments) {
  Result<Script> result =
      ParseScenario("s.scn", "call Probe.SetLabel \"say \\\"hi\\\" \\\\ bye\"  # a comment\n");
  // The status and the number of commands are asserted before the first command is read, because
  // indexing an empty list would be undefined behaviour.
  ASSERT_EQ(result.GetStatus().Message(), "");
  ASSERT_EQ(result->commands.size(), 1u);
  const Command& call = result->commands[0];
  EXPECT_EQ(call.verb->name, "call");
  // The word Probe.SetLabel is split at its dot into two places: the class goes into the target,
  // while the method goes into the command's own name.
  EXPECT_EQ(call.target.className, "Probe");
  EXPECT_EQ(call.name, "SetLabel");
  ASSERT_EQ(call.arguments.size(), 1u);
  EXPECT_EQ(call.arguments[0], "say \"hi\" \\ bye");
}

// Of the five lines four are commands, as the comment line yields none. Two of them count as
// expectations: the until line carries a predicate as well but is left out, and so is the expect
// written inside the comment.
TEST(ScenarioParser, CountsOnlyExpectLinesAsExpectations) {
  Result<Script> result = ParseScenario(
      "s.scn", "start\nexpect scene 90\nuntil quit within 2\n# expect quit\nexpect quit\n");
  ASSERT_EQ(result.GetStatus().Message(), "");
  EXPECT_EQ(result->expectations, 2);
  EXPECT_EQ(result->commands.size(), 4u);
}

TEST(ScenarioParser, ReadsTargetsIntoTheirParts) {
  // A target word and the parts it must fall into. Parts that the word lacks stay empty, and the
  // index stays unset rather than 0, so that Probe.steps without brackets differs from
  // Probe.steps[0].
  struct Case {
    std::string word;
    std::string objectPath, className, member, prop;
    std::optional<int> index;
    bool isStatic;
  };
  // Whether a member is static cannot be read from the spelling: Probe.speed and Probe.Counter
  // have the same shape, and the lower-case Probe.probe is static too. The answer has to come from
  // the class's own description. The first row keeps its quotes because the object path contains a
  // blank, which would otherwise end the word.
  const Case cases[] = {
      {"\"Canvas/Panel Inner\"", "Canvas/Panel Inner", "", "", "", std::nullopt, false},
      {"Probe", "", "Probe", "", "", std::nullopt, false},
      {"Probe.speed", "", "Probe", "speed", "", std::nullopt, false},
      {"Probe.steps[2]", "", "Probe", "steps", "", 2, false},
      {"Probe.markers[1].position", "", "Probe", "markers", "position", 1, false},
      {"Probe.tuning.gain", "", "Probe", "tuning", "gain", std::nullopt, false},
      {"Probe.Counter", "", "Probe", "Counter", "", std::nullopt, true},
      {"Probe.probe.label", "", "Probe", "probe", "label", std::nullopt, true},
  };
  for (const Case& c : cases) {
    // The predicate exists takes all of these forms, from a whole object to a property of an array
    // element, so one command serves every row and only the reading of the target differs.
    Result<Script> result = ParseScenario("s.scn", "expect exists " + c.word);
    ASSERT_EQ(result.GetStatus().Message(), "") << c.word;
    // This refers into result, so result must stay alive until the last check of the row.
    const TargetPath& t = result->commands[0].predicate.target;
    EXPECT_EQ(t.objectPath, c.objectPath) << c.word;
    EXPECT_EQ(t.className, c.className) << c.word;
    EXPECT_EQ(t.member, c.member) << c.word;
    EXPECT_EQ(t.prop, c.prop) << c.word;
    EXPECT_EQ(t.index, c.index) << c.word;
    // This flag marks the member right after the class, not the last part: in Probe.probe.label it
    // speaks of probe, while label is only the property reached through it.
    EXPECT_EQ(t.memberIsStatic, c.isStatic) << c.word;
  }
}

TEST(ScenarioParser, ReadsValuesAsTheScenarioWritesThem) {
  // A word as it stands in the scenario and the typed value it must turn into. Both the type and
  // the content count, as "3" shows with and without its quotes.
  struct Case {
    std::string word;
    Json value;
  };
  // Quotes force a string, so a quoted 3 does not become a number. Without quotes, numbers and
  // true or false get their own types, and other words such as Busy stay strings. A comma list
  // becomes an array only if its parts are numbers: 1,2,3 does, but 1,x stays one string because
  // of the x.
  const Case cases[] = {{"3", 3},
                        {"-2.5", -2.5},
                        {"true", true},
                        {"false", false},
                        {"\"3\"", "3"},
                        {"Busy", "Busy"},
                        {"1,2,3", Json::array({1.0, 2.0, 3.0})},
                        {"1,x", "1,x"}};
  for (const Case& c : cases) {
    // Probe.speed is a float, yet true, Busy and 1,x are accepted as its expected value. At parse
    // time the value is not held against the type of the field, unlike the arguments of call and
    // the values of config.
    Result<Script> result = ParseScenario("s.scn", "expect value Probe.speed " + c.word);
    ASSERT_EQ(result.GetStatus().Message(), "") << c.word;
    EXPECT_EQ(result->commands[0].predicate.expected, c.value) << c.word;
  }
}

TEST(ScenarioParser, UntilSplitsThePredicateFromItsTimeLimit) {
  // The expected label is itself the word "within". A split at the first word that reads within,
  // quoted or not, would cut the predicate off after Probe.label and take the wrong word for the
  // time limit.
  Result<Script> result = ParseScenario("s.scn", "until value Probe.label \"within\" within 2.5");
  ASSERT_EQ(result.GetStatus().Message(), "");
  const Command& until = result->commands[0];
  EXPECT_EQ(until.verb->name, "until");
  // The limit is kept in seconds as written, not turned into frames, although the parser does
  // compare it with the largest frame count.
  EXPECT_DOUBLE_EQ(until.number, 2.5);
  EXPECT_EQ(until.predicate.check->name, "value");
  // The value to compare with has lost its quotes, while the text keeps them. The text is the
  // predicate as the scenario spells it, without the closing "within 2.5".
  EXPECT_EQ(until.predicate.expected, "within");
  EXPECT_EQ(until.predicate.text, "value Probe.label \"within\"");
}

TEST(ScenarioParser, ReadsAdsSocialAndPopupCommands) {
  // Each of the six lines gives one command, so c[i] below belongs to line i + 1. A line added in
  // the middle would shift the later indexes.
  Result<Script> result = ParseScenario("s.scn",
                                        "ads admob interstitial nofill\n"
                                        "ads adcolony rewarded expire\n"
                                        "social init fail\n"
                                        "social hide\n"
                                        "popup press \"Rate Us\"\n"
                                        "expect shown lumen rewarded 2\n");
  ASSERT_EQ(result.GetStatus().Message(), "");
  const auto& c = result->commands;
  // A scripted answer may stand before the launch; a raised event needs the game running.
  EXPECT_EQ(c[0].answer, AdAnswer::NoFill);
  // An ads line fills either the answer or the event: nofill is an answer to a later request, so
  // its event stays unset, while expire below is an event for an ad that is already there.
  EXPECT_EQ(c[0].event, std::nullopt);
  EXPECT_FALSE(c[0].startsGame);
  EXPECT_EQ(c[1].network, AdNetwork::AdColony);
  EXPECT_EQ(c[1].event, AdEvent::Expire);
  EXPECT_TRUE(c[1].startsGame);
  EXPECT_EQ(c[2].socialAnswer, SocialAnswer::Fail);
  // For this verb both words form the name, so the action is known from the verb alone and needs
  // no argument.
  EXPECT_EQ(c[3].verb->name, "social hide");
  // The label of the button goes into the same name member that holds the method of a call,
  // without its quotes.
  EXPECT_EQ(c[4].name, "Rate Us");
  // For an expectation the network, format and count belong to the predicate. For an ads line, as
  // in c[1], the network belongs to the command itself.
  EXPECT_EQ(c[5].predicate.network, AdNetwork::Lumen);
  EXPECT_EQ(c[5].predicate.format, AdFormat::Rewarded);
  EXPECT_EQ(c[5].predicate.count, 2);
}
}  // namespace
