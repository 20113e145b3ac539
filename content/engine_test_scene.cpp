// The engine test scene (build index 90, with a second scene at 95): small components with
// fields, statics, an instance slot, operations, routines, widgets, a prefs writer, a trigger
// volume and a fake player, so the scenario runner's every command has something to act on.
#include <stdexcept>
#include <string>
#include <vector>

#include "content/ui_builder.h"
#include "platform/app/application.h"
#include "platform/app/at_startup.h"
#include "platform/app/player_hooks.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/packages/movie_player.h"
#include "platform/packages/native_popup.h"
#include "platform/physics/collider.h"
#include "platform/prefs/prefs.h"
#include "platform/reflect/class_info.h"
#include "platform/scene/world.h"
#include "platform/sdk/admob.h"
#include "platform/sdk/analytics.h"
#include "platform/sdk/social.h"
#include "platform/time/time.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_binding.h"

namespace {
enum class ProbeMode { Idle, Busy, Done };
}  // namespace
// Pairs each mode with its text; a mode added to the enum needs a row here too.
DECLARE_ENUM_NAMES(ProbeMode, {{ProbeMode::Idle, "Idle"},
                               {ProbeMode::Busy, "Busy"},
                               {ProbeMode::Done, "Done"}});

namespace {
// A record held by value inside Probe, so that a field with fields of its own can be reached as
// well as plain ones.
struct ProbeTuning {
  RECORD(ProbeTuning);
  float gain = 1.5f;
  int level = 2;
  static void Describe(auto& c) {
    c.Field("gain", &ProbeTuning::gain).Field("level", &ProbeTuning::level);
  }
};

// The scene's manager: reached through its instance slot, it holds one field of each kind and
// the operations the scenarios call.
class Probe : public Component {
  COMPONENT(Probe)
 public:
  // Filled by Awake, so it is empty until a probe wakes, and a second probe waking later would
  // take it over.
  static inline Ref<Probe> probe;
  // Counts the AddCount calls of all probes, not the amounts. Being static, it keeps its value
  // when the scene is built again, while `count` starts over with a new probe.
  static inline int Counter = 0;
  static inline std::string Greeting = "hello";

  int count = 0;
  float speed = 2.5f;
  bool flag = false;
  std::string label = "idle";
  ProbeMode mode = ProbeMode::Idle;
  std::vector<int> steps = {1, 2, 3};
  ProbeTuning tuning;
  int jumps = 0;
  bool holding = false;
  float horizontal = 0;
  // Raised when the matching wait ends and not lowered again here, so a second wait on the same
  // probe starts with its flag already true.
  bool scaledWaitDone = false;
  bool realWaitDone = false;
  Ref<GameObject> panel;
  Ref<Button> okButton;
  Ref<Text> title;
  Ref<AudioSource> music;
  // Both markers, the inactive one included, so ShowMarkers can reach it without searching the
  // scene.
  std::vector<Ref<GameObject>> markers;

  void Awake() override { probe = this; }
  void Update() override {
    // Counts presses, not frames: holding Space for a while adds one, whereas `holding` on the
    // next line stays true for as long as W is down.
    if (Input::GetKeyDown(KeyCode::Space)) ++jumps;
    holding = Input::GetKey(KeyCode::W);
    horizontal = Input::GetAxis("Horizontal");
  }

  // The amount may be negative: from zero, AddCount(5) and then AddCount(-2) leave `count` at 3
  // and Counter at 2.
  void AddCount(int amount) {
    count += amount;
    ++Counter;
  }
  // Keeps the field and the title on screen the same, so a scenario can check either one; `title`
  // must be set first, which the scene builder does.
  void SetLabel(std::string text) {
    label = text;
    title->text = text;
  }
  void SetMode(ProbeMode value) { mode = value; }
  // Takes its argument straight from the Panel Toggle's binding, and can also be called by name.
  void ShowPanel(bool show) { panel->SetActive(show); }
  // Only switches markers on. The second one starts inactive, so after this call both Beacons are
  // active and a search by class has two equal candidates.
  void ShowMarkers() {
    for (auto& marker : markers) marker->SetActive(true);
  }
  void DestroyPanel() { Destroy(panel.get()); }
  // Returns at once; the routine raises `scaledWaitDone` later. Calling it beside WaitReal under a
  // changed time scale shows the two clocks apart.
  void WaitScaled(float seconds) { StartCoroutine(WaitScaledRoutine(seconds)); }
  void WaitReal(float seconds) { StartCoroutine(WaitRealRoutine(seconds)); }
  void Say(std::string line) { Debug::Log(line); }
  void SetTimeScale(float scale) { Time::timeScale = scale; }
  void SetQuality(int level) { QualitySettings::SetQualityLevel(level); }
  void SetVolume(float volume) { AudioListener::volume = volume; }
  void OpenLink(std::string url) { Application::OpenURL(url); }
  // Each way out of the popup leaves its own word in `label`: "yes", "no" or "dismissed". The
  // callbacks write the field directly instead of going through SetLabel, so the title on screen
  // keeps its old text.
  void Ask(std::string heading, std::string message) {
    NativePopup::Show(heading, message,
                      {{"Yes", [this] { label = "yes"; }}, {"No", [this] { label = "no"; }}},
                      [this] { label = "dismissed"; });
  }
  void PlayMusic() { music->Play(); }
  void PlayMovie(std::string file) { Handheld::PlayFullScreenMovie(file); }
  void Track(std::string event) { Analytics::CustomEvent(event); }
  void QuitApp() { Application::Quit(); }
  // Leaves the scene running until the delay is over, so that a scenario can still act before the
  // quit.
  void QuitAfter(float seconds) {
    Invoke([] { Application::Quit(); }, seconds);
  }
  // Takes a build index, not a position in a list: 90 reloads this scene and 95 opens the nearly
  // empty second one.
  void LoadScene(int buildIndex) { SceneManager::LoadScene(buildIndex); }
  // Throws out of the method to whoever called it, which gives scenarios a call that is certain to
  // fail.
  void Fail() { throw std::runtime_error("the probe was asked to fail"); }

  // The quoted names are the ones callers use: the widget bindings below look up "AddCount",
  // "SetVolume", "ShowPanel" and "SetQuality" by text. Renaming a method in C++ alone is caught by
  // the compiler, but changing its string here breaks those bindings with no compile error.
  static void Describe(auto& c) {
    c.Field("count", &Probe::count)
        .Field("speed", &Probe::speed)
        .Field("flag", &Probe::flag)
        .Field("label", &Probe::label)
        .Field("mode", &Probe::mode)
        .Field("steps", &Probe::steps)
        .Field("tuning", &Probe::tuning)
        .Field("jumps", &Probe::jumps)
        .Field("holding", &Probe::holding)
        .Field("horizontal", &Probe::horizontal)
        .Field("scaledWaitDone", &Probe::scaledWaitDone)
        .Field("realWaitDone", &Probe::realWaitDone)
        .Field("panel", &Probe::panel)
        .Field("okButton", &Probe::okButton)
        .Field("title", &Probe::title)
        .Field("music", &Probe::music)
        .Field("markers", &Probe::markers)
        .InstanceSlot("probe", &Probe::probe)
        .Static("Counter", &Probe::Counter)
        .Static("Greeting", &Probe::Greeting)
        .Method("AddCount", &Probe::AddCount)
        .Method("SetLabel", &Probe::SetLabel)
        .Method("SetMode", &Probe::SetMode)
        .Method("ShowPanel", &Probe::ShowPanel)
        .Method("ShowMarkers", &Probe::ShowMarkers)
        .Method("DestroyPanel", &Probe::DestroyPanel)
        .Method("WaitScaled", &Probe::WaitScaled)
        .Method("WaitReal", &Probe::WaitReal)
        .Method("Say", &Probe::Say)
        .Method("SetTimeScale", &Probe::SetTimeScale)
        .Method("SetQuality", &Probe::SetQuality)
        .Method("SetVolume", &Probe::SetVolume)
        .Method("OpenLink", &Probe::OpenLink)
        .Method("Ask", &Probe::Ask)
        .Method("PlayMusic", &Probe::PlayMusic)
        .Method("PlayMovie", &Probe::PlayMovie)
        .Method("Track", &Probe::Track)
        .Method("QuitApp", &Probe::QuitApp)
        .Method("QuitAfter", &Probe::QuitAfter)
        .Method("LoadScene", &Probe::LoadScene)
        .Method("Fail", &Probe::Fail);
  }

 private:
  Routine WaitScaledRoutine(float seconds) {
    // The flag is set only once the routine resumes, so a routine stopped during the wait leaves
    // it false.
    co_await Seconds{seconds};
    scaledWaitDone = true;
  }
  Routine WaitRealRoutine(float seconds) {
    co_await RealSeconds{seconds};
    realWaitDone = true;
  }
};

// Two of these live in the scene, one of them inactive, so a bare class target has to choose.
class Beacon : public Component {
  COMPONENT(Beacon)
 public:
  // Tells the two apart: 1 is on the active marker, 2 on the inactive one.
  int id = 0;
  static void Describe(auto& c) { c.Field("id", &Beacon::id); }
};

// Counts its launches in the store and writes a chosen key on request.
class PrefsWriter : public Component {
  COMPONENT(PrefsWriter)
 public:
  // The key that Write stores under. It is a described field, so a scenario can point it at
  // another key before calling Write.
  std::string key = "Score";
  int launches = 0;

  // Reads the stored count, adds one and writes it back, so a stored 4 becomes 5 in both the field
  // and the store. It does not call Save; SaveNow is the separate step for that.
  void Start() override {
    launches = PlayerPrefs::GetInt("Launches") + 1;
    PlayerPrefs::SetInt("Launches", launches);
  }
  void Write(int value) { PlayerPrefs::SetInt(key, value); }
  void SaveNow() { PlayerPrefs::Save(); }

  static void Describe(auto& c) {
    c.Field("key", &PrefsWriter::key)
        .Field("launches", &PrefsWriter::launches)
        .Method("Write", &PrefsWriter::Write)
        .Method("SaveNow", &PrefsWriter::SaveNow);
  }
};

// Keeps totals as well as the present state: two entries and one exit give `entered` 2, `exited` 1
// and `inside` true.
class TriggerZone : public Component {
  COMPONENT(TriggerZone)
 public:
  int entered = 0;
  int exited = 0;
  bool inside = false;

  void OnTriggerEnter(Collider& other) override {
    // Other colliders are ignored here and in OnTriggerExit alike, so the counts and `inside`
    // describe the player alone.
    if (!other.CompareTag("Player")) return;
    ++entered;
    inside = true;
  }
  void OnTriggerExit(Collider& other) override {
    if (!other.CompareTag("Player")) return;
    ++exited;
    inside = false;
  }

  static void Describe(auto& c) {
    c.Field("entered", &TriggerZone::entered)
        .Field("exited", &TriggerZone::exited)
        .Field("inside", &TriggerZone::inside);
  }
};

class Pickup : public Component {
  COMPONENT(Pickup)
 public:
  // Static because PickUpItem destroys the object that holds the component; the total has to
  // outlast it.
  static inline int collected = 0;

  void PickUpItem() {
    ++collected;
    Destroy(gameObject());
  }

  static void Describe(auto& c) {
    c.Static("collected", &Pickup::collected).Method("PickUpItem", &Pickup::PickUpItem);
  }
};

// Stands in for the first-person player: it answers the death and weapon hooks.
class FakePlayer : public Component {
  COMPONENT(FakePlayer)
 public:
  bool dead = false;
  int weapon = 0;

  // The hooks are single shared slots, so the player that woke last is the one that answers.
  void Awake() override {
    PlayerHooks::kill = [this] { dead = true; };
    PlayerHooks::selectWeapon = [this](int index) { weapon = index; };
  }
  // Both hooks capture this component, so they are emptied before it goes; otherwise a later kill
  // or weapon command would write into a destroyed object.
  void OnDestroy() override {
    PlayerHooks::kill = nullptr;
    PlayerHooks::selectWeapon = nullptr;
  }

  static void Describe(auto& c) {
    c.Field("dead", &FakePlayer::dead).Field("weapon", &FakePlayer::weapon);
  }
};

// Drives one AdMob interstitial and the social SDK the way the ad manager would, so the ads
// commands and counters have something to answer.
class AdProbe : public Component {
  COMPONENT(AdProbe)
 public:
  bool ready = false;

  // Polled every frame, and false until LoadInterstitial has made an ad, hence the null check
  // before IsLoaded.
  void Update() override { ready = interstitial_ && interstitial_->IsLoaded(); }
  void LoadInterstitial() {
    // Each call replaces the held ad with a new one, so `ready` then follows the new ad's loading.
    interstitial_ = std::make_shared<admob::InterstitialAd>("probe-interstitial");
    interstitial_->LoadAd(admob::AdRequest::Builder().Build());
  }
  // Needs an earlier LoadInterstitial call, since that is what creates the ad; wait for `ready`
  // before showing it.
  void ShowInterstitial() { interstitial_->Show(); }
  void LogSocialEvent(std::string name) { social::FB::LogAppEvent(name); }

  static void Describe(auto& c) {
    c.Field("ready", &AdProbe::ready)
        .Method("LoadInterstitial", &AdProbe::LoadInterstitial)
        .Method("ShowInterstitial", &AdProbe::ShowInterstitial)
        .Method("LogSocialEvent", &AdProbe::LogSocialEvent);
  }

 private:
  std::shared_ptr<admob::InterstitialAd> interstitial_;
};

}  // namespace

REGISTER_CLASS(ProbeTuning);
REGISTER_CLASS(AdProbe);
REGISTER_CLASS(Probe);
REGISTER_CLASS(Beacon);
REGISTER_CLASS(PrefsWriter);
REGISTER_CLASS(TriggerZone);
REGISTER_CLASS(Pickup);
REGISTER_CLASS(FakePlayer);

namespace {

void BuildTestScene() {
  // Registered before anything else because the audio source below finds its clip by this name.
  AudioClips::Register("probe-tune", 2.0);
  Movies::Register("probe.mp4", 1.0);

  GameObject* root = GameObject::Create("Probe");
  auto* probe = root->AddComponent<Probe>();
  root->AddComponent<PrefsWriter>();
  root->AddComponent<AdProbe>();
  probe->music = root->AddComponent<AudioSource>();
  probe->music->clip = AudioClips::Find("probe-tune");
  // Keeps the source silent until PlayMusic, so a scenario decides when the sound begins.
  probe->music->playOnAwake = false;

  GameObject* canvas = GameObject::Create("Canvas");
  canvas->AddComponent<Canvas>();
  Stretch(*canvas);
  // A column of widgets down the middle, each with an image the pointer can press.
  float row = 0;
  // Each call takes the next place down: the five widgets land at y 250, 160, 70, -20 and -110. At
  // 70 high and 90 apart they leave gaps of 20, so a press meets just one of them.
  auto widget = [&](const char* name) {
    GameObject* object = GameObject::Create(name, canvas);
    auto* rect = object->AddComponent<RectTransform>();
    rect->anchoredPosition = {0, 250 - 90 * row++};
    rect->sizeDelta = {300, 70};
    object->AddComponent<Image>();
    return object;
  };
  probe->okButton = widget("OK Button")->AddComponent<Button>();
  // Carries a fixed argument, so each click adds 1 to `count`. The slider, toggle and dropdown
  // bindings give none, and their methods take the widget's own value.
  Bind(probe->okButton.get(), probe, "AddCount", {1});
  // Has no binding and cannot be pressed, which gives scenarios a button that should refuse a
  // click.
  widget("Locked Button")->AddComponent<Button>()->interactable = false;
  auto* slider = widget("Volume Slider")->AddComponent<Slider>();
  // Set before the binding is made, so this first value has no SetVolume binding to run.
  slider->value = 1;
  Bind(slider, probe, "SetVolume");
  Bind(widget("Panel Toggle")->AddComponent<Toggle>(), probe, "ShowPanel");
  auto* quality = widget("Quality Dropdown")->AddComponent<Dropdown>();
  // The options go in before the value that selects among them, and both before the binding, so
  // filling the dropdown does not change the quality level.
  quality->options = QualitySettings::names();
  quality->value = QualitySettings::GetQualityLevel();
  Bind(quality, probe, "SetQuality");
  GameObject* title = GameObject::Create("Title", canvas);
  title->AddComponent<RectTransform>()->anchoredPosition = {0, 320};
  probe->title = title->AddComponent<Text>();
  probe->title->text = "Engine Test";

  GameObject* panel = GameObject::Create("Panel", canvas);
  GameObject::Create("Inner", panel);
  // Three different coordinates, so a mixed-up axis shows when the position is read back.
  panel->transform.SetLocalPosition({1, 2, 3});
  // Starts hidden, and `panel` on the probe is the way to it for ShowPanel and DestroyPanel.
  panel->SetActive(false);
  probe->panel = panel;

  for (int id = 1; id <= 2; ++id) {
    GameObject* marker = GameObject::Create("Marker " + std::to_string(id));
    marker->AddComponent<Beacon>()->id = id;
    // True for id 1 and false for id 2, which makes "Marker 1" active and "Marker 2" inactive.
    marker->SetActive(id == 1);
    probe->markers.push_back(marker);
  }

  GameObject* zone = GameObject::Create("Camp Zone");
  zone->AddComponent<BoxCollider>()->SetIsTrigger(true);
  zone->AddComponent<TriggerZone>();

  GameObject* battery = GameObject::Create("Battery");
  battery->AddComponent<Pickup>();

  GameObject* player = GameObject::Create("Player");
  // The tag is what TriggerZone compares; the object's name plays no part in it.
  player->tag = "Player";
  // Set back along z from the zone, which is left where it was created, so that entering it takes
  // a move.
  player->transform.SetLocalPosition({0, 0, -20});
  player->AddComponent<BoxCollider>()->SetDynamic(true);
  player->AddComponent<FakePlayer>();
}

AT_STARTUP {
  SceneManager::RegisterScene(90, "Engine Test", BuildTestScene);
  SceneManager::RegisterScene(95, "Engine Test Other", [] { GameObject::Create("Other Root"); });
}
}  // namespace
