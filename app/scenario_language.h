// The scenario language as tables: every command (verb) and every predicate is one descriptor
// that names it, shows its usage, bounds its argument count, reads its arguments and runs or
// evaluates it. The parser, the runner and --help-scenario all read these tables, so a new
// command or predicate is one entry in scenario_verbs.cpp or scenario_predicates.cpp.
#pragma once

#include <cstddef>
#include <limits>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/scenario_events.h"
#include "app/scenario_script.h"
#include "platform/app/runtime.h"
#include "platform/status/status.h"

// One word of a scenario line; a quoted word may hold blanks and is never a keyword.
struct Word {
  std::string text;
  bool quoted = false;
};

// How many words may follow a descriptor's name.
struct Arity {
  static constexpr size_t kAny = std::numeric_limits<size_t>::max();
  size_t min = 0;
  size_t max = 0;
};

// Limits of counts and indexes: far beyond any real scenario, and small enough that a run
// asked for them ends (10^9 frames at 60 per second is over six months of game time).
inline constexpr long kMaxFrames = 1'000'000'000;
inline constexpr long kMaxCount = 1'000'000'000;
inline constexpr long kMaxIndex = 1'000'000;

// What the parser keeps from line to line while it reads one file.
struct ScenarioParseState {
  int startedAt = 0;                 // the line that starts the game, once one has
  double dt = 1.0 / 60.0;            // the frame duration the runner will use at this line
  Json configured = Json::object();  // what the config lines set so far
  int lastConfigLine = 0;
};

// The arguments of one line as a descriptor's parse sees them: `[1]` is the first word after
// the descriptor's name. Every check returns success when it passed, else what was wrong.
class ScenarioArgs {
 public:
  ScenarioArgs(ScenarioParseState& state, std::span<const Word> arguments, std::string_view name,
               std::string_view usage, int line)
      : state_(state), arguments_(arguments), name_(name), usage_(usage), line_(line) {}

  size_t size() const { return arguments_.size(); }
  const Word& operator[](size_t i) const { return arguments_[i - 1]; }
  int line() const { return line_; }
  ScenarioParseState& state() { return state_; }

  // Words `from` to `to` (inclusive) as messages show them.
  std::string Written(size_t from, size_t to) const;
  std::string Written(size_t i) const { return Written(i, i); }
  // "wrong number of arguments: usage is `USAGE`".
  Status UsageError() const;
  // "NAME: expected WHAT, got GOT", named after the line's first word.
  Status Expected(std::string_view what, const std::string& got) const;

  // A value as the scenario writes it: quoted string, true/false, number, x,y,z, or a bare name.
  Json Value(size_t i) const;
  bool Number(size_t i, double& out) const;
  bool Whole(size_t i, long& out, long min, long max) const;
  // A whole number from 0 to `max`, else "NAME: expected WHAT from 0 to MAX, got WORD".
  Status Count(size_t i, std::string_view what, long max, long& out) const;
  Status OnOff(size_t i, const char* yes, const char* no, bool& out) const;
  Status Key(size_t i, KeyCode& out) const;
  Status Target(size_t i, TargetPath& out) const;
  // Words `i` and `i + 1`: an ad network and a format it serves.
  Status NetworkAndFormat(size_t i, AdNetwork& network, AdFormat& format) const;
  // Words `from` to `to` (inclusive) as a predicate, looked up in the predicate table.
  Status ReadPredicate(size_t from, size_t to, Predicate& out);
  // Refuses a line that must come before the game starts once a line has started it.
  Status BeforeStart() const;
  // Running `seconds` of frames must stay within the frame limit at the frame duration then set.
  Status FrameLimit(double seconds, size_t i) const;

 private:
  ScenarioParseState& state_;
  std::span<const Word> arguments_;
  std::string_view name_;
  std::string_view usage_;
  int line_;
};

// A line that did not hold: reported as "expected <what>, got <got>".
struct Failure {
  std::string what;
  std::string got;
};

// The game could not be launched (exit 2).
struct LaunchFailure {
  std::string message;
};

struct Outcome {
  bool holds = false;
  std::string actual;
};

// The running scenario as a descriptor's run or evaluation sees it: the game, the frame
// clock and the event windows. A failed line throws Failure.
class ScenarioRun {
 public:
  explicit ScenarioRun(const LaunchOptions& options);

  const LaunchOptions& options() const { return options_; }
  EventWindows& windows() { return windows_; }
  double dt() const { return dt_; }
  void SetDt(double dt) { dt_ = dt; }

  void EnsureStarted();
  // Quits the app (cleanly or as a crash) and launches it again on the same data dir.
  void Relaunch(QuitKind kind);
  void RequireRunning() const;
  // One frame; false once the application has quit (no frames run after that).
  bool Frame();
  void RunFrames(long frames);
  // The key goes down in the next frame and up in the one after.
  void PressKey(KeyCode key);
  Outcome Evaluate(const Predicate& predicate);

 private:
  void Launch();

  LaunchOptions options_;
  bool started_ = false;
  double dt_ = 1.0 / 60.0;
  std::vector<KeyCode> releaseAfterFrame_;
  EventWindows windows_;
};

struct PredicateEntry {
  std::string_view name;
  std::string_view usage;    // shown by --help-scenario and by a wrong argument count
  std::string_view summary;  // when it holds
  std::string_view example;  // words that parse to this predicate in a game build
  Arity arity;
  Status (*parse)(ScenarioArgs& args, Predicate& out);
  Outcome (*evaluate)(ScenarioRun& run, const Predicate& predicate);
};

struct VerbEntry {
  // One word, or a verb and its action word ("pointer down"): a line starts with these words.
  std::string_view name;
  std::string_view usage;
  std::string_view summary;
  std::string_view example;  // a line that parses to this command in a game build
  Arity arity;
  // The game is started before the line runs, and the line ends the setup before the launch;
  // the parse may decide otherwise for one line by setting Command::startsGame.
  bool startsGame = true;
  bool expectation = false;  // counted in "N passed"
  Status (*parse)(ScenarioArgs& args, Command& out) = nullptr;
  void (*run)(ScenarioRun& run, const Command& command) = nullptr;
};

// Reads `call TARGET.Method [ARGS]` against the class tables.
Status ParseCall(ScenarioArgs& args, Command& out);
// The names an enumeration's type name lists: "GameState (A|B|C)".
std::vector<std::string> EnumNamesOf(const std::string& typeName);

std::span<const VerbEntry> ScenarioVerbs();
std::span<const PredicateEntry> ScenarioPredicates();

// Every command and predicate with its usage and meaning, for --help-scenario.
void WriteScenarioHelp(std::ostream& out);
