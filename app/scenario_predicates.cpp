// The predicate table: what `expect` and `until` can check, each with its words and its test
// against the running game.
#include <algorithm>
#include <cmath>

#include "app/scenario_language.h"
#include "app/scenario_target.h"
#include "platform/app/application.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_system.h"
#include "platform/packages/native_popup.h"
#include "platform/prefs/prefs.h"
#include "platform/reflect/class_info.h"
#include "platform/scene/world.h"
#include "platform/time/time.h"
#include "platform/ui/ui_visibility.h"

namespace {
// The bound is inclusive: at 1e-4, 0.50004 matches 0.5 and 0.5002 does not. A NaN on either side
// makes the comparison false, so it never matches anything.
bool Near(double a, double b, double tolerance) {
  return std::fabs(a - b) <= tolerance;
}

// Numbers within the tolerance, vectors element by element (a single number against a vector
// stands for every element), everything else exactly.
bool Matches(const Json& actual, const Json& expected, double tolerance) {
  // Has to come before the exact comparison at the end, so that a value with rounding error, such
  // as 0.30000001 against 0.3, can still pass.
  if (actual.is_number() && expected.is_number())
    return Near(actual.get<double>(), expected.get<double>(), tolerance);
  // The recursion carries the same tolerance into nested arrays: [1, 1, 0.99995] matches a plain 1
  // at 1e-4, [1, 1, 0.5] does not. The reverse, a single number in the game against an expected
  // vector, skips this branch and fails the exact comparison.
  if (actual.is_array() && (expected.is_array() || expected.is_number())) {
    // Checked before the loop because the loop indexes `expected` by the positions of `actual`; a
    // shorter expected vector would be read past its end.
    if (expected.is_array() && expected.size() != actual.size()) return false;
    for (size_t i = 0; i < actual.size(); ++i)
      if (!Matches(actual[i], expected.is_array() ? expected[i] : expected, tolerance))
        return false;
    return true;
  }
  // Strings, booleans, null, objects and mismatched types end up here. Numbers inside an object
  // therefore get no tolerance.
  return actual == expected;
}

// --- Reading the words -----------------------------------------------------------------------

Status NoArguments(ScenarioArgs&, Predicate&) {
  // Leaves the predicate's fields at their defaults. The outcome of the tests paired with it in
  // the table does not depend on them.
  return {};
}

// Arguments are numbered from 1. The object is looked up by ResolveTarget in each test, not here,
// so a script can name something that does not exist yet.
Status OneTarget(ScenarioArgs& args, Predicate& p) {
  return args.Target(1, p.target);
}

// The text is taken as written, with no check against known clips, movies or events, so a misspelt
// name is not reported at this point.
Status OneText(ScenarioArgs& args, Predicate& p) {
  p.name = args[1].text;
  return {};
}

// The number goes into the Json field `expected`, which Number() later reads back as a double; a
// test that calls Number() needs this reader or another that stores a number there.
Status OneNumber(ScenarioArgs& args, Predicate& p) {
  double number = 0;
  if (!args.Number(1, number)) return args.Expected("a number", args.Written(1));
  p.expected = number;
  return {};
}

Status OneCount(ScenarioArgs& args, Predicate& p) {
  return args.Count(1, "a whole number", kMaxCount, p.count);
}

// The network and format take words 1 and 2, which leaves the count at word 3. A Status that tests
// false carries an error, so it is handed straight back.
Status AdCount(ScenarioArgs& args, Predicate& p) {
  if (Status e = args.NetworkAndFormat(1, p.network, p.format); !e) return e;
  return args.Count(3, "a count", kMaxCount, p.count);
}

// Shared by `pref` and `saved`. A null `expected` is the marker for "nothing stored", and both
// tests rely on it.
Status StoredValue(ScenarioArgs& args, Predicate& p) {
  p.name = args[1].text;
  // Only the bare word means a missing key; a quoted "absent" is an ordinary string to compare
  // with.
  if (!args[2].quoted && args[2].text == "absent") {
    p.expected = nullptr;
    return {};
  }
  p.expected = args.Value(2);
  // Any other bare word is refused, so a string value has to be quoted: `pref Name "Bob"` is
  // accepted, `pref Name Bob` is not.
  if (!p.expected.is_number() && !args[2].quoted)
    return args.Expected("a number, a quoted string or absent", args.Written(2));
  return {};
}

// The GameManager field a state predicate reads, or null when the class has none.
const FieldInfo* StateField(const ClassInfo& manager, bool previous) {
  // Two spellings are tried for each field, the capitalised one first, so a class that has both is
  // read through the capitalised one.
  const char* names[2][2] = {{"CurrentState", "currentState"}, {"PreviousState", "previousState"}};
  for (const char* candidate : names[previous ? 1 : 0])
    if (const FieldInfo* field = manager.FindField(candidate)) return field;
  return nullptr;
}

// Checks the class, the field and the state name while the words are being read, so a misspelt
// state is an error in the script and not a test that can never pass. State<previous> depends on
// these checks.
template <bool previous>
Status StateName(ScenarioArgs& args, Predicate& p) {
  const ClassInfo* manager = ClassRegistry::Find("GameManager");
  if (!manager) return Status::Error("no GameManager in this build");
  const FieldInfo* field = StateField(*manager, previous);
  if (!field)
    return Status::Error("GameManager has no " +
                         std::string(previous ? "previous-state" : "state") + " field");
  // The legal names come from the enum type of the field itself, so a state added to that enum is
  // accepted here without a change.
  auto names = EnumNamesOf(field->typeName);
  if (std::find(names.begin(), names.end(), args[1].text) == names.end())
    return Status::Error("unknown state \"" + Excerpt(args[1].text) + "\" (" + field->typeName +
                         ")");
  p.name = args[1].text;
  return {};
}

// --- Testing the game ------------------------------------------------------------------------

template <bool previous>
Outcome State(ScenarioRun&, const Predicate& p) {
  // Neither this lookup nor StateField below is tested for null, because StateName has already
  // refused the script if either fails. A table row must therefore pair StateName and State with
  // the same template argument.
  const ClassInfo* manager = ClassRegistry::Find("GameManager");
  ResolvedTarget live = FindInstance(*manager);
  // The class being registered does not mean an instance is alive; until one is, the test fails
  // with the lookup's own message.
  if (!live.object) return {false, live.failure.Message()};
  Json value = StateField(*manager, previous)->get(manager->cast(live.object));
  // Json compares equal to the name only if the getter yields a string. Anything else fails and is
  // dumped as it is for the message.
  return {value == p.name, value.is_string() ? value.get<std::string>() : value.dump()};
}

// A target that cannot be found fails both `active` and `inactive`, so `inactive` cannot stand in
// for `missing`. The state is that of the whole hierarchy: an object under an inactive parent
// counts as inactive.
template <bool active>
Outcome Activity(ScenarioRun&, const Predicate& p) {
  ResolvedTarget found = ResolveTarget(p.target);
  GameObject* object = GameObjectOf(found.object);
  if (!object) return {false, found.failure.Message()};
  bool isActive = object->activeInHierarchy();
  return {isActive == active, isActive ? "active" : "inactive"};
}

// A target may resolve to an object or to a plain value, and either counts as existing; a numeric
// field holding 0 exists.
template <bool exists>
Outcome Existence(ScenarioRun&, const Predicate& p) {
  ResolvedTarget found = ResolveTarget(p.target);
  bool there = found.object || found.value;
  // A bare class exists while any instance lives, even when several make it ambiguous.
  if (!there && !p.target.IsObjectPath() && p.target.member.empty())
    there = !LiveInstances(*ClassRegistry::Find(p.target.className)).empty();
  return {there == exists, there ? "it exists" : found.failure.Message()};
}

// As with Activity, an object that is not found fails both forms. WhyHidden returns the reason as
// text, and an empty reason is what counts as visible.
template <bool visible>
Outcome Visibility(ScenarioRun&, const Predicate& p) {
  ResolvedTarget found = ResolveTarget(p.target);
  GameObject* object = GameObjectOf(found.object);
  if (!object) return {false, found.failure.Message()};
  std::string hidden = UiVisibility::WhyHidden(*object);
  return {hidden.empty() == visible, hidden.empty() ? "visible" : "hidden: " + hidden};
}

// The search is for a substring and stops at the first line that contains it. For `no-log` that
// same line makes the test fail and is quoted as what was found instead.
template <bool found>
Outcome LogLine(ScenarioRun& run, const Predicate& p) {
  for (const auto& line : run.windows().LogLines())
    if (line.find(p.name) != std::string::npos) return {found, "the line \"" + line + "\""};
  return {!found, "no such line"};
}

// Only the latest URL is compared: after opening "a.com/x" and then "b.com/y", `url "a.com"`
// fails. For `no-url` any entry at all is a failure, and the text is not looked at.
template <bool opened>
Outcome LastUrl(ScenarioRun& run, const Predicate& p) {
  auto urls = run.windows().Items(EventWindows::Source::Url);
  if (urls.empty()) return {!opened, "no URL opened"};
  return {opened && urls.back().find(p.name) != std::string::npos, "\"" + urls.back() + "\""};
}

// Title and message must match exactly, and the message is compared only if the script gave one.
// With `open` false, any popup on top fails the test whatever its title.
template <bool open>
Outcome TopPopup(ScenarioRun&, const Predicate& p) {
  const Popup* top = NativePopup::Top();
  if (!top) return {!open, "no popup"};
  bool same = top->title == p.name && (!p.message || top->message == *p.message);
  return {open && same, "popup \"" + top->title + "\" \"" + top->message + "\""};
}

// Turns the items a and b into "a", "b" with the quotes included. No items give an empty string,
// which is why callers put words such as "no movie" in its place.
std::string Listed(const std::vector<std::string>& items) {
  std::string list;
  for (const auto& item : items) list += (list.empty() ? "\"" : ", \"") + item + "\"";
  return list;
}

// `movie` looks for the exact file name anywhere in the list, not only at its end, while
// `no-movie` requires the list to be empty.
template <bool played>
Outcome Movies(ScenarioRun& run, const Predicate& p) {
  auto movies = run.windows().Items(EventWindows::Source::Movie);
  if (!played) return {movies.empty(), Listed(movies)};
  bool seen = std::find(movies.begin(), movies.end(), p.name) != movies.end();
  return {seen, movies.empty() ? "no movie" : Listed(movies)};
}

// Needs the whole event name, unlike the substring search for log lines and URLs: "level" does not
// match "level_start".
template <EventWindows::Source source>
Outcome Event(ScenarioRun& run, const Predicate& p) {
  auto events = run.windows().Items(source);
  bool seen = std::find(events.begin(), events.end(), p.name) != events.end();
  return {seen, events.empty() ? "no events" : Listed(events)};
}

template <bool playing>
Outcome Clip(ScenarioRun&, const Predicate& p) {
  bool isPlaying = AudioSystem::IsPlaying(p.name);
  return {isPlaying == playing, isPlaying ? "playing" : "silent"};
}

// The cast keeps the comparison between two unsigned values; `expected` comes from the reader,
// which passes kMaxCount as its limit.
Outcome Count(size_t actual, long expected) {
  return {actual == static_cast<size_t>(expected), std::to_string(actual)};
}

Outcome Number(double actual, const Json& expected) {
  return {Near(actual, expected.get<double>(), 1e-4), Show(actual)};
}

// Each row holds the word, its usage, its meaning, an example, the least and greatest number of
// arguments, the reader and the test. Reader and test are tied only by the Predicate fields they
// share, so a new pair must agree on which ones it fills and reads.
constexpr PredicateEntry kPredicates[] = {
    {"state",
     "state NAME",
     "GameManager's current GameState is NAME",
     "state MainMenu",
     {1, 1},
     StateName<false>,
     State<false>},
    {"previous-state",
     "previous-state NAME",
     "GameManager's previous GameState is NAME",
     "previous-state Loading",
     {1, 1},
     StateName<true>,
     State<true>},
    {"active",
     "active TARGET",
     "the object is active in the hierarchy",
     "active MainMenuUIHandler.PlayBtn",
     {1, 1},
     OneTarget,
     Activity<true>},
    {"inactive",
     "inactive TARGET",
     "the object is not active in the hierarchy",
     "inactive MainMenuUIHandler.ThankuPopUp",
     {1, 1},
     OneTarget,
     Activity<false>},
    {"exists",
     "exists TARGET",
     "the object exists",
     "exists MainMenuUIHandler",
     {1, 1},
     OneTarget,
     Existence<true>},
    {"missing",
     "missing TARGET",
     "the object does not exist (destroyed or never made)",
     "missing \"Loading Screen\"",
     {1, 1},
     OneTarget,
     Existence<false>},
    {"value",
     "value TARGET V [TOL]",
     "a field, static or property equals V (numbers within TOL, default 1e-4)",
     "value MenuHandler.CellFillImage.fillAmount 1",
     {2, 3},
     [](ScenarioArgs& args, Predicate& p) {
       if (Status e = args.Target(1, p.target); !e) return e;
       p.expected = args.Value(2);
       // size() leaves out the predicate's own word, so 3 means that a tolerance was given. A
       // negative one is refused because no difference could be within it.
       if (args.size() == 3 && (!args.Number(3, p.tolerance) || p.tolerance < 0))
         return args.Expected("a tolerance", args.Written(3));
       // Written out as Status() because the lambda has no declared return type, and one cannot be
       // deduced from empty braces.
       return Status();
     },
     [](ScenarioRun&, const Predicate& p) -> Outcome {
       ResolvedTarget found = ResolveTarget(p.target);
       // A target that resolves to an object has no value to compare, so the message says what was
       // found instead of reporting a failed lookup.
       if (!found.value)
         return {false, found.object ? Describe(found.object) + ", an object, not a value"
                                     : found.failure.Message()};
       return {Matches(*found.value, p.expected, p.tolerance), Show(*found.value)};
     }},
    {"text",
     "text TARGET \"S\"",
     "the label's text is S",
     "text \"Title\" \"Night Camp\"",
     {2, 2},
     [](ScenarioArgs& args, Predicate& p) {
       if (Status e = args.Target(1, p.target); !e) return e;
       p.name = args[2].text;
       return Status();
     },
     [](ScenarioRun&, const Predicate& p) -> Outcome {
       ResolvedTarget found = ResolveTarget(p.target);
       // An object is replaced by its "text" property, while a target that already names a value
       // is compared directly. If the property cannot be read, the failure reported below is that
       // of the property.
       if (found.object) found = PropertyOf(found.object, "text");
       if (!found.value) return {false, found.failure.Message()};
       return {*found.value == p.name, Show(*found.value)};
     }},
    {"pref",
     "pref KEY V|absent",
     "the store holds V at KEY now, flushed or not (numbers within 1e-4) / holds nothing there",
     "pref TotalCoinsEarned 100",
     {2, 2},
     StoredValue,
     [](ScenarioRun&, const Predicate& p) -> Outcome {
       Json store = PlayerPrefs::Snapshot();
       if (!store.contains(p.name)) return {p.expected.is_null(), "absent"};
       // The null test stops a stored null from matching `absent`: a key that is present always
       // fails it, whatever it holds.
       return {!p.expected.is_null() && Matches(store[p.name], p.expected, 1e-4),
               Show(store[p.name])};
     }},
    {"saved",
     "saved KEY V|absent",
     "the store's file on disk holds V at KEY / holds nothing there",
     "saved TotalCoinsEarned absent",
     {2, 2},
     StoredValue,
     [](ScenarioRun& run, const Predicate& p) -> Outcome {
       // Looks in the data directory and not in the running store, so a value set but not yet
       // flushed passes `pref` and fails `saved`.
       auto saved = PlayerPrefs::SavedValue(run.options().dataDir, p.name);
       if (!saved) return {p.expected.is_null(), "absent"};
       return {!p.expected.is_null() && Matches(*saved, p.expected, 1e-4), Show(*saved)};
     }},
    {"log",
     "log \"S\"",
     "some engine-log line since the last mark contains S",
     "log \"main menu\"",
     {1, 1},
     OneText,
     LogLine<true>},
    {"no-log",
     "no-log \"S\"",
     "no engine-log line since the last mark contains S",
     "no-log \"error\"",
     {1, 1},
     OneText,
     LogLine<false>},
    {"shown",
     "shown NETWORK FORMAT N",
     "N ads of FORMAT were shown by NETWORK since the last mark",
     "shown admob interstitial 1",
     {3, 3},
     AdCount,
     [](ScenarioRun& run, const Predicate& p) {
       return Count(run.windows().Shown(p.network, p.format), p.count);
     }},
    {"requests",
     "requests NETWORK FORMAT N",
     "NETWORK had N load requests of FORMAT since the last mark",
     "requests lumen rewarded 0",
     {3, 3},
     AdCount,
     [](ScenarioRun& run, const Predicate& p) {
       return Count(run.windows().Requests(p.network, p.format), p.count);
     }},
    {"url",
     "url \"S\"",
     "the last URL opened since the last mark contains S",
     "url \"play.google.com\"",
     {1, 1},
     OneText,
     LastUrl<true>},
    {"no-url",
     "no-url",
     "no URL was opened since the last mark",
     "no-url",
     {0, 0},
     NoArguments,
     LastUrl<false>},
    {"popup",
     "popup \"TITLE\" [\"MESSAGE\"]",
     "the topmost native popup has TITLE (and MESSAGE)",
     "popup \"Rate Us\" \"Enjoying it?\"",
     {1, 2},
     [](ScenarioArgs& args, Predicate& p) {
       p.name = args[1].text;
       // Left unset when the script gives only a title, which TopPopup takes as "any message".
       if (args.size() == 2) p.message = args[2].text;
       return Status();
     },
     TopPopup<true>},
    {"no-popup",
     "no-popup",
     "no native popup is open",
     "no-popup",
     {0, 0},
     NoArguments,
     TopPopup<false>},
    {"popups",
     "popups N",
     "N native popups are open",
     "popups 0",
     {1, 1},
     OneCount,
     [](ScenarioRun&, const Predicate& p) { return Count(NativePopup::Count(), p.count); }},
    {"movie",
     "movie \"FILE\"",
     "the full-screen movie FILE was played since the last mark",
     "movie \"intro.mp4\"",
     {1, 1},
     OneText,
     Movies<true>},
    {"no-movie",
     "no-movie",
     "no full-screen movie was played since the last mark",
     "no-movie",
     {0, 0},
     NoArguments,
     Movies<false>},
    {"quit",
     "quit",
     "the application has quit (only expectations may follow)",
     "quit",
     {0, 0},
     NoArguments,
     [](ScenarioRun&, const Predicate&) -> Outcome {
       return {Application::HasQuit(), Application::HasQuit() ? "quit" : "still running"};
     }},
    {"analytics",
     "analytics \"EVENT\"",
     "the analytics service received EVENT since the last mark",
     "analytics \"level_start\"",
     {1, 1},
     OneText,
     Event<EventWindows::Source::Analytics>},
    {"social-event",
     "social-event \"EVENT\"",
     "the social SDK logged EVENT since the last mark",
     "social-event \"login\"",
     {1, 1},
     OneText,
     Event<EventWindows::Source::SocialEvent>},
    {"playing",
     "playing CLIP",
     "an audio source plays the clip named CLIP",
     "playing Thunder",
     {1, 1},
     OneText,
     Clip<true>},
    {"silent",
     "silent CLIP",
     "no audio source plays the clip named CLIP",
     "silent Thunder",
     {1, 1},
     OneText,
     Clip<false>},
    {"timescale",
     "timescale V",
     "the game time scale is V (within 1e-4)",
     "timescale 1",
     {1, 1},
     OneNumber,
     [](ScenarioRun&, const Predicate& p) { return Number(Time::timeScale, p.expected); }},
    {"listener",
     "listener V",
     "the master listener volume is V (within 1e-4)",
     "listener 0.5",
     {1, 1},
     OneNumber,
     [](ScenarioRun&, const Predicate& p) { return Number(AudioListener::volume, p.expected); }},
    {"quality",
     "quality N",
     "the engine's quality level index is N",
     "quality 2",
     {1, 1},
     OneCount,
     [](ScenarioRun&, const Predicate& p) {
       int level = QualitySettings::GetQualityLevel();
       return Outcome{level == p.count, std::to_string(level)};
     }},
    {"scene",
     "scene N",
     "the active scene's build index is N",
     "scene 0",
     {1, 1},
     OneCount,
     [](ScenarioRun&, const Predicate& p) {
       int scene = SceneManager::GetActiveSceneIndex();
       return Outcome{scene == p.count, std::to_string(scene)};
     }},
    {"visible",
     "visible TARGET",
     "a player can see the object: active, not faded out, on screen and not covered",
     "visible MainMenuUIHandler.PlayBtn",
     {1, 1},
     OneTarget,
     Visibility<true>},
    {"hidden",
     "hidden TARGET",
     "a player cannot see the object",
     "hidden MainMenuUIHandler.OKBtn",
     {1, 1},
     OneTarget,
     Visibility<false>},
    {"cursor",
     "cursor locked|free",
     "the mouse cursor is captured for looking around / free for pointing",
     "cursor free",
     {1, 1},
     [](ScenarioArgs& args, Predicate& p) { return args.OnOff(1, "locked", "free", p.on); },
     [](ScenarioRun&, const Predicate& p) -> Outcome {
       // `on` stands for locked here, and every lock mode other than Locked counts as free.
       bool locked = Cursor::lockState == CursorLockMode::Locked;
       return {locked == p.on, locked ? "locked" : "free"};
     }},
};
}  // namespace

// The span points at a table with static storage, so callers may keep it and the entries for the
// whole run.
std::span<const PredicateEntry> ScenarioPredicates() {
  return kPredicates;
}
