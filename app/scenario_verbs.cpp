// The verb table: every scenario command, with its words and what it does to the game.
#include <cmath>
#include <map>

#include "app/scenario_language.h"
#include "app/scenario_target.h"
#include "platform/app/application.h"
#include "platform/app/player_hooks.h"
#include "platform/packages/native_popup.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/reflect/class_info.h"
#include "platform/reflect/config.h"
#include "platform/scene/world.h"
#include "platform/ui/button.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/pointer_dispatch.h"
#include "platform/ui/slider.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_visibility.h"

namespace {
// --- Reading the words -----------------------------------------------------------------------

Status NoArguments(ScenarioArgs&, Command&) {
  // For rows with arity {0, 0}, which leave no word to read; a default Status counts as success.
  return {};
}

// The target is read now but looked up when the line runs, because the object may not exist until
// earlier lines have run.
Status OneTarget(ScenarioArgs& args, Command& c) {
  return args.Target(1, c.target);
}

// Reads word 1 into c.number. `seconds` passes positive as false, so 0 is accepted and runs no
// frames; `dt` passes true, because the frame duration is a divisor when `seconds` works out its
// frame count.
Status Seconds(ScenarioArgs& args, Command& c, bool positive) {
  if (!args.Number(1, c.number) || c.number < 0 || (positive && c.number == 0))
    return args.Expected(
        positive ? "a positive number of seconds" : "a non-negative number of seconds",
        args.Written(1));
  return {};
}

// Shared by `pointer down` and `pointer move`. Both words must be numbers, but the point is not
// compared with the screen size here.
Status PointerAt(ScenarioArgs& args, Command& c) {
  double x = 0, y = 0;
  if (!args.Number(1, x) || !args.Number(2, y))
    return args.Expected("a screen position X Y in pixels", args.Written(1, 2));
  c.point = {static_cast<float>(x), static_cast<float>(y)};
  return {};
}

// One verb with two meanings. Words 1 and 2 give the network and format; word 3 either scripts the
// answer to coming loads, leaving c.event empty, or names an SDK event to raise now, setting
// c.event. The action tells the two apart by c.event alone.
Status Ads(ScenarioArgs& args, Command& c) {
  if (Status e = args.NetworkAndFormat(1, c.network, c.format); !e) return e;
  const std::string& what = args[3].text;
  if (what == "fill" || what == "nofill") {
    // Scripted answers may stand before the launch, so start-up's own requests get them.
    c.startsGame = false;
    c.answer = what == "fill" ? AdAnswer::Fill : AdAnswer::NoFill;
    return {};
  }
  // From here on the line raises an event, so it keeps the row's startsGame of true, unlike fill
  // and nofill above.
  std::optional<AdEvent> event = ParseAdEvent(what);
  if (!event)
    return Status::Error(
        "unknown ad action \"" + Excerpt(what) +
        "\" (fill, nofill, deliver, close, finish, skip, expire, click, destroyed)");
  // Events that belong to a single network are refused while parsing, so an impossible pair is
  // reported at its own line instead of partway through a run.
  if (*event == AdEvent::ActivityDestroyed && c.network != AdNetwork::Facebook)
    return Status::Error("only facebook has the activity-destroyed event, not " + args[1].text);
  if (*event == AdEvent::Expire && c.network != AdNetwork::AdColony)
    return Status::Error("only adcolony ads expire, not " + args[1].text + " ones");
  c.event = *event;
  return {};
}

// --- Acting on the game ----------------------------------------------------------------------

template <class Widget>
Widget* WidgetAt(const TargetPath& target, const char* kind) {
  // The target may be the widget itself, a component beside it, or the game object that holds it.
  // The resolved object is tried first, so a reference to one particular widget is not swapped for
  // another of the same kind on that object.
  ResolvedTarget found = ResolveTarget(target);
  if (!found.object)
    throw Failure{kind + std::string(" at ") + target.text, found.failure.Message()};
  if (auto* widget = dynamic_cast<Widget*>(found.object)) return widget;
  GameObject* object = GameObjectOf(found.object);
  if (Widget* widget = object ? object->GetComponent<Widget>() : nullptr) return widget;
  throw Failure{kind + std::string(" at ") + target.text,
                Describe(found.object) + ", which has none"};
}

// Throws when a widget turns an action down, with the expectation worded from the action and
// target, such as "to click MainMenuUIHandler.PlayBtn". A good status passes through.
void Refused(const Status& done, const char* action, const Command& c) {
  if (!done) throw Failure{std::string("to ") + action + " " + c.target.text, done.Message()};
}

// The counterpart of Refused for calls that do not act on a widget: the expectation quotes the
// whole line, since there may be no target to name.
void Accepted(const Status& accepted, const Command& c) {
  if (!accepted) throw Failure{"`" + c.text + "` to be accepted", accepted.Message()};
}

// Serves `start`: the launch comes from the row's startsGame flag, so nothing is left to do when
// the line itself runs.
void Nothing(ScenarioRun&, const Command&) {}

template <bool down>
void Key(ScenarioRun& run, const Command& c) {
  // Key<true> serves `key`, a tap whose release PressKey takes care of. Key<false> serves `hold`,
  // which sets the key to c.on and leaves letting go to a later line. RequireRunning comes first
  // because an earlier line may have made the application quit.
  run.RequireRunning();
  if (down)
    run.PressKey(c.key);
  else
    Input::SetKey(c.key, c.on);
}

// A press and release at the centre of the target's visible rectangle, through the dispatch.
// Nothing is pressed when something else would take the press.
void Click(ScenarioRun& run, const Command& c) {
  run.RequireRunning();
  // The checks build on each other: the widget must exist and be usable, then have a visible
  // point, and only with that point can the raycast say who would take the press. Each failure has
  // its own message, so a disabled button reads differently from a covered one.
  Selectable* widget = WidgetAt<Selectable>(c.target, "a button");
  Refused(widget->Usable(), "click", c);
  auto spot = UiVisibility::PointerSpotOf(*widget->gameObject());
  if (!spot.point) throw Failure{"to click " + c.target.text, spot.reason};
  // The hit must be this very widget, not just something on the same spot. A panel lying over the
  // button's centre fails the line and is named in the message.
  PointerHit hit = PointerDispatch::Raycast(*spot.point);
  if (hit.target != widget)
    throw Failure{"to click " + c.target.text + " at " + Show(Json(spot.point->x)) + "," +
                      Show(Json(spot.point->y)),
                  hit.Describe() + " takes the press there"};
  // Down and Up follow each other with no frame run between them, so the game's update code does
  // not see the pointer held by a click.
  PointerDispatch::Down(*spot.point);
  PointerDispatch::Up();
}

void Until(ScenarioRun& run, const Command& c) {
  const std::string what = c.predicate.text + " within " + Show(c.number) + " s";
  // Evaluated before any frame runs, so a predicate that already holds passes without advancing
  // time.
  Outcome outcome = run.Evaluate(c.predicate);
  double waited = 0;
  while (!outcome.holds) {
    // The limit is tested after an evaluation, so the state left by the last frame still counts.
    // The 1e-9 absorbs rounding in the summed frame times: 60 frames of 1/60 s may add up to
    // slightly less than 1, which would otherwise allow a 61st frame for `within 1`.
    if (waited >= c.number - 1e-9) throw Failure{what, outcome.actual};
    run.RequireRunning();
    // Frame returns false when the application has quit. The predicate is still evaluated once
    // more before that counts as a failure, so `until quit within 5` can pass on the very frame
    // that quits.
    bool running = run.Frame();
    waited += run.dt();
    outcome = run.Evaluate(c.predicate);
    if (!running && !outcome.holds)
      throw Failure{what, outcome.actual + " when the application quit"};
  }
}

Collider* TriggerOn(GameObject* object) {
  // Inactive colliders are included, so a volume that is switched off is still found, and
  // ForceOverlap is left to accept or refuse it. With several triggers under the object, the first
  // one listed is used.
  for (Collider* collider : object->GetComponentsInChildren<Collider>(Inactive::Include))
    if (collider->isTrigger()) return collider;
  return nullptr;
}

template <ForcedOverlap overlap>
void Overlap(ScenarioRun&, const Command& c) {
  ResolvedTarget found = ResolveTarget(c.target);
  // GameObjectOf gives null for null, so a failed lookup and an object that belongs to no game
  // object are caught by the same test.
  GameObject* object = GameObjectOf(found.object);
  if (!object) throw Failure{"a trigger volume at " + c.target.text, found.failure.Message()};
  Collider* trigger = TriggerOn(object);
  if (!trigger)
    throw Failure{"a trigger volume at " + c.target.text, Describe(object) + ", which has none"};
  // `enter` and `leave` act on the first collider found under the object tagged "Player", active
  // or not. No position is changed here: the overlap state is handed straight to the physics code,
  // which may refuse it.
  GameObject* player = GameObject::FindWithTag("Player");
  Collider* body = player ? player->GetComponentInChildren<Collider>(Inactive::Include) : nullptr;
  if (!body)
    throw Failure{
        "a player collider (an object tagged \"Player\")",
        player ? Describe(player) + " without a collider" : "no object tagged \"Player\""};
  Accepted(Physics::ForceOverlap(trigger, body, overlap), c);
}

void Use(ScenarioRun&, const Command& c) {
  ResolvedTarget found = ResolveTarget(c.target);
  GameObject* object = GameObjectOf(found.object);
  if (!object) throw Failure{"an object to use at " + c.target.text, found.failure.Message()};
  // A result of 0 means that nothing took the message. Without this test, `use` on the wrong
  // object would pass silently.
  if (object->SendMessage("PickUpItem") == 0)
    throw Failure{"an object that takes \"PickUpItem\" at " + c.target.text,
                  Describe(object) + ", which does not"};
}

void Call(ScenarioRun&, const Command& c) {
  Object* instance = nullptr;
  const ClassInfo* info = nullptr;
  // An empty member means `call Class.Method`. A component class needs its live instance, found as
  // for any class target; for another class instance stays null and the method is invoked with a
  // null self.
  if (c.target.member.empty()) {
    info = ClassRegistry::Find(c.target.className);
    if (info->isComponent) {
      ResolvedTarget live = FindInstance(*info);
      if (!live.object) throw Failure{"a live " + info->name + " to call", live.failure.Message()};
      instance = live.object;
    }
  } else {
    ResolvedTarget found = ResolveTarget(c.target);
    if (!found.object) throw Failure{"a component at " + c.target.text, found.failure.Message()};
    instance = found.object;
    // A resolved game object is replaced by one of its components whose class has the method with
    // this number of arguments. The loop does not stop at a match, so when several fit the last
    // one is called; when none fits, instance stays the game object and the check below throws.
    if (auto* go = dynamic_cast<GameObject*>(instance)) {
      for (const auto& component : go->components())
        if (component->GetClassInfo().FindMethod(c.name, c.arguments.size()))
          instance = component.get();
    }
    auto* component = dynamic_cast<Component*>(instance);
    if (!component || !component->GetClassInfo().FindMethod(c.name, c.arguments.size()))
      throw Failure{"an operation \"" + c.name + "\" at " + c.target.text,
                    Describe(instance) + ", which has none"};
    info = &component->GetClassInfo();
  }
  const MethodInfo* method = info->FindMethod(c.name, c.arguments.size());
  // invoke takes an untyped pointer, so the instance must first go through the class's own cast;
  // handing over the Object pointer as it is could give the wrong address when a class has several
  // bases.
  void* self = instance ? info->cast(instance) : nullptr;
  Status ran;
  auto invoke = [&] { ran = method->invoke(self, c.arguments); };
  // A component's method runs inside World::Guard, labelled with the component and method name. A
  // call without an instance has no component to pass, so it is invoked directly. Either way the
  // lambda leaves the outcome in ran.
  if (auto* component = dynamic_cast<Component*>(instance))
    World::Guard(component, method->name.c_str(), invoke);
  else
    invoke();
  if (!ran) throw Failure{"`" + c.text + "` to run", ran.Message()};
}

// Lines that set up the launch rather than need a running game have startsGame false.
constexpr VerbEntry kVerbs[] = {
    // Before the game starts.
    {"config",
     "config Class.Field[.Sub] VALUE",
     "override one editor value (as in the config file; enums by name)",
     "config Lightning.onMin 0.5",
     {2, 2},
     false,
     false,
     [](ScenarioArgs& args, Command& c) {
       // The work is split in two: the reader rejects a line after the start and checks path and
       // value through Config::Check, which also gets the state shared by the script's lines,
       // while Override stores the value only when the line runs.
       if (Status e = args.BeforeStart(); !e) return e;
       c.name = args[1].text;
       c.value = args.Value(2);
       args.state().lastConfigLine = args.line();
       return Config::Check(c.name, c.value, &args.state().configured);
     },
     [](ScenarioRun&, const Command& c) {
       if (Status stored = Config::Override(c.name, c.value); !stored)
         throw Failure{"a valid config value", stored.Message()};
     }},
    {"app",
     "app id|name|version VALUE",
     "the application identifier, product name or version",
     "app id com.tavrick.maze",
     {2, 2},
     false,
     false,
     [](ScenarioArgs& args, Command& c) {
       static const std::map<std::string, AppField> fields = {
           {"id", AppField::Id}, {"name", AppField::Name}, {"version", AppField::Version}};
       auto it = fields.find(args[1].text);
       if (it == fields.end())
         return Status::Error("unknown app field \"" + Excerpt(args[1].text) +
                              "\" (id, name, version)");
       if (Status e = args.BeforeStart(); !e) return e;
       c.appField = it->second;
       c.name = args[2].text;
       return Status();
     },
     [](ScenarioRun&, const Command& c) {
       (c.appField == AppField::Id     ? Application::identifier
        : c.appField == AppField::Name ? Application::productName
                                       : Application::version) = c.name;
     }},
    {"net",
     "net online|offline",
     "internet reachability (also allowed later)",
     "net offline",
     {1, 1},
     false,
     false,
     [](ScenarioArgs& args, Command& c) { return args.OnOff(1, "online", "offline", c.on); },
     [](ScenarioRun&, const Command& c) {
       // The row does not start the game, so before the launch this sets what start-up code will
       // see, and later it changes the value for a game already running.
       Application::internetReachability = c.on ? NetworkReachability::ReachableViaLocalAreaNetwork
                                                : NetworkReachability::NotReachable;
     }},
    {"start",
     "start",
     "launch the application (implied before the first line that needs a running game)",
     "start",
     {0, 0},
     true,
     false,
     [](ScenarioArgs& args, Command&) {
       // startedAt is 0 until a line has started the game, so a repeated `start` is refused with
       // the number of that line.
       if (args.state().startedAt == 0) return Status();
       return Status::Error("the game is already started (line " +
                            std::to_string(args.state().startedAt) + ")");
     },
     Nothing},
    {"screen",
     "screen W H",
     "the screen size in pixels of a headless run (default 1280 720)",
     "screen 800 600",
     {2, 2},
     false,
     false,
     [](ScenarioArgs& args, Command& c) {
       if (Status e = args.BeforeStart(); !e) return e;
       long width = 0, height = 0;
       if (!args.Whole(1, width, 1, 16384) || !args.Whole(2, height, 1, 16384))
         return args.Expected("a width and a height in pixels (1 to 16384)", args.Written(1, 2));
       // The sizes travel as floats and are cast back to int when applied. Whole numbers up to
       // 16384 are exact in a float, so nothing is lost on the way.
       c.point = {static_cast<float>(width), static_cast<float>(height)};
       return Status();
     },
     [](ScenarioRun&, const Command& c) {
       Screen::width = static_cast<int>(c.point.x);
       Screen::height = static_cast<int>(c.point.y);
     }},
    // Time.
    {"frames",
     "frames N",
     "run N frames",
     "frames 3",
     {1, 1},
     true,
     false,
     [](ScenarioArgs& args, Command& c) {
       return args.Count(1, "a whole number of frames", kMaxFrames, c.count);
     },
     [](ScenarioRun& run, const Command& c) { run.RunFrames(c.count); }},
    {"seconds",
     "seconds S",
     "run frames until S seconds of unscaled time have passed",
     "seconds 1.5",
     {1, 1},
     true,
     false,
     [](ScenarioArgs& args, Command& c) {
       if (Status e = Seconds(args, c, false); !e) return e;
       return args.FrameLimit(c.number, 1);
     },
     [](ScenarioRun& run, const Command& c) {
       // Rounds up so that a part frame still runs: 0.04 s at a dt of 0.03 is 1.33 and takes 2
       // frames. Taking off 1e-9 keeps a quotient that rounding left slightly above a whole
       // number, such as 90.00000000000001, from costing an extra frame.
       run.RunFrames(static_cast<long>(std::ceil(c.number / run.dt() - 1e-9)));
     }},
    {"dt",
     "dt S",
     "the frame duration from now on (default 1/60 s)",
     "dt 0.02",
     {1, 1},
     true,
     false,
     [](ScenarioArgs& args, Command& c) {
       if (Status e = Seconds(args, c, true); !e) return e;
       // Kept in the parse state as well, because lines below are checked against the frame limit
       // while parsing, long before SetDt runs, and need the dt that will be in force at their
       // place in the script.
       args.state().dt = c.number;
       return Status();
     },
     [](ScenarioRun& run, const Command& c) { run.SetDt(c.number); }},
    {"until",
     "until PREDICATE within S",
     "run frames until PREDICATE holds; fail if S unscaled seconds pass first",
     "until state MainMenu within 30",
     {3, Arity::kAny},
     true,
     false,
     [](ScenarioArgs& args, Command& c) {
       // Words count from 1 after the verb, so n is the time, n - 1 is `within`, and the predicate
       // is what stands before them. In `until state MainMenu within 30`, n is 4 and the predicate
       // is words 1 to 2. A quoted "within" is ordinary text and does not count as the keyword.
       size_t n = args.size();
       if (args[n - 1].quoted || args[n - 1].text != "within") return args.UsageError();
       if (!args.Number(n, c.number) || c.number <= 0)
         return args.Expected("a positive number of seconds after within", args.Written(n));
       if (Status e = args.FrameLimit(c.number, n); !e) return e;
       return args.ReadPredicate(1, n - 2, c.predicate);
     },
     Until},
    {"mark",
     "mark",
     "open a new window for the event predicates",
     "mark",
     {0, 0},
     true,
     false,
     NoArguments,
     [](ScenarioRun& run, const Command&) { run.windows().Mark(); }},
    {"expect",
     "expect PREDICATE",
     "fail unless PREDICATE holds now",
     "expect quit",
     {1, Arity::kAny},
     true,
     true,
     [](ScenarioArgs& args, Command& c) { return args.ReadPredicate(1, args.size(), c.predicate); },
     [](ScenarioRun& run, const Command& c) {
       // Evaluated once, with no frame run first. A condition that still needs time to come true
       // belongs in `until`.
       Outcome outcome = run.Evaluate(c.predicate);
       if (!outcome.holds) throw Failure{c.predicate.text, outcome.actual};
     }},
    // Player input.
    {"key",
     "key NAME",
     "the key goes down in the next frame and up in the one after",
     "key Escape",
     {1, 1},
     true,
     false,
     [](ScenarioArgs& args, Command& c) { return args.Key(1, c.key); },
     Key<true>},
    {"hold",
     "hold NAME on|off",
     "a key or button held or let go",
     "hold W on",
     {2, 2},
     true,
     false,
     [](ScenarioArgs& args, Command& c) {
       if (Status e = args.Key(1, c.key); !e) return e;
       return args.OnOff(2, "on", "off", c.on);
     },
     Key<false>},
    {"axis",
     "axis NAME VALUE",
     "set an axis (Horizontal, Vertical, mouse and stick axes)",
     "axis Horizontal 0.5",
     {2, 2},
     true,
     false,
     [](ScenarioArgs& args, Command& c) {
       // Checked while parsing, so a misspelt axis is reported at its line and does not pass as
       // input that has no effect.
       if (!Input::IsKnownAxis(args[1].text))
         return Status::Error("unknown axis \"" + Excerpt(args[1].text) + "\"");
       c.name = args[1].text;
       if (!args.Number(2, c.number)) return args.Expected("a number", args.Written(2));
       return Status();
     },
     [](ScenarioRun& run, const Command& c) {
       run.RequireRunning();
       Input::SetAxis(c.name, static_cast<float>(c.number));
     }},
    {"click",
     "click TARGET",
     "a pointer press and release at the centre of TARGET, as a mouse click in the window",
     "click MainMenuUIHandler.PlayBtn",
     {1, 1},
     true,
     false,
     OneTarget,
     Click},
    {"pointer down",
     "pointer down X Y",
     "the pointer goes down at screen pixel X Y (top-left 0 0)",
     "pointer down 640 360",
     {2, 2},
     true,
     false,
     PointerAt,
     [](ScenarioRun& run, const Command& c) {
       // Unlike `click`, this names no widget: the press goes to whatever the dispatch finds at
       // the point. Up is left to a separate line, so frames and `pointer move` lines can come
       // between, as a drag needs.
       run.RequireRunning();
       PointerDispatch::Down(c.point);
     }},
    {"pointer move",
     "pointer move X Y",
     "the pointer moves to X Y, dragging what it holds",
     "pointer move 700 360",
     {2, 2},
     true,
     false,
     PointerAt,
     [](ScenarioRun& run, const Command& c) {
       run.RequireRunning();
       PointerDispatch::Move(c.point);
     }},
    {"pointer up",
     "pointer up",
     "the pointer is let go",
     "pointer up",
     {0, 0},
     true,
     false,
     NoArguments,
     [](ScenarioRun& run, const Command&) {
       run.RequireRunning();
       PointerDispatch::Up();
     }},
    {"slide",
     "slide TARGET VALUE",
     "move a slider to VALUE",
     "slide \"Volume Slider\" 0.5",
     {2, 2},
     true,
     false,
     [](ScenarioArgs& args, Command& c) {
       if (Status e = args.Target(1, c.target); !e) return e;
       if (!args.Number(2, c.number)) return args.Expected("a number", args.Written(2));
       return Status();
     },
     [](ScenarioRun&, const Command& c) {
       // The reader takes any number; whether the slider can be moved to it is decided by the live
       // widget, whose refusal fails the line.
       Refused(WidgetAt<Slider>(c.target, "a slider")->Slide(static_cast<float>(c.number)), "slide",
               c);
     }},
    {"toggle",
     "toggle TARGET on|off",
     "turn a switch on or off",
     "toggle \"Sound Toggle\" off",
     {2, 2},
     true,
     false,
     [](ScenarioArgs& args, Command& c) {
       if (Status e = args.Target(1, c.target); !e) return e;
       return args.OnOff(2, "on", "off", c.on);
     },
     [](ScenarioRun&, const Command& c) {
       Refused(WidgetAt<Toggle>(c.target, "a switch")->Switch(c.on), "toggle", c);
     }},
    {"choose",
     "choose TARGET INDEX",
     "pick option INDEX of a drop-down",
     "choose \"Quality Dropdown\" 1",
     {2, 2},
     true,
     false,
     [](ScenarioArgs& args, Command& c) {
       if (Status e = args.Target(1, c.target); !e) return e;
       return args.Count(2, "an option index", kMaxIndex, c.count);
     },
     [](ScenarioRun&, const Command& c) {
       // Parsing limits the index by kMaxIndex, but how many options the drop-down has is known
       // only in the running game, so Choose has the last word.
       Refused(WidgetAt<Dropdown>(c.target, "a drop-down")->Choose(static_cast<int>(c.count)),
               "choose", c);
     }},
    // World and platform events.
    {"enter",
     "enter TARGET",
     "the player's collider enters the trigger volume at TARGET",
     "enter \"Camp Trigger\"",
     {1, 1},
     true,
     false,
     OneTarget,
     Overlap<ForcedOverlap::Inside>},
    {"leave",
     "leave TARGET",
     "the player's collider leaves the trigger volume at TARGET",
     "leave \"Camp Trigger\"",
     {1, 1},
     true,
     false,
     OneTarget,
     Overlap<ForcedOverlap::Released>},
    {"use",
     "use TARGET",
     "the player's use action on TARGET (sends \"PickUpItem\")",
     "use \"Battery\"",
     {1, 1},
     true,
     false,
     OneTarget,
     Use},
    {"kill",
     "kill",
     "the player dies",
     "kill",
     {0, 0},
     true,
     false,
     NoArguments,
     [](ScenarioRun&, const Command&) {
       // The hook can be unset, so it is tested before the call and its absence reported as a
       // failed expectation. `weapon` treats its own hook the same way.
       if (!PlayerHooks::kill) throw Failure{"a player that can die", "no player death hook"};
       PlayerHooks::kill();
     }},
    {"weapon",
     "weapon N",
     "select weapon N",
     "weapon 1",
     {1, 1},
     true,
     false,
     [](ScenarioArgs& args, Command& c) {
       return args.Count(1, "a weapon number", kMaxIndex, c.count);
     },
     [](ScenarioRun&, const Command& c) {
       if (!PlayerHooks::selectWeapon)
         throw Failure{"a player that can select weapons", "no weapon hook"};
       PlayerHooks::selectWeapon(static_cast<int>(c.count));
     }},
    {"ads",
     "ads NETWORK FORMAT fill|nofill|deliver|close|finish|skip|expire|click|destroyed",
     "what NETWORK answers to its next loads of FORMAT (fill, nofill: also before the launch), "
     "or an SDK event raised now",
     "ads admob interstitial nofill",
     {3, 3},
     true,
     false,
     Ads,
     [](ScenarioRun&, const Command& c) {
       // Both calls return a Status, so an event or answer that the hub refuses fails the line
       // with the hub's own message.
       Accepted(c.event ? SdkHub::Raise(c.network, c.format, *c.event)
                        : SdkHub::Script(c.network, c.format, c.answer),
                c);
     }},
    {"social init",
     "social init ok|fail",
     "the social SDK's answer to its start (also before "
     "the launch)",
     "social init fail",
     {1, 1},
     false,
     false,
     [](ScenarioArgs& args, Command& c) {
       // c.on is just a step on the way to the enum; the action reads socialAnswer. The row leaves
       // the game unstarted so that the answer can be in place before the launch.
       if (Status e = args.OnOff(1, "ok", "fail", c.on); !e) return e;
       c.socialAnswer = c.on ? SocialAnswer::Ok : SocialAnswer::Fail;
       return Status();
     },
     [](ScenarioRun&, const Command& c) { SdkHub::ScriptSocialInit(c.socialAnswer); }},
    {"social hide",
     "social hide",
     "the social SDK hides the game",
     "social hide",
     {0, 0},
     true,
     false,
     NoArguments,
     [](ScenarioRun&, const Command& c) { Accepted(SdkHub::SocialHide(), c); }},
    {"social show",
     "social show",
     "the social SDK shows the game again",
     "social show",
     {0, 0},
     true,
     false,
     NoArguments,
     [](ScenarioRun&, const Command& c) { Accepted(SdkHub::SocialShow(), c); }},
    {"popup press",
     "popup press \"LABEL\"",
     "press the button LABEL of the topmost native popup",
     "popup press \"Rate Us\"",
     {1, 1},
     true,
     false,
     [](ScenarioArgs& args, Command& c) {
       // Any label is accepted here, because which popup is on top is known only when the line
       // runs; a label that does not fit is left for NativePopup::Press to refuse.
       c.name = args[1].text;
       return Status();
     },
     [](ScenarioRun&, const Command& c) { Accepted(NativePopup::Press(c.name), c); }},
    {"popup dismiss",
     "popup dismiss",
     "dismiss the topmost native popup",
     "popup dismiss",
     {0, 0},
     true,
     false,
     NoArguments,
     [](ScenarioRun&, const Command& c) { Accepted(NativePopup::Dismiss(), c); }},
    {"restart",
     "restart",
     "quit the app cleanly and launch it again on the same data dir",
     "restart",
     {0, 0},
     true,
     false,
     NoArguments,
     [](ScenarioRun& run, const Command&) { run.Relaunch(QuitKind::Clean); }},
    {"crash",
     "crash",
     "end the app abruptly (no quit handlers, no save) and launch it again",
     "crash",
     {0, 0},
     true,
     false,
     NoArguments,
     [](ScenarioRun& run, const Command&) { run.Relaunch(QuitKind::Crash); }},
    {"call",
     "call TARGET.Method [ARGS]",
     "call a public operation of a game component now (numbers, true/false, quoted strings, "
     "enum names)",
     "call GameConstants.SavePrefsData \"Mission\" 1",
     {1, Arity::kAny},
     true,
     false,
     ParseCall,
     Call},
};
}  // namespace

// The table has static storage, so the span and the VerbEntry pointers held by parsed commands
// stay valid for the whole run.
std::span<const VerbEntry> ScenarioVerbs() {
  return kVerbs;
}
