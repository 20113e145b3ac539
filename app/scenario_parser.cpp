// Turns scenario text into commands, checking every name against the class tables, the input
// names and the SDK names, so that a bad line stops the run before anything starts. Which words
// a line may hold, and what they mean, comes from the verb and predicate tables.
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "app/scenario_language.h"
#include "platform/io/input_file.h"
#include "platform/io/whole_number.h"
#include "platform/reflect/class_info.h"
#include "platform/reflect/config.h"

namespace {
// Appends the words of one line to `words`. A # ends the line only where a word would start, so
// `a#b` stays one word, and \r counts as a blank, so files with CRLF line ends read like the
// others.
Status SplitWords(std::string_view line, std::vector<Word>& words) {
  size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
      continue;
    }
    if (c == '#') break;
    Word word;
    if (c == '"') {
      word.quoted = true;
      ++i;
      bool closed = false;
      while (i < line.size()) {
        char q = line[i++];
        if (q == '"') {
          closed = true;
          break;
        }
        // The character after the backslash is taken here, out of reach of the closing-quote test
        // above: `"a\"b"` gives a"b. The bounds test must come first, since a backslash may end
        // the line.
        if (q == '\\') {
          if (i >= line.size() || (line[i] != '"' && line[i] != '\\'))
            return Status::Error("bad escape in a quoted word (only \\\" and \\\\ are allowed)");
          q = line[i++];
        }
        word.text += q;
      }
      if (!closed) return Status::Error("unterminated quoted word");
      // Without this rule `"a"b` would silently become two words.
      if (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
        return Status::Error("a quoted word must be followed by a blank");
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
        if (line[i] == '"') return Status::Error("a quote inside a word; quote the whole word");
        word.text += line[i++];
      }
    }
    // An empty quoted word is kept as a word, so it counts as an argument.
    words.push_back(std::move(word));
  }
  return {};
}

// The reverse of the escapes SplitWords reads: its result, read again, gives the same text.
std::string Quote(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// A word as messages show it: a long one is cut, so an error never echoes a whole huge line.
std::string Written(const Word& word) {
  return Excerpt(word.quoted ? Quote(word.text) : word.text);
}

std::string Join(std::span<const Word> words) {
  std::string out;
  for (const Word& word : words) {
    if (!out.empty()) out += ' ';
    out += Written(word);
  }
  return out;
}

// The whole text must be a finite decimal number. The letter test refuses what strtod also
// accepts, such as nan, inf and 0x10, and isfinite refuses an overflow such as 1e999. `out` may be
// overwritten even when this returns false.
bool ParseNumber(const std::string& text, double& out) {
  // For empty text strtod stops at the start, which is also the end, so the test below would
  // accept it as 0.
  if (text.empty()) return false;
  char* end = nullptr;
  out = std::strtod(text.c_str(), &end);
  return end == text.c_str() + text.size() && std::isfinite(out) &&
         text.find_first_of("nNiIxX") == std::string::npos;
}

// A whole number from `min` to `max`: a fraction, an exponent or a number beyond the limits is
// refused, never rounded or wrapped around.
bool ParseWhole(const std::string& text, long& out, long min = 0, long max = kMaxCount) {
  auto number = ParseWholeNumber<long>(text, min, max);
  // A refusal leaves `out` as it was.
  if (number) out = *number;
  return number.has_value();
}

std::string Range(long max) {
  return " from 0 to " + std::to_string(max);
}

// A value as the scenario writes it: quoted string, true/false, number, x,y,z, or a bare name.
Json ValueOf(const Word& word) {
  // Quoting forces a string: "true" or "5" in quotes is text, not a boolean or a number.
  if (word.quoted) return word.text;
  if (word.text == "true") return true;
  if (word.text == "false") return false;
  long whole = 0;
  // Tried before the floating-point reading so that 3 stays an integer, which CheckArgument
  // demands for an int parameter; 3.5 falls through to the next test.
  if (ParseWhole(word.text, whole, std::numeric_limits<long>::min(),
                 std::numeric_limits<long>::max()))
    return whole;
  double number = 0;
  if (ParseNumber(word.text, number)) return number;
  if (word.text.find(',') != std::string::npos) {
    Json parts = Json::array();
    std::stringstream in(word.text);
    std::string part;
    while (std::getline(in, part, ',')) {
      // One part that is no number makes the whole word a plain string: 1,2,3 is an array of three
      // floating-point numbers, but 1,x and 1,,2 are text.
      if (!ParseNumber(part, number)) return word.text;
      parts.push_back(number);
    }
    return parts;
  }
  return word.text;
}

// Tests the prefix, so "array of references" counts as an array too.
bool IsArrayType(const std::string& typeName) {
  return typeName.rfind("array", 0) == 0;
}
bool IsReferenceType(const std::string& typeName) {
  return typeName == "reference" || typeName == "array of references";
}

// Checks a value against a parameter's type name. An int takes 3 but not 3.5, and a float takes
// both. A type name that is neither one of these four nor an enumeration with listed names passes
// unchecked.
Status CheckArgument(const Json& value, const std::string& typeName) {
  bool ok = true;
  if (typeName == "int")
    ok = value.is_number_integer();
  else if (typeName == "float")
    ok = value.is_number();
  else if (typeName == "bool")
    ok = value.is_boolean();
  else if (typeName == "string")
    ok = value.is_string();
  else if (auto names = EnumNamesOf(typeName); !names.empty())
    ok = value.is_string() &&
         std::find(names.begin(), names.end(), value.get<std::string>()) != names.end();
  if (ok) return {};
  return Status::Error("expected " + typeName + ", got " + ExcerptJson(value));
}

// Call lets a class that is not a component stand alone as the target, as a call on the class
// itself needs; Any refuses it.
enum class TargetUse { Any, Call };

// Splits a target into its parts and checks them against the class tables. A quoted word is an
// object path, taken as written with no check that such an object exists. `t` is filled as the
// parts are read, so after a failure it may be half set.
Status ParseTarget(const Word& word, TargetPath& t, TargetUse use = TargetUse::Any) {
  t.text = Written(word);
  if (word.quoted) {
    if (word.text.empty()) return Status::Error("empty object name");
    t.objectPath = word.text;
    return {};
  }
  const std::string& text = word.text;
  auto dot = text.find('.');
  // Without a dot, substr takes the whole word as the class name.
  t.className = text.substr(0, dot);
  const ClassInfo* info = ClassRegistry::Find(t.className);
  if (!info) return Status::Error("unknown class \"" + Excerpt(t.className) + "\"");
  if (dot == std::string::npos) {
    if (!info->isComponent && use != TargetUse::Call)
      return Status::Error(t.className + " is not a component; name one of its fields or statics");
    return {};
  }
  std::string rest = text.substr(dot + 1);
  // For `Class.Field[2].prop`, `rest` is `Field[2].prop`: `prop` is cut off at the dot first, then
  // the brackets give index 2 and leave `Field` as the member.
  auto propDot = rest.find('.');
  std::string member = rest.substr(0, propDot);
  if (propDot != std::string::npos) t.prop = rest.substr(propDot + 1);
  if (auto open = member.find('['); open != std::string::npos) {
    long index = 0;
    // The test for the closing bracket must come first: for `Field[` the length member.size() -
    // open - 2 would wrap below zero.
    if (member.back() != ']' ||
        !ParseWhole(member.substr(open + 1, member.size() - open - 2), index, 0, kMaxIndex))
      return Status::Error("bad index in \"" + Excerpt(text) + "\" (expected [N], N" +
                           Range(kMaxIndex) + ")");
    t.index = static_cast<int>(index);
    member = member.substr(0, open);
  }
  t.member = member;
  if (t.prop.find('.') != std::string::npos)
    return Status::Error("too many parts in " + Written(word));
  // `sample` is the member's value in a default instance, or a static's current value. It shows
  // which properties the member has; it stays null for references, whose properties are not
  // checked here.
  std::string typeName;
  Json sample;
  if (const FieldInfo* field = info->FindField(member)) {
    // A static can be read through the class, but a field needs an instance, and here that means a
    // component.
    if (!info->isComponent)
      return Status::Error(t.className + " is not a component; " + member + " is not static");
    typeName = field->typeName;
    if (info->createDefault && !IsReferenceType(typeName)) {
      auto instance = info->createDefault();
      sample = field->get(info->cast(instance.get()));
    }
  } else if (const StaticInfo* s = info->FindStatic(member)) {
    t.memberIsStatic = true;
    typeName = s->typeName;
    if (!s->reference) sample = s->get();
  } else {
    return Status::Error("unknown field or static \"" + Excerpt(member) + "\" of " + t.className);
  }
  if (t.index) {
    if (!IsArrayType(typeName))
      return Status::Error(t.className + "." + member + " is not an array (it is " + typeName +
                           ")");
    if (sample.is_array())
      sample = *t.index < static_cast<int>(sample.size()) ? sample[*t.index] : Json();
  }
  if (t.prop.empty()) return {};
  // What a reference points at is not known while parsing, so the property name is accepted
  // unchecked.
  if (typeName == "reference" || (typeName == "array of references" && t.index)) return {};
  if (typeName == "array of references")
    return Status::Error(t.className + "." + member + " is an array; index it before ." + t.prop);
  // An object's keys are its property names, so a misspelled property stops the scenario before it
  // runs.
  if (sample.is_object()) {
    if (!sample.contains(t.prop))
      return Status::Error("unknown field \"" + Excerpt(t.prop) + "\" in " + t.className + "." +
                           member + " (" + typeName + ")");
    return {};
  }
  return Status::Error(t.className + "." + member + " is " + typeName + "; it has no property \"" +
                       Excerpt(t.prop) + "\"");
}

// The verb a line names: its first word and, for a verb with actions ("pointer down"), the
// action word after it.
Status FindVerb(std::span<const Word> words, const VerbEntry*& out) {
  // `words` must not be empty. A one-word verb matches whatever follows it, so an entry with an
  // action word must not come after a one-word entry with the same first word: it would never be
  // reached.
  const std::string& first = words[0].text;
  std::string actions;
  for (const VerbEntry& verb : ScenarioVerbs()) {
    auto space = verb.name.find(' ');
    if (verb.name.substr(0, space) != first) continue;
    if (space == std::string_view::npos ||
        (words.size() > 1 && !words[1].quoted && words[1].text == verb.name.substr(space + 1))) {
      out = &verb;
      return {};
    }
    if (!actions.empty()) actions += ", ";
    // Cuts the verb off the usage and keeps the action with its arguments. This relies on the
    // usage starting with the same first word as the name.
    actions += verb.usage.substr(space + 1);
  }
  if (!actions.empty()) return Status::Error("unknown " + first + " action (" + actions + ")");
  return Status::Error("unknown command \"" + Excerpt(first) + "\"");
}

// "pointer down" has one blank and so counts as 2 words, the number ParseCommand skips to reach
// the arguments.
size_t WordsIn(std::string_view name) {
  return static_cast<size_t>(std::count(name.begin(), name.end(), ' ')) + 1;
}

// Arity::kAny is the largest size_t, so with it as the maximum the upper bound always holds.
bool Fits(const Arity& arity, size_t count) {
  return count >= arity.min && count <= arity.max;
}

// Finds the verb, checks the number of arguments and only then calls the verb's parse, which may
// therefore index its arguments up to the arity's minimum without testing. `c.line` must already
// be set, as it goes into the arguments and into `startedAt`.
Status ParseCommand(ScenarioParseState& state, std::span<const Word> words, Command& c) {
  if (words[0].quoted) return Status::Error("a command cannot be quoted: " + Written(words[0]));
  const VerbEntry* verb = nullptr;
  if (Status found = FindVerb(words, verb); !found) return found;
  c.verb = verb;
  // Set before the parse, so that the parse can override the table's value for this line.
  c.startsGame = verb->startsGame;
  ScenarioArgs args(state, words.subspan(WordsIn(verb->name)), verb->name, verb->usage, c.line);
  if (!Fits(verb->arity, args.size())) return args.UsageError();
  if (Status parsed = verb->parse(args, c); !parsed) return parsed;
  // Set after the parse, so BeforeStart sees only earlier lines and a line never refuses itself.
  // Later starting lines leave it alone, which keeps the first one for the message.
  if (c.startsGame && state.startedAt == 0) state.startedAt = c.line;
  return {};
}
}  // namespace

std::string ScenarioArgs::Written(size_t from, size_t to) const {
  // Positions count from 1 and both ends are included: words 2 to 3 become subspan(1, 2).
  return Join(arguments_.subspan(from - 1, to - from + 1));
}

Status ScenarioArgs::UsageError() const {
  return Status::Error(fmt::format("wrong number of arguments: usage is `{}`", usage_));
}

Status ScenarioArgs::Expected(std::string_view what, const std::string& got) const {
  return Status::Error(
      fmt::format("{}: expected {}, got {}", name_.substr(0, name_.find(' ')), what, got));
}

Json ScenarioArgs::Value(size_t i) const {
  return ValueOf((*this)[i]);
}

// Looks at the text alone, so a quoted "5" passes as a number here, while Value would return it as
// a string.
bool ScenarioArgs::Number(size_t i, double& out) const {
  return ParseNumber((*this)[i].text, out);
}

bool ScenarioArgs::Whole(size_t i, long& out, long min, long max) const {
  return ParseWhole((*this)[i].text, out, min, max);
}

Status ScenarioArgs::Count(size_t i, std::string_view what, long max, long& out) const {
  if (Whole(i, out, 0, max)) return {};
  // The range is joined to `what`: "a count" with a maximum of 1000000 reads "a count from 0 to
  // 1000000".
  return Expected(fmt::format("{}{}", what, Range(max)), Written(i));
}

Status ScenarioArgs::OnOff(size_t i, const char* yes, const char* no, bool& out) const {
  const Word& word = (*this)[i];
  if (!word.quoted && (word.text == yes || word.text == no)) {
    out = word.text == yes;
    return {};
  }
  return Status::Error(std::string("expected ") + yes + " or " + no + ", got " + Written(i));
}

Status ScenarioArgs::Key(size_t i, KeyCode& out) const {
  // None doubles as the answer for an unknown name, so after a failure `out` holds None.
  out = Input::KeyFromName((*this)[i].text);
  if (out != KeyCode::None) return {};
  return Status::Error("unknown key \"" + Excerpt((*this)[i].text) + "\"");
}

Status ScenarioArgs::Target(size_t i, TargetPath& out) const {
  return ParseTarget((*this)[i], out);
}

// Reads two words, so the descriptor's arity must guarantee that word i + 1 exists. The outputs
// are written only after both names and their combination have passed.
Status ScenarioArgs::NetworkAndFormat(size_t i, AdNetwork& network, AdFormat& format) const {
  const Word& networkWord = (*this)[i];
  const Word& formatWord = (*this)[i + 1];
  auto parsedNetwork = ParseAdNetwork(networkWord.text);
  if (!parsedNetwork)
    return Status::Error("unknown ad network \"" + Excerpt(networkWord.text) +
                         "\" (admob, lumen, facebook, adcolony)");
  auto parsedFormat = ParseAdFormat(formatWord.text);
  if (!parsedFormat)
    return Status::Error("unknown ad format \"" + Excerpt(formatWord.text) +
                         "\" (interstitial, rewarded, banner)");
  if (!SdkHub::Supports(*parsedNetwork, *parsedFormat))
    return Status::Error("ad network " + networkWord.text + " has no " + formatWord.text + " ads");
  network = *parsedNetwork;
  format = *parsedFormat;
  return {};
}

// Needs at least one word in the range, the predicate's name. The rest goes to the predicate's own
// parse as new arguments numbered from 1 again, sharing this line's parse state.
Status ScenarioArgs::ReadPredicate(size_t from, size_t to, Predicate& out) {
  std::span<const Word> words = arguments_.subspan(from - 1, to - from + 1);
  out.text = Join(words);
  const std::string& name = words[0].text;
  for (const PredicateEntry& check : ScenarioPredicates()) {
    if (check.name != name) continue;
    // A pointer into the predicate table, not a copy, so the table has to outlive the parsed
    // script.
    out.check = &check;
    ScenarioArgs args(state_, words.subspan(1), check.name, check.usage, line_);
    if (!Fits(check.arity, args.size())) return args.UsageError();
    return check.parse(args, out);
  }
  return Status::Error("unknown predicate \"" + Excerpt(name) + "\"");
}

Status ScenarioArgs::BeforeStart() const {
  // 0 means that no line has started the game yet; line numbers begin at 1.
  if (state_.startedAt == 0) return {};
  return Status::Error(fmt::format("{} must come before the game starts (line {} starts it)", name_,
                                   state_.startedAt));
}

Status ScenarioArgs::FrameLimit(double seconds, size_t i) const {
  // Compared as floating point, so a huge duration cannot overflow an integer. At 1/60 s a frame,
  // 20,000,000 s would be 1.2 billion frames, over the limit of one billion.
  if (seconds / state_.dt <= static_cast<double>(kMaxFrames)) return {};
  return Status::Error(fmt::format("{}: {} s at a frame duration of {:g} s is more than {} frames",
                                   name_, Written(i), state_.dt, kMaxFrames));
}

// Checks as much of a call as the class tables allow before the run: the target, the method, the
// number of arguments, their types and their ranges.
Status ParseCall(ScenarioArgs& args, Command& c) {
  const Word& written = args[1];
  if (written.quoted) return args.Expected("TARGET.Method", args.Written(1));
  // The last dot separates the method, so `Class.Field.Method` has the target `Class.Field`, and
  // `Class.Method` has just the class.
  auto dot = written.text.rfind('.');
  if (dot == std::string::npos || dot + 1 == written.text.size())
    return args.Expected("TARGET.Method", args.Written(1));
  c.name = written.text.substr(dot + 1);
  Word target{written.text.substr(0, dot), false};
  for (size_t i = 2; i <= args.size(); ++i) c.arguments.push_back(args.Value(i));
  if (Status found = ParseTarget(target, c.target, TargetUse::Call); !found) return found;
  if (!c.target.member.empty()) return {};  // a referenced component: its table is known later
  // Not null here: the target was built unquoted, so ParseTarget has already found its class.
  const ClassInfo* info = ClassRegistry::Find(c.target.className);
  // Looks first for an overload with this many arguments. The second search, by name alone, lets a
  // wrong count be reported as such instead of as an unknown method.
  const MethodInfo* method = info->FindMethod(c.name, c.arguments.size());
  if (!method) method = info->FindMethod(c.name);
  if (!method) return Status::Error("unknown method \"" + Excerpt(c.name) + "\" of " + info->name);
  if (method->parameterTypes.size() != c.arguments.size())
    return Status::Error(info->name + "." + c.name + " takes " +
                         std::to_string(method->parameterTypes.size()) + " argument(s), got " +
                         std::to_string(c.arguments.size()));
  for (size_t i = 0; i < c.arguments.size(); ++i)
    if (Status typed = CheckArgument(c.arguments[i], method->parameterTypes[i]); !typed)
      return Status::Error(info->name + "." + c.name + " argument " + std::to_string(i + 1) + ": " +
                           typed.Message());
  // Runs after the type checks, so the ranges are compared with values of the right kind.
  if (Status inside = CheckArgumentRanges(*method->ranges, c.arguments, nullptr); !inside)
    return Status::Error(info->name + "." + c.name + " " + inside.Message());
  return {};
}

// Gives an empty list when the type name lists no names, which is how CheckArgument tells other
// types from enumerations.
std::vector<std::string> EnumNamesOf(const std::string& typeName) {
  auto open = typeName.find(" (");
  if (open == std::string::npos || typeName.back() != ')') return {};
  std::vector<std::string> names;
  // For "GameState (A|B|C)", `open` is 9 and the size 17, so this takes 5 characters from position
  // 11: "A|B|C".
  std::stringstream in(typeName.substr(open + 2, typeName.size() - open - 3));
  std::string name;
  while (std::getline(in, name, '|')) names.push_back(name);
  return names;
}

// Reads the file line by line and stops at the first bad one, with its file and line number in the
// message. Blank and comment lines are counted in the numbering but add no command.
Result<Script> ParseScenario(const std::string& file, const std::string& source) {
  Script script;
  script.file = file;
  ScenarioParseState state;
  std::stringstream in(source);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    std::vector<Word> words;
    Status read = SplitWords(line, words);
    Command command;
    command.line = number;
    if (read && !words.empty()) {
      command.text = Join(words);
      read = ParseCommand(state, words, command);
    }
    if (!read) return std::move(read).In(file + ":" + std::to_string(number));
    if (words.empty()) continue;
    if (command.verb->expectation) ++script.expectations;
    // Counts each command that carries a predicate, whether or not its verb is an expectation.
    // LoadScenario refuses a script where this stays 0.
    if (command.predicate.check) ++script.checks;
    script.commands.push_back(std::move(command));
  }
  // Each config line may move one bound of a pair; the pairs must hold once all are set.
  if (Status ordered = Config::CheckOrders(state.configured); !ordered)
    return std::move(ordered).In(file + ":" + std::to_string(state.lastConfigLine));
  return script;
}

void WriteScenarioHelp(std::ostream& out) {
  // Usages up to this wide share one column; a longer one has its meaning on the next line.
  constexpr size_t kColumn = 34;
  // Pads the usage to kColumn, or for a longer one prints an empty padded column on the next line,
  // so that each summary starts at the same place.
  auto entry = [&](std::string_view usage, std::string_view summary) {
    if (usage.size() <= kColumn)
      out << fmt::format("  {:<{}}  {}\n", usage, kColumn, summary);
    else
      out << fmt::format("  {}\n  {:<{}}  {}\n", usage, "", kColumn, summary);
  };
  out << "Scenario lines: one command a line; # starts a comment; double quotes hold blanks "
         "(\\\" and \\\\ escape).\n\n";
  for (const VerbEntry& verb : ScenarioVerbs()) entry(verb.usage, verb.summary);
  out << "\nPredicates, for `expect PREDICATE` and `until PREDICATE within S`:\n\n";
  for (const PredicateEntry& check : ScenarioPredicates()) entry(check.usage, check.summary);
  out << "\nTARGET: Class, Class.Field, Class.Field[i], Class.Field.prop, or a quoted \"Object "
         "Name\" or \"Parent/Child\".\n"
         "Exit codes: 0 every expectation held, 1 one failed, 2 a bad invocation or scenario.\n";
}
