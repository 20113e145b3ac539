// The game in its real window, driven by SDL input events as a mouse sends them (run under Xvfb
// by the window.input test): a click on a button's drawn centre, mouse motion that turns the
// view in a level, a slider dragged with the button held; only the frames checked are drawn.
// And a play with every frame drawn, whose frames must read no file on the main thread.
#include <SDL.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "ads/ads_manager.h"
#include "core/game_constants.h"
#include "core/game_manager.h"
#include "frontend/main_menu_ui_handler.h"
#include "frontend/menu_handler.h"
#include "frontend/settings_ui_handler.h"
#include "gameplay/equipment.h"
#include "gameplay/mission_steps.h"
#include "platform/app/application.h"
#include "platform/app/engine.h"
#include "platform/app/runtime.h"
#include "platform/backend/window/game_window.h"
#include "platform/packages/first_person/fps_walker.h"
#include "platform/packages/native_popup.h"
#include "platform/packages/night_vision.h"
#include "platform/prefs/prefs.h"
#include "platform/scene/world.h"
#include "platform/sdk/sdk_hub.h"
#include "platform/ui/button.h"
#include "platform/ui/pointer_dispatch.h"
#include "platform/ui/slider.h"
#include "platform/ui/ui_layout.h"
#include "platform/ui/ui_overlays.h"
#include "tests/support/frames.h"
#include "tests/support/scratch_dir.h"

namespace {
namespace fs = std::filesystem;

class WindowInput : public testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY"))
      GTEST_SKIP() << "no display: the window.input test runs these under Xvfb";
    ASSERT_NO_FATAL_FAILURE(Start(WindowDrawing::OnlyPictures, scratch_ / "data"));
  }
  void TearDown() override { Stop(); }

  // Opens the window and launches the game on the data dir given.
  void Start(WindowDrawing drawing, const fs::path& data, int width = 1280, int height = 720) {
    data_ = data;
    WindowOptions options;
    options.drawing = drawing;
    options.width = width;
    options.height = height;
    ASSERT_EQ(GameWindow::Open(options), Status());
    opened_ = true;
    Application::identifier = "com.nb.nightcamp";
    Application::internetReachability = NetworkReachability::ReachableViaLocalAreaNetwork;
    // The adverts answer as scripted, so the run is the same every time.
    ASSERT_EQ(SdkHub::Script(AdNetwork::Admob, AdFormat::Banner, AdAnswer::Fill), Status());
    for (AdNetwork network :
         {AdNetwork::Admob, AdNetwork::Lumen, AdNetwork::Facebook, AdNetwork::AdColony})
      ASSERT_EQ(SdkHub::Script(network, AdFormat::Interstitial, AdAnswer::NoFill), Status());
    LaunchOptions launch;
    launch.dataDir = data_;
    launch.seed = 1;
    ASSERT_EQ(Runtime::Launch(launch), Status());
  }
  void Stop() {
    if (!opened_) return;
    opened_ = false;
    Runtime::Quit(QuitKind::Clean);
    GameWindow::Close();
  }

  // Each engine frame ends with the window's event pump, which reads the events pushed.
  static void Frames(int count) { testsupport::Frames(count); }
  // Frames until `done()` holds, for 20 s of game time at the most.
  template <class Done>
  static bool RunUntil(Done done) {
    return testsupport::FramesUntil(done, 1200);
  }

  static void Push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }
  static void MouseMove(Vector2 at, Vector2 by = {}) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = int(at.x);
    event.motion.y = int(at.y);
    event.motion.xrel = int(by.x);
    event.motion.yrel = int(by.y);
    Push(event);
  }
  static void Key(SDL_Keycode key, SDL_Scancode code) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.sym = key;
    event.key.keysym.scancode = code;
    Push(event);
    Frames(1);
    event.type = SDL_KEYUP;
    event.key.state = SDL_RELEASED;
    Push(event);
    Frames(1);
  }
  static void MouseButton(Vector2 at, bool down) {
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    event.button.x = int(at.x);
    event.button.y = int(at.y);
    Push(event);
  }
  // A click as the mouse makes it: over the spot, down, up, read in the next frame.
  static void ClickAt(Vector2 at) {
    MouseMove(at);
    MouseButton(at, true);
    MouseButton(at, false);
    Frames(1);
  }
  static Vector2 CentreOf(const Button* button) {
    auto element = UiLayout::Find(*button->gameObject());
    EXPECT_TRUE(element) << button->gameObject()->Path() << " is not laid out";
    return element ? element->rect.Centre() : Vector2{};
  }

  // The main menu after the terms are accepted with a click on the popup's "Ok".
  void ReachTheMenu() {
    ASSERT_TRUE(RunUntil([] { return NativePopup::Count() > 0; }));
    Vector2 ok{-1, -1};
    std::vector<OverlayItem> overlays;
    UiOverlays::Items(overlays);
    for (const OverlayItem& item : overlays)
      if (item.role == OverlayRole::Button && item.text == "Ok") ok = item.rect.Centre();
    ASSERT_GE(ok.x, 0) << "no Ok button on the terms popup";
    ClickAt(ok);
    ASSERT_EQ(NativePopup::Count(), 0u) << "the click on Ok did not reach the popup";
    ASSERT_TRUE(RunUntil([] {
      return MainMenuUIHandler::mainMenuUIHandler && !GameObject::Find("Loading-Screen");
    }));
  }

  // Level 1 from the menu with clicks, its opening skipped: in play, the cursor locked.
  void ReachPlay() {
    ReachTheMenu();
    MainMenuUIHandler& menu = *MainMenuUIHandler::mainMenuUIHandler;
    ClickAt(CentreOf(menu.OKBtn.get()));
    EXPECT_EQ(PointerDispatch::Raycast(CentreOf(menu.PlayBtn.get())).target, menu.PlayBtn.get());
    ClickAt(CentreOf(menu.PlayBtn.get()));
    Frames(1);
    ClickAt(CentreOf(GameObject::Find("Mode Selection/Levels/Level1")->GetComponent<Button>()));
    Frames(1);
    ClickAt(CentreOf(GameObject::Find("GameSelection/NewGameBtn")->GetComponent<Button>()));
    // The opening cut-scene, then play: the cursor locks for looking around.
    ASSERT_TRUE(RunUntil([] { return !GameObject::Find("Loading-Screen"); }));
    ClickAt(CentreOf(GameObject::Find("Level UI/SkipBtn")->GetComponent<Button>()));
    ASSERT_TRUE(RunUntil([] { return Cursor::lockState == CursorLockMode::Locked; }));
  }

  // The mean difference of two pictures, per channel, 0 to 255.
  static double Difference(const Picture& a, const Picture& b) {
    EXPECT_EQ(a.pixels.size(), b.pixels.size());
    if (a.pixels.empty() || a.pixels.size() != b.pixels.size()) return 0;
    double sum = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i)
      sum += std::abs(int(a.pixels[i]) - int(b.pixels[i]));
    return sum / double(a.pixels.size());
  }

  const testsupport::ScratchDir scratch_{"nightcamp-input"};
  fs::path data_;
  bool opened_ = false;
};

TEST_F(WindowInput, AClickOnOkAtItsDrawnCentreWithTheBannerShownClosesTheThankYouPopup) {
  ReachTheMenu();
  // The banner's load answers after the menu first asked; the menu's next request shows it.
  Frames(120);
  AdsManager::Instance->ShowAdmobBannerAd();
  bool banner = false;
  for (const OnScreenAd& ad : SdkHub::OnScreen()) banner = banner || ad.format == AdFormat::Banner;
  ASSERT_TRUE(banner) << "no banner on screen";
  MainMenuUIHandler& menu = *MainMenuUIHandler::mainMenuUIHandler;
  ASSERT_TRUE(menu.ThankuPopUp->activeInHierarchy());
  Picture before = GameWindow::TakePicture();
  Vector2 ok = CentreOf(menu.OKBtn.get());
  // Drawn there: the button's face differs from the popup around it.
  auto pixel = [&](Vector2 at) {
    const uint8_t* p = &before.pixels[(size_t(at.y) * before.width + size_t(at.x)) * 4];
    return int(p[0]) + p[1] + p[2];
  };
  EXPECT_NE(pixel({ok.x - 90, ok.y}), pixel({ok.x - 110, ok.y})) << "no OK button drawn there";

  ClickAt(ok);
  EXPECT_FALSE(menu.ThankuPopUp->activeInHierarchy());
  EXPECT_EQ(GameConstants::ThanksPopUp, 1);
  EXPECT_EQ(GameManager::gameManager->CurrentState, GameState::MainMenu);
  EXPECT_FALSE(GameObject::Find("Main Menu Canvas/Shop")->activeInHierarchy())
      << "the click went through to SHOP under the popup";
}

TEST_F(WindowInput, MouseMotionInALevelTurnsTheView) {
  ASSERT_NO_FATAL_FAILURE(ReachPlay());
  FPSWalker* walker = nullptr;
  World::ForEachObject([&](GameObject& object) {
    if (!walker) walker = object.GetComponent<FPSWalker>();
  });
  ASSERT_NE(walker, nullptr);

  Frames(2);
  Picture first = GameWindow::TakePicture();
  Frames(2);
  Picture still = GameWindow::TakePicture();
  float yaw = walker->yaw();
  MouseMove({640, 360}, {300, 0});
  Frames(2);
  Picture turned = GameWindow::TakePicture();
  EXPECT_NEAR(std::fmod(walker->yaw() - yaw + 360, 360.0f), 60, 0.5f)
      << "300 pixels at sensitivity 1 turn 60 degrees";
  double calm = Difference(first, still), moved = Difference(still, turned);
  EXPECT_GT(moved, calm * 4 + 3) << "the picture hardly changed: " << calm << " then " << moved;
}

TEST_F(WindowInput, InPlayTheMKeyOpensAndClosesTheMapWhileTheCursorStaysLocked) {
  ASSERT_NO_FATAL_FAILURE(ReachPlay());
  GameObject* map = GameObject::Find("HUD/MiniMap");
  ASSERT_NE(map, nullptr);
  ASSERT_FALSE(map->activeInHierarchy());
  auto pressM = [] { Key(SDLK_m, SDL_SCANCODE_M); };
  pressM();
  Frames(60);
  EXPECT_TRUE(map->activeInHierarchy()) << "M did not open the map";
  EXPECT_EQ(Cursor::lockState, CursorLockMode::Locked) << "the map took the cursor";
  pressM();
  Frames(60);
  EXPECT_FALSE(map->activeInHierarchy()) << "M did not close the map";
}

TEST_F(WindowInput, DraggingTheSoundSliderStoresTheLevelWhereItIsReleased) {
  ReachTheMenu();
  MainMenuUIHandler& menu = *MainMenuUIHandler::mainMenuUIHandler;
  ClickAt(CentreOf(menu.OKBtn.get()));
  ClickAt(CentreOf(menu.SettingsBtn.get()));
  // The other-areas advert, when one shows, closes by itself first.
  ASSERT_TRUE(RunUntil([] { return PointerDispatch::Raycast({640, 360}).graphic != nullptr; }));
  Slider* sound = GameObject::Find("Settings/SoundSlider")->GetComponent<Slider>();
  ASSERT_TRUE(sound->gameObject()->activeInHierarchy()) << "the settings did not open";
  ScreenRect track = UiLayout::Find(*sound->gameObject())->rect;
  Vector2 from{track.x + track.width * 0.1f, track.y + track.height / 2};
  Vector2 to{track.x + track.width * 0.6f, track.y - 40};  // drifting off the track still drags
  MouseMove(from);
  MouseButton(from, true);
  Frames(1);
  EXPECT_NEAR(sound->value, 0.1f, 0.01f);
  for (int step = 1; step <= 5; ++step) {
    Vector2 at{from.x + (to.x - from.x) * step / 5, from.y + (to.y - from.y) * step / 5};
    MouseMove(at, {(to.x - from.x) / 5, 0});
    Frames(1);
  }
  MouseButton(to, false);
  Frames(1);
  EXPECT_NEAR(sound->value, 0.6f, 0.01f);
  EXPECT_NEAR(PlayerPrefs::GetFloat("SoundLevel", -1), 0.6f, 0.01f);
  auto saved = PlayerPrefs::SavedValue(data_, "SoundLevel");
  ASSERT_TRUE(saved);
  EXPECT_NEAR(saved->get<double>(), 0.6, 0.01);
}

// The read calls the thread that made it has made since, as the kernel counts them for the
// thread, leaving out the ones it makes itself to ask.
class ThreadReads {
 public:
  ThreadReads()
      : fd_(::open(("/proc/self/task/" + std::to_string(::gettid()) + "/io").c_str(),
                   O_RDONLY | O_CLOEXEC)) {}
  ~ThreadReads() {
    if (fd_ >= 0) ::close(fd_);
  }
  ThreadReads(const ThreadReads&) = delete;
  ThreadReads& operator=(const ThreadReads&) = delete;
  bool ok() const { return fd_ >= 0; }

  // -1 when the count cannot be read.
  long Count() {
    char text[1024];
    ssize_t length = ::pread(fd_, text, sizeof text - 1, 0);
    if (length <= 0) return -1;
    text[length] = '\0';
    const char* field = std::strstr(text, "syscr: ");
    if (!field) return -1;
    // The kernel counts a read once it returns, so this one is not in it yet.
    return std::strtol(field + 7, nullptr, 10) - asked_++;
  }

 private:
  int fd_ = -1;
  long asked_ = 0;
};

// Points Mesa's shader cache at a directory of the test's own while it lives.
class OwnShaderCache {
 public:
  explicit OwnShaderCache(const fs::path& dir) {
    if (const char* was = std::getenv(kName)) previous_ = was;
    ::setenv(kName, dir.c_str(), 1);
  }
  ~OwnShaderCache() {
    if (previous_)
      ::setenv(kName, previous_->c_str(), 1);
    else
      ::unsetenv(kName);
  }
  OwnShaderCache(const OwnShaderCache&) = delete;
  OwnShaderCache& operator=(const OwnShaderCache&) = delete;

 private:
  static constexpr const char* kName = "MESA_SHADER_CACHE_DIR";
  std::optional<std::string> previous_;
};

// Every frame drawn and shown, from the menu into play, the map, the pause screen and the
// night-vision scope: the frames read no file on the main thread (Mesa reads the code it made
// for each drawing state from its shader cache when a draw first uses that state; the window
// has those draws done while it opens). The same play runs twice on a shader cache of the
// test's own: the first fills it, so in the second a state first met in a frame would be read
// from there in that frame.
TEST_F(WindowInput, EveryFrameFromTheMenuToNightVisionInPlayReadsNoFileOnTheMainThread) {
  Stop();
  ThreadReads reads;
  ASSERT_TRUE(reads.ok()) << "this system keeps no read counts per thread";
  ASSERT_EQ(reads.Count(), reads.Count()) << "asking for the count is not left out of it";
  const fs::path cache = scratch_ / "shader-cache";
  OwnShaderCache own(cache);
  long inFrames[2] = {};
  for (int run = 0; run < 2; ++run) {
    // A small window: the states drawn are the same at any size, and each frame costs less.
    ASSERT_NO_FATAL_FAILURE(
        Start(WindowDrawing::EveryFrame, scratch_ / ("data-" + std::to_string(run)), 320, 180));
    const long before = reads.Count();
    ASSERT_NO_FATAL_FAILURE(ReachPlay());
    Frames(30);
    Key(SDLK_m, SDL_SCANCODE_M);
    Frames(30);
    Key(SDLK_m, SDL_SCANCODE_M);
    ASSERT_TRUE(MenuHandler::menuHandler);
    MissionSteps::MakeNightVisionAvailable();
    MenuHandler::menuHandler->NightVisionOFF();
    Frames(30);
    NightVisionEffect* scope = Equipment::NightVisionFilter();
    ASSERT_TRUE(scope && scope->enabled()) << "the night-vision scope did not turn on";
    Key(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    Frames(30);
    ASSERT_NE(Cursor::lockState, CursorLockMode::Locked) << "Esc did not pause";
    inFrames[run] = reads.Count() - before;
    Stop();
  }
  // Without a shader cache (turned off, or a driver with none) there is nothing to read.
  long cached = 0;
  std::error_code ignored;
  for (const auto& entry : fs::recursive_directory_iterator(cache, ignored))
    if (entry.is_regular_file() && entry.path().filename() != "index") ++cached;
  if (cached == 0) GTEST_SKIP() << "the graphics driver kept no shader cache in " << cache;
  EXPECT_EQ(inFrames[1], 0) << "read calls in the frames of the run on a filled shader cache (the "
                               "first run made "
                            << inFrames[0] << ")";
}

}  // namespace
