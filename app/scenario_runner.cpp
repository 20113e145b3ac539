#include "app/scenario_runner.h"

#include <cmath>
#include <exception>

#include "app/scenario_events.h"
#include "app/scenario_target.h"
#include "platform/app/application.h"
#include "platform/app/engine.h"
#include "platform/app/player_hooks.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_system.h"
#include "platform/packages/native_popup.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/prefs/prefs.h"
#include "platform/reflect/config.h"
#include "platform/scene/world.h"
#include "platform/time/time.h"
#include "platform/ui/button.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/pointer_dispatch.h"
#include "platform/ui/slider.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_visibility.h"

namespace {
// A line that did not hold: reported as "expected <what>, got <got>".
struct Failure {
  std::string what;
  std::string got;
};

struct LaunchFailure {
  std::string message;
};

struct Outcome {
  bool holds = false;
  std::string actual;
};

bool Near(double a, double b, double tolerance) {
  return std::fabs(a - b) <= tolerance;
}

// Numbers within the tolerance, vectors element by element (a single number against a vector
// stands for every element), everything else exactly.
bool Matches(const Json& actual, const Json& expected, double tolerance) {
  if (actual.is_number() && expected.is_number())
    return Near(actual.get<double>(), expected.get<double>(), tolerance);
  if (actual.is_array() && (expected.is_array() || expected.is_number())) {
    if (expected.is_array() && expected.size() != actual.size()) return false;
    for (size_t i = 0; i < actual.size(); ++i)
      if (!Matches(actual[i], expected.is_array() ? expected[i] : expected, tolerance))
        return false;
    return true;
  }
  return actual == expected;
}

template <class Widget>
Widget* WidgetAt(const TargetPath& target, const char* kind) {
  ResolvedTarget found = ResolveTarget(target);
  if (!found.object) throw Failure{kind + std::string(" at ") + target.text, found.error};
  if (auto* widget = dynamic_cast<Widget*>(found.object)) return widget;
  GameObject* object = GameObjectOf(found.object);
  if (Widget* widget = object ? object->GetComponent<Widget>() : nullptr) return widget;
  throw Failure{kind + std::string(" at ") + target.text,
                Describe(found.object) + ", which has none"};
}

Collider* TriggerOn(GameObject* object) {
  for (Collider* collider : object->GetComponentsInChildren<Collider>(Inactive::Include))
    if (collider->isTrigger) return collider;
  return nullptr;
}

class Runner {
 public:
  Runner(const Script& script, const LaunchOptions& options, std::ostream& out, std::ostream& err)
      : script_(script), options_(options), out_(out), err_(err) {
    // Headless, the UI is laid out on this screen unless the script's `screen` says otherwise;
    // a window sets its own size every frame.
    Screen::width = 1280;
    Screen::height = 720;
  }

  int Run() {
    for (const Command& command : script_.commands) {
      try {
        Execute(command);
      } catch (const Failure& failure) {
        return Stop(command, "expected " + failure.what + ", got " + failure.got, 1);
      } catch (const LaunchFailure& failure) {
        return Stop(command, "cannot start the game: " + failure.message, 2);
      } catch (const std::exception& fault) {
        return Stop(command, "expected `" + command.text + "` to run, got a fault: " + fault.what(),
                    1);
      }
    }
    Runtime::Quit(QuitKind::Clean);
    out_ << script_.expectations << " passed, 0 failed\n";
    return 0;
  }

 private:
  const Script& script_;
  LaunchOptions options_;
  std::ostream& out_;
  std::ostream& err_;
  bool started_ = false;
  double dt_ = 1.0 / 60.0;
  std::vector<KeyCode> releaseAfterFrame_;
  EventWindows windows_;

  int Stop(const Command& command, const std::string& message, int code) {
    err_ << script_.file << ":" << command.line << ": " << message << "\n";
    Runtime::Quit(QuitKind::Clean);
    return code;
  }

  void Launch() {
    if (Status launched = Runtime::Launch(options_); !launched)
      throw LaunchFailure{launched.Message()};
  }

  void EnsureStarted() {
    if (started_) return;
    started_ = true;
    windows_.Mark();
    Launch();
  }

  void Relaunch(QuitKind kind) {
    windows_.BeforeRelaunch();
    Runtime::Quit(kind);
    releaseAfterFrame_.clear();
    Launch();
    windows_.AfterRelaunch();
  }

  void RequireRunning() {
    if (Application::HasQuit()) throw Failure{"a running application", "it has quit"};
  }

  // One frame; false once the application has quit (no frames run after that).
  bool Frame() {
    if (Application::HasQuit()) return false;
    Engine::Frame(dt_);
    for (KeyCode key : releaseAfterFrame_) Input::SetKey(key, false);
    releaseAfterFrame_.clear();
    if (Application::HasQuit()) {
      // The player's quit saves the store, as the app would on its way out.
      PlayerPrefs::Save();
      return false;
    }
    return true;
  }

  void RunFrames(long frames) {
    RequireRunning();
    for (long i = 0; i < frames && Frame(); ++i) {
    }
  }

  void Execute(const Command& c) {
    switch (c.kind) {
      case CommandKind::Config:
        if (auto error = Config::Override(c.name, c.value); !error.empty())
          throw Failure{"a valid config value", error};
        return;
      case CommandKind::App:
        (c.appField == AppField::Id     ? Application::identifier
         : c.appField == AppField::Name ? Application::productName
                                        : Application::version) = c.name;
        return;
      case CommandKind::Net:
        Application::internetReachability = c.on ? NetworkReachability::ReachableViaLocalAreaNetwork
                                                 : NetworkReachability::NotReachable;
        return;
      case CommandKind::Start:
        EnsureStarted();
        return;
      case CommandKind::AdsScript:
        return Accepted(SdkHub::Script(c.network, c.format, c.answer), c);
      case CommandKind::SocialInit:
        SdkHub::ScriptSocialInit(c.socialAnswer);
        return;
      case CommandKind::Screen:
        Screen::width = static_cast<int>(c.point.x);
        Screen::height = static_cast<int>(c.point.y);
        return;
      default:
        break;
    }
    EnsureStarted();
    switch (c.kind) {
      case CommandKind::Frames:
        RunFrames(c.count);
        return;
      case CommandKind::Seconds:
        RunFrames(static_cast<long>(std::ceil(c.number / dt_ - 1e-9)));
        return;
      case CommandKind::Dt:
        dt_ = c.number;
        return;
      case CommandKind::Until:
        return Until(c);
      case CommandKind::Mark:
        windows_.Mark();
        return;
      case CommandKind::Key:
        RequireRunning();
        Input::SetKey(c.key, true);
        releaseAfterFrame_.push_back(c.key);
        return;
      case CommandKind::Hold:
        RequireRunning();
        Input::SetKey(c.key, c.on);
        return;
      case CommandKind::Axis:
        RequireRunning();
        Input::SetAxis(c.name, static_cast<float>(c.number));
        return;
      case CommandKind::Click:
        return Click(c);
      case CommandKind::PointerDown:
        RequireRunning();
        PointerDispatch::Down(c.point);
        return;
      case CommandKind::PointerMove:
        RequireRunning();
        PointerDispatch::Move(c.point);
        return;
      case CommandKind::PointerUp:
        RequireRunning();
        PointerDispatch::Up();
        return;
      case CommandKind::Slide:
        return Refused(WidgetAt<Slider>(c.target, "a slider")->Slide(static_cast<float>(c.number)),
                       "slide", c);
      case CommandKind::Toggle:
        return Refused(WidgetAt<Toggle>(c.target, "a switch")->Switch(c.on), "toggle", c);
      case CommandKind::Choose:
        return Refused(
            WidgetAt<Dropdown>(c.target, "a drop-down")->Choose(static_cast<int>(c.count)),
            "choose", c);
      case CommandKind::Enter:
      case CommandKind::Leave:
        return Overlap(c);
      case CommandKind::Use:
        return Use(c);
      case CommandKind::Kill:
        if (!PlayerHooks::kill) throw Failure{"a player that can die", "no player death hook"};
        PlayerHooks::kill();
        return;
      case CommandKind::Weapon:
        if (!PlayerHooks::selectWeapon)
          throw Failure{"a player that can select weapons", "no weapon hook"};
        PlayerHooks::selectWeapon(static_cast<int>(c.count));
        return;
      case CommandKind::AdsRaise:
        return Accepted(SdkHub::Raise(c.network, c.format, c.event), c);
      case CommandKind::SocialHide:
        return Accepted(SdkHub::SocialHide(), c);
      case CommandKind::SocialShow:
        return Accepted(SdkHub::SocialShow(), c);
      case CommandKind::PopupPress:
        return Accepted(NativePopup::Press(c.name), c);
      case CommandKind::PopupDismiss:
        return Accepted(NativePopup::Dismiss(), c);
      case CommandKind::Restart:
        return Relaunch(QuitKind::Clean);
      case CommandKind::Crash:
        return Relaunch(QuitKind::Crash);
      case CommandKind::Call:
        return Call(c);
      case CommandKind::Expect: {
        Outcome outcome = Evaluate(c.predicate);
        if (!outcome.holds) throw Failure{c.predicate.text, outcome.actual};
        return;
      }
      default:
        return;
    }
  }

  static void Refused(const Status& done, const char* action, const Command& c) {
    if (!done) throw Failure{std::string("to ") + action + " " + c.target.text, done.Message()};
  }

  // A press and release at the centre of the target's visible rectangle, through the dispatch.
  // Nothing is pressed when something else would take the press.
  void Click(const Command& c) {
    RequireRunning();
    Selectable* widget = WidgetAt<Selectable>(c.target, "a button");
    Refused(widget->Usable(), "click", c);
    auto spot = UiVisibility::PointerSpotOf(*widget->gameObject());
    if (!spot.point) throw Failure{"to click " + c.target.text, spot.reason};
    PointerHit hit = PointerDispatch::Raycast(*spot.point);
    if (hit.target != widget)
      throw Failure{"to click " + c.target.text + " at " + Show(Json(spot.point->x)) + "," +
                        Show(Json(spot.point->y)),
                    hit.Describe() + " takes the press there"};
    PointerDispatch::Down(*spot.point);
    PointerDispatch::Up();
  }

  static void Accepted(const Status& accepted, const Command& c) {
    if (!accepted) throw Failure{"`" + c.text + "` to be accepted", accepted.Message()};
  }

  void Until(const Command& c) {
    const std::string what = c.predicate.text + " within " + Show(c.number) + " s";
    Outcome outcome = Evaluate(c.predicate);
    double waited = 0;
    while (!outcome.holds) {
      if (waited >= c.number - 1e-9) throw Failure{what, outcome.actual};
      RequireRunning();
      bool running = Frame();
      waited += dt_;
      outcome = Evaluate(c.predicate);
      if (!running && !outcome.holds)
        throw Failure{what, outcome.actual + " when the application quit"};
    }
  }

  void Overlap(const Command& c) {
    ResolvedTarget found = ResolveTarget(c.target);
    GameObject* object = GameObjectOf(found.object);
    if (!object) throw Failure{"a trigger volume at " + c.target.text, found.error};
    Collider* trigger = TriggerOn(object);
    if (!trigger)
      throw Failure{"a trigger volume at " + c.target.text, Describe(object) + ", which has none"};
    GameObject* player = GameObject::FindWithTag("Player");
    Collider* body = player ? player->GetComponentInChildren<Collider>(Inactive::Include) : nullptr;
    if (!body)
      throw Failure{
          "a player collider (an object tagged \"Player\")",
          player ? Describe(player) + " without a collider" : "no object tagged \"Player\""};
    Accepted(Physics::ForceOverlap(
                 trigger, body,
                 c.kind == CommandKind::Enter ? ForcedOverlap::Inside : ForcedOverlap::Released),
             c);
  }

  static void Use(const Command& c) {
    ResolvedTarget found = ResolveTarget(c.target);
    GameObject* object = GameObjectOf(found.object);
    if (!object) throw Failure{"an object to use at " + c.target.text, found.error};
    if (object->SendMessage("PickUpItem") == 0)
      throw Failure{"an object that takes \"PickUpItem\" at " + c.target.text,
                    Describe(object) + ", which does not"};
  }

  static void Call(const Command& c) {
    Object* instance = nullptr;
    const ClassInfo* info = nullptr;
    if (c.target.member.empty()) {
      info = ClassRegistry::Find(c.target.className);
      if (info->isComponent) {
        ResolvedTarget live = FindInstance(*info);
        if (!live.object) throw Failure{"a live " + info->name + " to call", live.error};
        instance = live.object;
      }
    } else {
      ResolvedTarget found = ResolveTarget(c.target);
      if (!found.object) throw Failure{"a component at " + c.target.text, found.error};
      instance = found.object;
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
    void* self = instance ? info->cast(instance) : nullptr;
    std::string error;
    auto invoke = [&] { error = method->invoke(self, c.arguments); };
    if (auto* component = dynamic_cast<Component*>(instance))
      World::Guard(component, method->name.c_str(), invoke);
    else
      invoke();
    if (!error.empty()) throw Failure{"`" + c.text + "` to run", error};
  }

  Outcome Evaluate(const Predicate& p) {
    switch (p.kind) {
      case PredicateKind::State:
      case PredicateKind::PreviousState:
        return State(p);
      case PredicateKind::Active:
      case PredicateKind::Inactive: {
        ResolvedTarget found = ResolveTarget(p.target);
        GameObject* object = GameObjectOf(found.object);
        if (!object) return {false, found.error};
        bool active = object->activeInHierarchy();
        return {active == (p.kind == PredicateKind::Active), active ? "active" : "inactive"};
      }
      case PredicateKind::Exists:
      case PredicateKind::Missing: {
        ResolvedTarget found = ResolveTarget(p.target);
        bool exists = found.object || found.value;
        // A bare class exists while any instance lives, even when several make it ambiguous.
        if (!exists && !p.target.IsObjectPath() && p.target.member.empty())
          exists = !LiveInstances(*ClassRegistry::Find(p.target.className)).empty();
        return {exists == (p.kind == PredicateKind::Exists), exists ? "it exists" : found.error};
      }
      case PredicateKind::Value: {
        ResolvedTarget found = ResolveTarget(p.target);
        if (!found.value)
          return {false,
                  found.object ? Describe(found.object) + ", an object, not a value" : found.error};
        return {Matches(*found.value, p.expected, p.tolerance), Show(*found.value)};
      }
      case PredicateKind::Text: {
        ResolvedTarget found = ResolveTarget(p.target);
        if (found.object) found = PropertyOf(found.object, "text");
        if (!found.value) return {false, found.error};
        return {*found.value == p.name, Show(*found.value)};
      }
      case PredicateKind::Pref: {
        Json store = PlayerPrefs::Snapshot();
        if (!store.contains(p.name)) return {p.expected.is_null(), "absent"};
        return {!p.expected.is_null() && Matches(store[p.name], p.expected, 1e-4),
                Show(store[p.name])};
      }
      case PredicateKind::Saved: {
        auto saved = PlayerPrefs::SavedValue(options_.dataDir, p.name);
        if (!saved) return {p.expected.is_null(), "absent"};
        return {!p.expected.is_null() && Matches(*saved, p.expected, 1e-4), Show(*saved)};
      }
      case PredicateKind::Log:
      case PredicateKind::NoLog: {
        for (const auto& line : windows_.LogLines())
          if (line.find(p.name) != std::string::npos)
            return {p.kind == PredicateKind::Log, "the line \"" + line + "\""};
        return {p.kind == PredicateKind::NoLog, "no such line"};
      }
      case PredicateKind::Shown:
      case PredicateKind::Requests: {
        uint64_t n = p.kind == PredicateKind::Shown ? windows_.Shown(p.network, p.format)
                                                    : windows_.Requests(p.network, p.format);
        return {n == static_cast<uint64_t>(p.count), std::to_string(n)};
      }
      case PredicateKind::Url:
      case PredicateKind::NoUrl: {
        auto urls = windows_.Items(EventWindows::Source::Url);
        if (urls.empty()) return {p.kind == PredicateKind::NoUrl, "no URL opened"};
        return {p.kind == PredicateKind::Url && urls.back().find(p.name) != std::string::npos,
                "\"" + urls.back() + "\""};
      }
      case PredicateKind::Popup:
      case PredicateKind::NoPopup: {
        const Popup* top = NativePopup::Top();
        if (!top) return {p.kind == PredicateKind::NoPopup, "no popup"};
        bool same = top->title == p.name && (!p.message || top->message == *p.message);
        return {p.kind == PredicateKind::Popup && same,
                "popup \"" + top->title + "\" \"" + top->message + "\""};
      }
      case PredicateKind::Popups: {
        size_t n = NativePopup::Count();
        return {n == static_cast<size_t>(p.count), std::to_string(n)};
      }
      case PredicateKind::Movie:
      case PredicateKind::NoMovie: {
        auto movies = windows_.Items(EventWindows::Source::Movie);
        bool played = std::find(movies.begin(), movies.end(), p.name) != movies.end();
        std::string list;
        for (const auto& movie : movies) list += (list.empty() ? "\"" : ", \"") + movie + "\"";
        if (p.kind == PredicateKind::NoMovie) return {movies.empty(), list};
        return {played, movies.empty() ? "no movie" : list};
      }
      case PredicateKind::Quit:
        return {Application::HasQuit(), Application::HasQuit() ? "quit" : "still running"};
      case PredicateKind::Analytics:
      case PredicateKind::SocialEvent: {
        auto events =
            windows_.Items(p.kind == PredicateKind::Analytics ? EventWindows::Source::Analytics
                                                              : EventWindows::Source::SocialEvent);
        bool seen = std::find(events.begin(), events.end(), p.name) != events.end();
        std::string list;
        for (const auto& event : events) list += (list.empty() ? "\"" : ", \"") + event + "\"";
        return {seen, events.empty() ? "no events" : list};
      }
      case PredicateKind::Playing:
      case PredicateKind::Silent: {
        bool playing = AudioSystem::IsPlaying(p.name);
        return {playing == (p.kind == PredicateKind::Playing), playing ? "playing" : "silent"};
      }
      case PredicateKind::Timescale:
        return {Near(Time::timeScale, p.expected.get<double>(), 1e-4), Show(Time::timeScale)};
      case PredicateKind::Listener:
        return {Near(AudioListener::volume, p.expected.get<double>(), 1e-4),
                Show(AudioListener::volume)};
      case PredicateKind::Quality: {
        int level = QualitySettings::GetQualityLevel();
        return {level == p.count, std::to_string(level)};
      }
      case PredicateKind::Visible:
      case PredicateKind::Hidden: {
        ResolvedTarget found = ResolveTarget(p.target);
        GameObject* object = GameObjectOf(found.object);
        if (!object) return {false, found.error};
        std::string hidden = UiVisibility::WhyHidden(*object);
        return {hidden.empty() == (p.kind == PredicateKind::Visible),
                hidden.empty() ? "visible" : "hidden: " + hidden};
      }
      case PredicateKind::Cursor: {
        bool locked = Cursor::lockState == CursorLockMode::Locked;
        return {locked == p.on, locked ? "locked" : "free"};
      }
      case PredicateKind::Scene: {
        int scene = SceneManager::GetActiveSceneIndex();
        return {scene == p.count, std::to_string(scene)};
      }
    }
    return {};
  }

  static Outcome State(const Predicate& p) {
    const ClassInfo* manager = ClassRegistry::Find("GameManager");
    ResolvedTarget live = FindInstance(*manager);
    if (!live.object) return {false, live.error};
    const FieldInfo* field = GameStateField(*manager, p.kind);
    Json value = field->get(manager->cast(live.object));
    return {value == p.name, value.is_string() ? value.get<std::string>() : value.dump()};
  }
};
}  // namespace

int RunScenario(const Script& script, const LaunchOptions& options, std::ostream& out,
                std::ostream& err) {
  return Runner(script, options, out, err).Run();
}
