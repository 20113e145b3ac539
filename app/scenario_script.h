// A parsed scenario: every line checked and turned into a command before anything runs.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/input/input.h"
#include "platform/reflect/class_info.h"
#include "platform/reflect/codec.h"
#include "platform/sdk/sdk_hub.h"
#include "platform/status/status.h"

// What a TARGET names. Either an object by name or path (written quoted), or a chain from a
// registered class: Class, Class.Member, Class.Member[i], Class.Member.prop.
struct TargetPath {
  std::string text;        // as written, for messages
  std::string objectPath;  // set for a quoted target
  std::string className;
  std::string member;  // a field or a static of the class
  bool memberIsStatic = false;
  std::optional<int> index;
  std::string prop;

  bool IsObjectPath() const { return !objectPath.empty(); }
};

struct PredicateEntry;
struct VerbEntry;

// Every member moves without throwing; clang-tidy cannot see that through nlohmann::json.
// NOLINTNEXTLINE(bugprone-exception-escape)
struct Predicate {
  const PredicateEntry* check = nullptr;  // what the predicate is, in the predicate table
  std::string text;                       // as written, for messages
  TargetPath target;
  Json expected;  // value, pref, saved, timescale, listener; null for "absent"
  double tolerance = 1e-4;
  std::string name;                    // state name, key, searched text, popup title, clip, event
  std::optional<std::string> message;  // popup message
  AdNetwork network = AdNetwork::Admob;
  AdFormat format = AdFormat::Interstitial;
  long count = 0;   // shown, requests, popups, quality, scene
  bool on = false;  // cursor locked
};

enum class AppField { Id, Name, Version };

// Every member moves without throwing; clang-tidy cannot see that through nlohmann::json.
// NOLINTNEXTLINE(bugprone-exception-escape)
struct Command {
  const VerbEntry* verb = nullptr;  // what the line does, in the verb table
  bool startsGame = true;           // the game is started before it runs
  int line = 0;
  std::string text;  // the line as written, for messages
  TargetPath target;
  Predicate predicate;  // expect, until
  double number = 0;    // seconds, dt, within, slide value, axis value
  Vector2 point;        // screen: width and height; pointer: the position
  long count = 0;       // frames, choose index, weapon
  bool on = false;      // hold, toggle, net online
  KeyCode key = KeyCode::None;
  std::string name;  // axis, config key, app value, popup label, call method
  AppField appField = AppField::Id;
  Json value;                   // config value
  std::vector<Json> arguments;  // call
  AdNetwork network = AdNetwork::Admob;
  AdFormat format = AdFormat::Interstitial;
  AdAnswer answer = AdAnswer::Random;
  std::optional<AdEvent> event;  // raised by an ads line; empty when the line scripts answers
  SocialAnswer socialAnswer = SocialAnswer::Ok;
};

struct Script {
  std::string file;
  std::vector<Command> commands;
  int expectations = 0;
  int checks = 0;  // expect and until lines: what can make the run fail
};

// `file` only names the script in messages; a failure is placed at "FILE:LINE".
Result<Script> ParseScenario(const std::string& file, const std::string& source);
