// Turns scenario text into commands, checking every name against the class tables, the input
// names and the SDK names, so that a bad line stops the run before anything starts.
#include <fmt/format.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>

#include "app/scenario_script.h"
#include "platform/io/input_file.h"
#include "platform/io/whole_number.h"
#include "platform/reflect/class_info.h"
#include "platform/reflect/config.h"

namespace {
struct Word {
  std::string text;
  bool quoted = false;
};

std::string SplitWords(std::string_view line, std::vector<Word>& words) {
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
        if (q == '\\') {
          if (i >= line.size() || (line[i] != '"' && line[i] != '\\'))
            return "bad escape in a quoted word (only \\\" and \\\\ are allowed)";
          q = line[i++];
        }
        word.text += q;
      }
      if (!closed) return "unterminated quoted word";
      if (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
        return "a quoted word must be followed by a blank";
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
        if (line[i] == '"') return "a quote inside a word; quote the whole word";
        word.text += line[i++];
      }
    }
    words.push_back(std::move(word));
  }
  return {};
}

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

std::string Join(const std::vector<Word>& words, size_t from, size_t to) {
  std::string out;
  for (size_t i = from; i < to && i < words.size(); ++i) {
    if (!out.empty()) out += ' ';
    out += Written(words[i]);
  }
  return out;
}

bool ParseNumber(const std::string& text, double& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  out = std::strtod(text.c_str(), &end);
  return end == text.c_str() + text.size() && std::isfinite(out) &&
         text.find_first_of("nNiIxX") == std::string::npos;
}

// Limits of counts and indexes: far beyond any real scenario, and small enough that a run
// asked for them ends (10^9 frames at 60 per second is over six months of game time).
constexpr long kMaxFrames = 1'000'000'000;
constexpr long kMaxCount = 1'000'000'000;
constexpr long kMaxIndex = 1'000'000;

// A whole number from `min` to `max`: a fraction, an exponent or a number beyond the limits is
// refused, never rounded or wrapped around.
bool ParseWhole(const std::string& text, long& out, long min = 0, long max = kMaxCount) {
  auto number = ParseWholeNumber<long>(text, min, max);
  if (number) out = *number;
  return number.has_value();
}

std::string Range(long max) {
  return " from 0 to " + std::to_string(max);
}

// A value as the scenario writes it: quoted string, true/false, number, x,y,z, or a bare name.
Json ValueOf(const Word& word) {
  if (word.quoted) return word.text;
  if (word.text == "true") return true;
  if (word.text == "false") return false;
  long whole = 0;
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
      if (!ParseNumber(part, number)) return word.text;
      parts.push_back(number);
    }
    return parts;
  }
  return word.text;
}

bool IsArrayType(const std::string& typeName) {
  return typeName.rfind("array", 0) == 0;
}
bool IsReferenceType(const std::string& typeName) {
  return typeName == "reference" || typeName == "array of references";
}

// The names an enumeration's type name lists: "GameState (A|B|C)".
std::vector<std::string> EnumNamesOf(const std::string& typeName) {
  auto open = typeName.find(" (");
  if (open == std::string::npos || typeName.back() != ')') return {};
  std::vector<std::string> names;
  std::stringstream in(typeName.substr(open + 2, typeName.size() - open - 3));
  std::string name;
  while (std::getline(in, name, '|')) names.push_back(name);
  return names;
}

std::string CheckArgument(const Json& value, const std::string& typeName) {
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
  return ok ? std::string() : "expected " + typeName + ", got " + ExcerptJson(value);
}

class Parser {
 public:
  explicit Parser(std::string file) : file_(std::move(file)) {}

  ParseResult Run(const std::string& source) {
    ParseResult result;
    result.script.file = file_;
    std::stringstream in(source);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
      ++number;
      std::vector<Word> words;
      std::string error = SplitWords(line, words);
      Command command;
      command.line = number;
      if (error.empty() && !words.empty()) {
        command.text = Join(words, 0, words.size());
        error = ParseCommand(words, command);
      }
      if (!error.empty()) {
        result.error = file_ + ":" + std::to_string(number) + ": " + error;
        return result;
      }
      if (words.empty()) continue;
      if (command.kind == CommandKind::Expect) ++result.script.expectations;
      if (command.kind == CommandKind::Expect || command.kind == CommandKind::Until)
        ++result.script.checks;
      result.script.commands.push_back(std::move(command));
    }
    // Each config line may move one bound of a pair; the pairs must hold once all are set.
    if (auto error = Config::CheckOrders(configured_); !error.empty())
      result.error = file_ + ":" + std::to_string(lastConfigLine_) + ": " + error;
    return result;
  }

 private:
  std::string file_;
  int startedAt_ = 0;                 // the line that starts the game, once one has
  double dt_ = 1.0 / 60.0;            // the frame duration the runner will use at this line
  Json configured_ = Json::object();  // what the config lines set so far
  int lastConfigLine_ = 0;

  static std::string Usage(const std::string& usage) {
    return "wrong number of arguments: usage is `" + usage + "`";
  }

  // Lines that set up the launch rather than need a running game: answers given here already
  // hold for start-up's own requests.
  static bool AllowedBeforeStart(CommandKind kind) {
    switch (kind) {
      case CommandKind::Config:
      case CommandKind::App:
      case CommandKind::Net:
      case CommandKind::Start:
      case CommandKind::Screen:
      case CommandKind::AdsScript:
      case CommandKind::SocialInit:
        return true;
      default:
        return false;
    }
  }

  // Running S seconds of frames must stay within the frame limit at the frame duration then set.
  std::string FrameLimit(const std::string& verb, double seconds, const Word& written) const {
    if (seconds / dt_ <= static_cast<double>(kMaxFrames)) return {};
    return fmt::format("{}: {} s at a frame duration of {:g} s is more than {} frames", verb,
                       Written(written), dt_, kMaxFrames);
  }

  std::string BeforeStart(const std::string& what) {
    if (startedAt_ == 0) return {};
    return what + " must come before the game starts (line " + std::to_string(startedAt_) +
           " starts it)";
  }

  std::string ParseCommand(const std::vector<Word>& w, Command& c) {
    const std::string& verb = w[0].text;
    size_t n = w.size() - 1;
    if (w[0].quoted) return "a command cannot be quoted: " + Written(w[0]);
    bool known = true;
    std::string error = ParseVerb(verb, w, n, c, known);
    if (!known) return "unknown command \"" + Excerpt(verb) + "\"";
    if (!error.empty()) return error;
    if (!AllowedBeforeStart(c.kind) && startedAt_ == 0) startedAt_ = c.line;
    return {};
  }

  std::string ParseVerb(const std::string& verb, const std::vector<Word>& w, size_t n, Command& c,
                        bool& known) {
    if (verb == "config") {
      c.kind = CommandKind::Config;
      if (n != 2) return Usage("config Class.Field[.Sub] VALUE");
      if (auto e = BeforeStart("config"); !e.empty()) return e;
      c.name = w[1].text;
      c.value = ValueOf(w[2]);
      lastConfigLine_ = c.line;
      return Config::Check(c.name, c.value, &configured_);
    }
    if (verb == "app") {
      c.kind = CommandKind::App;
      if (n != 2) return Usage("app id|name|version VALUE");
      static const std::map<std::string, AppField> fields = {
          {"id", AppField::Id}, {"name", AppField::Name}, {"version", AppField::Version}};
      auto it = fields.find(w[1].text);
      if (it == fields.end())
        return "unknown app field \"" + Excerpt(w[1].text) + "\" (id, name, version)";
      if (auto e = BeforeStart("app"); !e.empty()) return e;
      c.appField = it->second;
      c.name = w[2].text;
      return {};
    }
    if (verb == "net") {
      c.kind = CommandKind::Net;
      if (n != 1) return Usage("net online|offline");
      return OnOff(w[1], "online", "offline", c.on);
    }
    if (verb == "start") {
      c.kind = CommandKind::Start;
      if (n != 0) return Usage("start");
      if (startedAt_ != 0)
        return "the game is already started (line " + std::to_string(startedAt_) + ")";
      startedAt_ = c.line;
      return {};
    }
    if (verb == "screen") {
      c.kind = CommandKind::Screen;
      if (n != 2) return Usage("screen W H");
      if (auto e = BeforeStart("screen"); !e.empty()) return e;
      long width = 0, height = 0;
      if (!ParseWhole(w[1].text, width) || !ParseWhole(w[2].text, height) || width < 1 ||
          height < 1 || width > 16384 || height > 16384)
        return "screen: expected a width and a height in pixels (1 to 16384), got " + Join(w, 1, 3);
      c.point = {static_cast<float>(width), static_cast<float>(height)};
      return {};
    }
    if (verb == "pointer") {
      if (n >= 1 && !w[1].quoted && (w[1].text == "down" || w[1].text == "move")) {
        c.kind = w[1].text == "down" ? CommandKind::PointerDown : CommandKind::PointerMove;
        if (n != 3) return Usage("pointer " + w[1].text + " X Y");
        double x = 0, y = 0;
        if (!ParseNumber(w[2].text, x) || !ParseNumber(w[3].text, y))
          return "pointer: expected a screen position X Y in pixels, got " + Join(w, 2, 4);
        c.point = {static_cast<float>(x), static_cast<float>(y)};
        return {};
      }
      if (n >= 1 && !w[1].quoted && w[1].text == "up") {
        c.kind = CommandKind::PointerUp;
        return n == 1 ? std::string() : Usage("pointer up");
      }
      return "unknown pointer action (down X Y, move X Y, up)";
    }
    if (verb == "frames") {
      c.kind = CommandKind::Frames;
      if (n != 1) return Usage("frames N");
      if (!ParseWhole(w[1].text, c.count, 0, kMaxFrames))
        return "frames: expected a whole number of frames" + Range(kMaxFrames) + ", got " +
               Written(w[1]);
      return {};
    }
    if (verb == "seconds" || verb == "dt") {
      c.kind = verb == "dt" ? CommandKind::Dt : CommandKind::Seconds;
      if (n != 1) return Usage(verb + " S");
      if (!ParseNumber(w[1].text, c.number) || c.number < 0 || (verb == "dt" && c.number == 0))
        return verb + ": expected a " + (verb == "dt" ? "positive" : "non-negative") +
               " number of seconds, got " + Written(w[1]);
      if (verb == "dt") dt_ = c.number;
      return verb == "dt" ? std::string() : FrameLimit(verb, c.number, w[1]);
    }
    if (verb == "until") {
      c.kind = CommandKind::Until;
      if (n < 3 || w[n - 1].text != "within" || w[n - 1].quoted)
        return Usage("until PREDICATE within S");
      if (!ParseNumber(w[n].text, c.number) || c.number <= 0)
        return "until: expected a positive number of seconds after within, got " + Written(w[n]);
      if (auto e = FrameLimit("until", c.number, w[n]); !e.empty()) return e;
      return ParsePredicate(std::vector<Word>(w.begin() + 1, w.end() - 2), c.predicate);
    }
    if (verb == "expect") {
      c.kind = CommandKind::Expect;
      if (n < 1) return Usage("expect PREDICATE");
      return ParsePredicate(std::vector<Word>(w.begin() + 1, w.end()), c.predicate);
    }
    if (verb == "mark") {
      c.kind = CommandKind::Mark;
      return n == 0 ? std::string() : Usage("mark");
    }
    if (verb == "key") {
      c.kind = CommandKind::Key;
      if (n != 1) return Usage("key NAME");
      return KeyName(w[1], c.key);
    }
    if (verb == "hold") {
      c.kind = CommandKind::Hold;
      if (n != 2) return Usage("hold NAME on|off");
      if (auto e = KeyName(w[1], c.key); !e.empty()) return e;
      return OnOff(w[2], "on", "off", c.on);
    }
    if (verb == "axis") {
      c.kind = CommandKind::Axis;
      if (n != 2) return Usage("axis NAME VALUE");
      if (!Input::IsKnownAxis(w[1].text)) return "unknown axis \"" + Excerpt(w[1].text) + "\"";
      c.name = w[1].text;
      if (!ParseNumber(w[2].text, c.number)) return "axis: expected a number, got " + Written(w[2]);
      return {};
    }
    if (verb == "click" || verb == "enter" || verb == "leave" || verb == "use") {
      static const std::map<std::string, CommandKind> kinds = {{"click", CommandKind::Click},
                                                               {"enter", CommandKind::Enter},
                                                               {"leave", CommandKind::Leave},
                                                               {"use", CommandKind::Use}};
      c.kind = kinds.at(verb);
      if (n != 1) return Usage(verb + " TARGET");
      return ParseTarget(w[1], c.target);
    }
    if (verb == "slide" || verb == "choose") {
      c.kind = verb == "slide" ? CommandKind::Slide : CommandKind::Choose;
      if (n != 2) return Usage(verb + (verb == "slide" ? " TARGET VALUE" : " TARGET INDEX"));
      if (auto e = ParseTarget(w[1], c.target); !e.empty()) return e;
      if (verb == "slide" ? !ParseNumber(w[2].text, c.number)
                          : !ParseWhole(w[2].text, c.count, 0, kMaxIndex))
        return verb + ": expected " +
               (verb == "slide" ? "a number" : "an option index" + Range(kMaxIndex)) + ", got " +
               Written(w[2]);
      return {};
    }
    if (verb == "toggle") {
      c.kind = CommandKind::Toggle;
      if (n != 2) return Usage("toggle TARGET on|off");
      if (auto e = ParseTarget(w[1], c.target); !e.empty()) return e;
      return OnOff(w[2], "on", "off", c.on);
    }
    if (verb == "kill") {
      c.kind = CommandKind::Kill;
      return n == 0 ? std::string() : Usage("kill");
    }
    if (verb == "weapon") {
      c.kind = CommandKind::Weapon;
      if (n != 1) return Usage("weapon N");
      if (!ParseWhole(w[1].text, c.count, 0, kMaxIndex))
        return "weapon: expected a weapon number" + Range(kMaxIndex) + ", got " + Written(w[1]);
      return {};
    }
    if (verb == "ads") return ParseAds(w, n, c);
    if (verb == "social") return ParseSocial(w, n, c);
    if (verb == "popup") {
      if (n >= 1 && w[1].text == "press" && !w[1].quoted) {
        c.kind = CommandKind::PopupPress;
        if (n != 2) return Usage("popup press \"LABEL\"");
        c.name = w[2].text;
        return {};
      }
      if (n >= 1 && w[1].text == "dismiss" && !w[1].quoted) {
        c.kind = CommandKind::PopupDismiss;
        return n == 1 ? std::string() : Usage("popup dismiss");
      }
      return "unknown popup action (press \"LABEL\", dismiss)";
    }
    if (verb == "restart" || verb == "crash") {
      c.kind = verb == "restart" ? CommandKind::Restart : CommandKind::Crash;
      return n == 0 ? std::string() : Usage(verb);
    }
    if (verb == "call") return ParseCall(w, n, c);
    known = false;
    return {};
  }

  static std::string OnOff(const Word& word, const char* yes, const char* no, bool& out) {
    if (!word.quoted && word.text == yes) {
      out = true;
      return {};
    }
    if (!word.quoted && word.text == no) {
      out = false;
      return {};
    }
    return std::string("expected ") + yes + " or " + no + ", got " + Written(word);
  }

  static std::string KeyName(const Word& word, KeyCode& key) {
    key = Input::KeyFromName(word.text);
    return key == KeyCode::None ? "unknown key \"" + Excerpt(word.text) + "\"" : std::string();
  }

  static std::string Network(const Word& word, AdNetwork& out) {
    auto network = ParseAdNetwork(word.text);
    if (!network)
      return "unknown ad network \"" + Excerpt(word.text) + "\" (admob, lumen, facebook, adcolony)";
    out = *network;
    return {};
  }

  static std::string Format(const Word& word, AdFormat& out) {
    auto format = ParseAdFormat(word.text);
    if (!format)
      return "unknown ad format \"" + Excerpt(word.text) + "\" (interstitial, rewarded, banner)";
    out = *format;
    return {};
  }

  static std::string NetworkAndFormat(const std::vector<Word>& w, size_t at, AdNetwork& network,
                                      AdFormat& format) {
    if (auto e = Network(w[at], network); !e.empty()) return e;
    if (auto e = Format(w[at + 1], format); !e.empty()) return e;
    if (!SdkHub::Supports(network, format))
      return "ad network " + w[at].text + " has no " + w[at + 1].text + " ads";
    return {};
  }

  static std::string ParseAds(const std::vector<Word>& w, size_t n, Command& c) {
    if (n != 3)
      return Usage(
          "ads NETWORK FORMAT fill|nofill|deliver|close|finish|skip|expire|click|destroyed");
    if (auto e = NetworkAndFormat(w, 1, c.network, c.format); !e.empty()) return e;
    const std::string& what = w[3].text;
    if (what == "fill" || what == "nofill") {
      c.kind = CommandKind::AdsScript;
      c.answer = what == "fill" ? AdAnswer::Fill : AdAnswer::NoFill;
      return {};
    }
    std::optional<AdEvent> event = ParseAdEvent(what);
    if (!event)
      return "unknown ad action \"" + Excerpt(what) +
             "\" (fill, nofill, deliver, close, finish, skip, expire, click, destroyed)";
    if (*event == AdEvent::ActivityDestroyed && c.network != AdNetwork::Facebook)
      return "only facebook has the activity-destroyed event, not " + w[1].text;
    if (*event == AdEvent::Expire && c.network != AdNetwork::AdColony)
      return "only adcolony ads expire, not " + w[1].text + " ones";
    c.kind = CommandKind::AdsRaise;
    c.event = *event;
    return {};
  }

  static std::string ParseSocial(const std::vector<Word>& w, size_t n, Command& c) {
    if (n >= 1 && w[1].text == "init") {
      c.kind = CommandKind::SocialInit;
      if (n != 2) return Usage("social init ok|fail");
      if (auto e = OnOff(w[2], "ok", "fail", c.on); !e.empty()) return e;
      c.socialAnswer = c.on ? SocialAnswer::Ok : SocialAnswer::Fail;
      return {};
    }
    if (n >= 1 && (w[1].text == "hide" || w[1].text == "show")) {
      c.kind = w[1].text == "hide" ? CommandKind::SocialHide : CommandKind::SocialShow;
      return n == 1 ? std::string() : Usage("social " + w[1].text);
    }
    return "unknown social action (init ok|fail, hide, show)";
  }

  std::string ParseCall(const std::vector<Word>& w, size_t n, Command& c) {
    c.kind = CommandKind::Call;
    if (n < 1) return Usage("call TARGET.Method [ARGS]");
    if (w[1].quoted) return "call: expected TARGET.Method, got " + Written(w[1]);
    auto dot = w[1].text.rfind('.');
    if (dot == std::string::npos || dot + 1 == w[1].text.size())
      return "call: expected TARGET.Method, got " + Written(w[1]);
    c.name = w[1].text.substr(dot + 1);
    Word target{w[1].text.substr(0, dot), false};
    for (size_t i = 2; i < w.size(); ++i) c.arguments.push_back(ValueOf(w[i]));
    if (auto e = ParseTarget(target, c.target, TargetUse::Call); !e.empty()) return e;
    if (!c.target.member.empty()) return {};  // a referenced component: its table is known later
    const ClassInfo* info = ClassRegistry::Find(c.target.className);
    const MethodInfo* method = info->FindMethod(c.name, c.arguments.size());
    if (!method) method = info->FindMethod(c.name);
    if (!method) return "unknown method \"" + Excerpt(c.name) + "\" of " + info->name;
    if (method->parameterTypes.size() != c.arguments.size())
      return info->name + "." + c.name + " takes " + std::to_string(method->parameterTypes.size()) +
             " argument(s), got " + std::to_string(c.arguments.size());
    for (size_t i = 0; i < c.arguments.size(); ++i)
      if (auto e = CheckArgument(c.arguments[i], method->parameterTypes[i]); !e.empty())
        return info->name + "." + c.name + " argument " + std::to_string(i + 1) + ": " + e;
    if (auto e = CheckArgumentRanges(*method->ranges, c.arguments, nullptr); !e.empty())
      return info->name + "." + c.name + " " + e;
    return {};
  }

  enum class TargetUse { Any, Call };

  static std::string ParseTarget(const Word& word, TargetPath& t, TargetUse use = TargetUse::Any) {
    t.text = Written(word);
    if (word.quoted) {
      if (word.text.empty()) return "empty object name";
      t.objectPath = word.text;
      return {};
    }
    const std::string& text = word.text;
    auto dot = text.find('.');
    t.className = text.substr(0, dot);
    const ClassInfo* info = ClassRegistry::Find(t.className);
    if (!info) return "unknown class \"" + Excerpt(t.className) + "\"";
    if (dot == std::string::npos) {
      if (!info->isComponent && use != TargetUse::Call)
        return t.className + " is not a component; name one of its fields or statics";
      return {};
    }
    std::string rest = text.substr(dot + 1);
    auto propDot = rest.find('.');
    std::string member = rest.substr(0, propDot);
    if (propDot != std::string::npos) t.prop = rest.substr(propDot + 1);
    if (auto open = member.find('['); open != std::string::npos) {
      long index = 0;
      if (member.back() != ']' ||
          !ParseWhole(member.substr(open + 1, member.size() - open - 2), index, 0, kMaxIndex))
        return "bad index in \"" + Excerpt(text) + "\" (expected [N], N" + Range(kMaxIndex) + ")";
      t.index = static_cast<int>(index);
      member = member.substr(0, open);
    }
    t.member = member;
    if (t.prop.find('.') != std::string::npos) return "too many parts in " + Written(word);
    std::string typeName;
    Json sample;
    if (const FieldInfo* field = info->FindField(member)) {
      if (!info->isComponent)
        return t.className + " is not a component; " + member + " is not static";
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
      return "unknown field or static \"" + Excerpt(member) + "\" of " + t.className;
    }
    if (t.index) {
      if (!IsArrayType(typeName))
        return t.className + "." + member + " is not an array (it is " + typeName + ")";
      if (sample.is_array())
        sample = *t.index < static_cast<int>(sample.size()) ? sample[*t.index] : Json();
    }
    if (t.prop.empty()) return {};
    if (typeName == "reference" || (typeName == "array of references" && t.index)) return {};
    if (typeName == "array of references")
      return t.className + "." + member + " is an array; index it before ." + t.prop;
    if (sample.is_object()) {
      if (!sample.contains(t.prop))
        return "unknown field \"" + Excerpt(t.prop) + "\" in " + t.className + "." + member + " (" +
               typeName + ")";
      return {};
    }
    return t.className + "." + member + " is " + typeName + "; it has no property \"" +
           Excerpt(t.prop) + "\"";
  }

  std::string ParsePredicate(const std::vector<Word>& w, Predicate& p) {
    if (w.empty()) return "missing predicate";
    p.text = Join(w, 0, w.size());
    const std::string& name = w[0].text;
    size_t n = w.size() - 1;
    struct Simple {
      PredicateKind kind;
      std::string usage;
    };
    static const std::map<std::string, Simple> targets = {
        {"active", {PredicateKind::Active, "active TARGET"}},
        {"inactive", {PredicateKind::Inactive, "inactive TARGET"}},
        {"exists", {PredicateKind::Exists, "exists TARGET"}},
        {"missing", {PredicateKind::Missing, "missing TARGET"}},
        {"visible", {PredicateKind::Visible, "visible TARGET"}},
        {"hidden", {PredicateKind::Hidden, "hidden TARGET"}}};
    if (auto it = targets.find(name); it != targets.end()) {
      p.kind = it->second.kind;
      if (n != 1) return Usage(it->second.usage);
      return ParseTarget(w[1], p.target);
    }
    if (name == "state" || name == "previous-state") {
      p.kind = name == "state" ? PredicateKind::State : PredicateKind::PreviousState;
      if (n != 1) return Usage(name + " NAME");
      const ClassInfo* manager = ClassRegistry::Find("GameManager");
      if (!manager) return "no GameManager in this build";
      const FieldInfo* field = StateField(*manager, p.kind);
      if (!field) return "GameManager has no " + name + " field";
      auto names = EnumNamesOf(field->typeName);
      if (std::find(names.begin(), names.end(), w[1].text) == names.end())
        return "unknown state \"" + Excerpt(w[1].text) + "\" (" + field->typeName + ")";
      p.name = w[1].text;
      return {};
    }
    if (name == "value") {
      p.kind = PredicateKind::Value;
      if (n != 2 && n != 3) return Usage("value TARGET V [TOL]");
      if (auto e = ParseTarget(w[1], p.target); !e.empty()) return e;
      p.expected = ValueOf(w[2]);
      if (n == 3 && (!ParseNumber(w[3].text, p.tolerance) || p.tolerance < 0))
        return "value: expected a tolerance, got " + Written(w[3]);
      return {};
    }
    if (name == "text") {
      p.kind = PredicateKind::Text;
      if (n != 2) return Usage("text TARGET \"S\"");
      if (auto e = ParseTarget(w[1], p.target); !e.empty()) return e;
      p.name = w[2].text;
      return {};
    }
    if (name == "pref" || name == "saved") {
      p.kind = name == "pref" ? PredicateKind::Pref : PredicateKind::Saved;
      if (n != 2) return Usage(name + " KEY V|absent");
      p.name = w[1].text;
      if (!w[2].quoted && w[2].text == "absent") {
        p.expected = nullptr;
        return {};
      }
      p.expected = ValueOf(w[2]);
      if (!p.expected.is_number() && !w[2].quoted)
        return name + ": expected a number, a quoted string or absent, got " + Written(w[2]);
      return {};
    }
    static const std::map<std::string, PredicateKind> texts = {
        {"log", PredicateKind::Log},
        {"no-log", PredicateKind::NoLog},
        {"url", PredicateKind::Url},
        {"movie", PredicateKind::Movie},
        {"analytics", PredicateKind::Analytics},
        {"social-event", PredicateKind::SocialEvent},
        {"playing", PredicateKind::Playing},
        {"silent", PredicateKind::Silent}};
    if (auto it = texts.find(name); it != texts.end()) {
      p.kind = it->second;
      bool clip = p.kind == PredicateKind::Playing || p.kind == PredicateKind::Silent;
      if (n != 1) return Usage(name + (clip ? " CLIP" : " \"S\""));
      p.name = w[1].text;
      return {};
    }
    static const std::map<std::string, PredicateKind> bare = {{"no-url", PredicateKind::NoUrl},
                                                              {"no-popup", PredicateKind::NoPopup},
                                                              {"no-movie", PredicateKind::NoMovie},
                                                              {"quit", PredicateKind::Quit}};
    if (auto it = bare.find(name); it != bare.end()) {
      p.kind = it->second;
      return n == 0 ? std::string() : Usage(name);
    }
    if (name == "shown" || name == "requests") {
      p.kind = name == "shown" ? PredicateKind::Shown : PredicateKind::Requests;
      if (n != 3) return Usage(name + " NETWORK FORMAT N");
      if (auto e = NetworkAndFormat(w, 1, p.network, p.format); !e.empty()) return e;
      if (!ParseWhole(w[3].text, p.count))
        return name + ": expected a count" + Range(kMaxCount) + ", got " + Written(w[3]);
      return {};
    }
    if (name == "popup") {
      p.kind = PredicateKind::Popup;
      if (n != 1 && n != 2) return Usage("popup \"TITLE\" [\"MESSAGE\"]");
      p.name = w[1].text;
      if (n == 2) p.message = w[2].text;
      return {};
    }
    static const std::map<std::string, PredicateKind> counts = {{"popups", PredicateKind::Popups},
                                                                {"quality", PredicateKind::Quality},
                                                                {"scene", PredicateKind::Scene}};
    if (auto it = counts.find(name); it != counts.end()) {
      p.kind = it->second;
      if (n != 1) return Usage(name + " N");
      if (!ParseWhole(w[1].text, p.count))
        return name + ": expected a whole number" + Range(kMaxCount) + ", got " + Written(w[1]);
      return {};
    }
    if (name == "cursor") {
      p.kind = PredicateKind::Cursor;
      if (n != 1) return Usage("cursor locked|free");
      return OnOff(w[1], "locked", "free", p.on);
    }
    if (name == "timescale" || name == "listener") {
      p.kind = name == "timescale" ? PredicateKind::Timescale : PredicateKind::Listener;
      if (n != 1) return Usage(name + " V");
      double number = 0;
      if (!ParseNumber(w[1].text, number))
        return name + ": expected a number, got " + Written(w[1]);
      p.expected = number;
      return {};
    }
    return "unknown predicate \"" + Excerpt(name) + "\"";
  }

 public:
  static const FieldInfo* StateField(const ClassInfo& manager, PredicateKind kind) {
    const char* names[2][2] = {{"CurrentState", "currentState"},
                               {"PreviousState", "previousState"}};
    int which = kind == PredicateKind::State ? 0 : 1;
    for (const char* candidate : names[which])
      if (const FieldInfo* field = manager.FindField(candidate)) return field;
    return nullptr;
  }
};
}  // namespace

ParseResult ParseScenario(const std::string& file, const std::string& source) {
  return Parser(file).Run(source);
}

const FieldInfo* GameStateField(const ClassInfo& manager, PredicateKind kind) {
  return Parser::StateField(manager, kind);
}
