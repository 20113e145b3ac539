#include "platform/backend/window/game_window.h"

#include <GL/gl.h>
#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <thread>

#include "platform/app/application.h"
#include "platform/app/engine.h"
#include "platform/app/frame_loop.h"
#include "platform/app/main_queue.h"
#include "platform/app/runtime.h"
#include "platform/audio/audio_system.h"
#include "platform/backend/window/debug_panel_painter.h"
#include "platform/backend/window/key_map.h"
#include "platform/backend/window/scene_renderer.h"
#include "platform/backend/window/screenshot.h"
#include "platform/backend/window/sdl_audio_device.h"
#include "platform/backend/window/ui_painter.h"
#include "platform/backend/window/window_placement.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/ui/pointer_dispatch.h"
#include "platform/ui/ui_layout.h"
#include "platform/ui/ui_overlays.h"

namespace {
// Mouse motion in pixels becomes the look axes in the engine's units (a tenth of a degree at
// the walker's default speed and sensitivity 1).
constexpr float kMouseAxisPerPixel = 0.1f;

struct WindowState {
  WindowOptions options;
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  SDL_GameController* controller = nullptr;
  std::unique_ptr<SceneRenderer> scene;
  std::unique_ptr<UiPainter> painter;
  long framesRun = 0;
  Picture lastPicture;
  bool screenshotWritten = false;
  Status screenshotWrite;
  std::pair<int, int> lastSize;
  bool fullscreen = false;
  Vector2 mouseDelta;
  bool mouseMoved = false;  // last frame: so a still mouse reads 0 once, then leaves the axis be
  // The left button went down into the UI's pointer dispatch (the cursor was free), so its
  // release goes there too, even if the cursor was locked in between.
  bool mousePointer = false;
  bool panelPress = false;             // the left button went down on a developer panel
  std::optional<SDL_FingerID> finger;  // the one finger the dispatch follows
};

std::unique_ptr<WindowState> state;
bool hookInstalled = false;

bool CursorLocked() {
  return Cursor::lockState == CursorLockMode::Locked;
}

Vector2 WindowSize(const WindowState& s) {
  int width = 0, height = 0;
  SDL_GetWindowSize(s.window, &width, &height);
  return {float(width), float(height)};
}

// The screen the UI is laid out on is the window, in the logical pixels mouse events use.
void UpdateScreenSize(const WindowState& s) {
  Vector2 size = WindowSize(s);
  Screen::width = std::max(1, int(size.x));
  Screen::height = std::max(1, int(size.y));
}

// A developer panel drawn over the game takes the mouse presses that land on it, and the
// release of a press it took; the game never sees them.
bool PanelTakes(WindowState& s, const SDL_Event& event) {
  if (CursorLocked()) return false;
  const bool down = event.type == SDL_MOUSEBUTTONDOWN;
  if (down && !DebugPanelsContain({float(event.button.x), float(event.button.y)})) return false;
  if (!down && !s.panelPress) return false;
  s.panelPress = down;
  ImGui_ImplSDL2_ProcessEvent(&event);
  return true;
}

void HandleMouseButton(WindowState& s, const SDL_MouseButtonEvent& button) {
  bool down = button.type == SDL_MOUSEBUTTONDOWN;
  if (button.button == SDL_BUTTON_LEFT) {
    // Locked, the button is the game's (fire); free, it points at the UI, and the dispatch hands
    // a press on nothing to the game itself.
    if (down && !CursorLocked()) {
      s.mousePointer = true;
      PointerDispatch::Down({float(button.x), float(button.y)});
      return;
    }
    if (!down && s.mousePointer) {
      s.mousePointer = false;
      PointerDispatch::Move({float(button.x), float(button.y)});
      PointerDispatch::Up();
      return;
    }
  }
  if (KeyCode key = KeyFromMouseButton(button.button); key != KeyCode::None)
    Input::SetKey(key, down);
}

void HandleFinger(WindowState& s, const SDL_TouchFingerEvent& touch) {
  Vector2 size = WindowSize(s);
  Vector2 at{touch.x * size.x, touch.y * size.y};
  switch (touch.type) {
    case SDL_FINGERDOWN:
      if (s.finger || s.mousePointer) return;
      s.finger = touch.fingerId;
      PointerDispatch::Down(at);
      return;
    case SDL_FINGERMOTION:
      if (s.finger == touch.fingerId) PointerDispatch::Move(at);
      return;
    case SDL_FINGERUP:
      if (s.finger != touch.fingerId) return;
      s.finger.reset();
      PointerDispatch::Move(at);
      PointerDispatch::Up();
      PointerDispatch::Leave();
      return;
    default:
      return;
  }
}

void HandleEvent(WindowState& s, const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      Application::Quit();
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      bool down = event.type == SDL_KEYDOWN;
      KeyCode key = KeyFromSdl(event.key.keysym.sym);
      if (key == KeyCode::F11 && down && !event.key.repeat) {
        s.fullscreen = !s.fullscreen;
        SDL_SetWindowFullscreen(s.window, s.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
      }
      if (key != KeyCode::None && !event.key.repeat) Input::SetKey(key, down);
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // Touches arrive as fingers; SDL's mouse copies of them are left out.
      if (event.button.which != SDL_TOUCH_MOUSEID && !PanelTakes(s, event))
        HandleMouseButton(s, event.button);
      break;
    case SDL_MOUSEMOTION: {
      if (event.motion.which == SDL_TOUCH_MOUSEID) break;
      ImGui_ImplSDL2_ProcessEvent(&event);  // for the developer panels' hover
      if (CursorLocked()) {
        s.mouseDelta.x += event.motion.xrel;
        s.mouseDelta.y += event.motion.yrel;
      } else {
        PointerDispatch::Move({float(event.motion.x), float(event.motion.y)});
      }
      // The engine's pointer counts from the bottom left, as the canvas does.
      Input::SetMousePosition({float(event.motion.x), WindowSize(s).y - float(event.motion.y)});
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
      HandleFinger(s, event.tfinger);
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_LEAVE && !s.mousePointer && !s.finger)
        PointerDispatch::Leave();
      break;
    case SDL_MOUSEWHEEL:
      Input::SetAxis("Mouse ScrollWheel", event.wheel.y * 0.1f);
      break;
    case SDL_CONTROLLERDEVICEADDED:
      if (!s.controller) s.controller = SDL_GameControllerOpen(event.cdevice.which);
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      if (s.controller && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(s.controller)) ==
                              event.cdevice.which) {
        SDL_GameControllerClose(s.controller);
        s.controller = nullptr;
      }
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      if (KeyCode key = KeyFromControllerButton(SDL_GameControllerButton(event.cbutton.button));
          key != KeyCode::None)
        Input::SetKey(key, event.type == SDL_CONTROLLERBUTTONDOWN);
      break;
    case SDL_CONTROLLERAXISMOTION: {
      float value = StickValue(event.caxis.value);
      switch (event.caxis.axis) {
        case SDL_CONTROLLER_AXIS_LEFTX:
          Input::SetAxis("Horizontal", value);
          Input::SetAxis("Stick X", value);
          break;
        case SDL_CONTROLLER_AXIS_LEFTY:
          // Sticks read down as positive; the game's forward is positive.
          Input::SetAxis("Vertical", -value);
          Input::SetAxis("Stick Y", -value);
          break;
        case SDL_CONTROLLER_AXIS_RIGHTX:
          Input::SetAxis("Look X", value);
          break;
        case SDL_CONTROLLER_AXIS_RIGHTY:
          Input::SetAxis("Look Y", -value);
          break;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
          Input::SetKey(KeyCode::Mouse0, value > 0.5f);
          break;
        default:
          break;
      }
      break;
    }
    default:
      break;
  }
}

void PumpEvents(WindowState& s) {
  s.mouseDelta = {};
  UpdateScreenSize(s);
  SDL_Event event;
  while (SDL_PollEvent(&event)) HandleEvent(s, event);
  // Looking around with the mouse while the cursor is locked in play.
  bool locked = CursorLocked();
  SDL_bool wantRelative =
      locked && (SDL_GetWindowFlags(s.window) & SDL_WINDOW_INPUT_FOCUS) ? SDL_TRUE : SDL_FALSE;
  if (SDL_GetRelativeMouseMode() != wantRelative) SDL_SetRelativeMouseMode(wantRelative);
  SDL_ShowCursor(!locked && Cursor::visible ? SDL_ENABLE : SDL_DISABLE);
  Vector2 look;
  if (locked) look = {s.mouseDelta.x * kMouseAxisPerPixel, -s.mouseDelta.y * kMouseAxisPerPixel};
  bool moving = look.x != 0 || look.y != 0;
  if (moving || s.mouseMoved) {
    Input::SetAxis("Mouse X", look.x);
    Input::SetAxis("Mouse Y", look.y);
  }
  s.mouseMoved = moving;
}

// Draws the world and the UI model into the back buffer.
void Render(WindowState& s) {
  int width = 0, height = 0;
  SDL_GL_GetDrawableSize(s.window, &width, &height);
  s.scene->Draw(width, height);

  UpdateScreenSize(s);
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
  s.painter->Draw(UiLayout::ScreenSize());
  // A press on a developer panel reaches the game at the start of the next frame, like input.
  for (auto& press : DrawDebugPanels(UiLayout::ScreenSize())) MainQueue::Post(std::move(press));
  ImGui::Render();
  glViewport(0, 0, width, height);
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
  s.lastSize = {width, height};
}

// Everything the frames draw, drawn once into the back buffer while the window opens, then
// cleared: Mesa reads the code it made for each drawing state from its shader cache on disk the
// first time a draw uses that state, and that file work belongs here, not in a frame. The back
// buffer is shown only by a swap, and the first frame draws over all of it.
void WarmUp(WindowState& s) {
  int width = 0, height = 0;
  SDL_GL_GetDrawableSize(s.window, &width, &height);
  s.scene->WarmUp(width, height);
  // The UI: Dear ImGui makes its shader and font texture in its first frame.
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
  ImGui::GetBackgroundDrawList()->AddRectFilled({0, 0}, {8, 8}, IM_COL32_WHITE);
  ImGui::Render();
  glViewport(0, 0, width, height);
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Dear ImGui sizes a self-sizing window (a popup) on the first frame it sees it and shows it
// from the next: a picture drawn without the frames before it takes two passes.
void RenderForPicture(WindowState& s) {
  Render(s);
  Render(s);
}

void DrawFrame(WindowState& s) {
  ++s.framesRun;
  if (s.options.screenshot.empty()) {
    if (s.options.drawing == WindowDrawing::OnlyPictures) return;
    Render(s);
    SDL_GL_SwapWindow(s.window);
    return;
  }
  // Taking a screenshot draws only the frame it saves, and shows nothing: a run of thousands of
  // frames costs one picture. Without a frame count the picture is of the last frame, drawn when
  // the run quits (see SaveLastFrame).
  if (s.screenshotWritten || !s.options.frames || s.framesRun < *s.options.frames) return;
  RenderForPicture(s);
  s.screenshotWrite =
      WritePng(ReadFramebuffer(s.lastSize.first, s.lastSize.second), s.options.screenshot);
  s.screenshotWritten = true;
}

// A clean quit with the world still there: the picture of its last frame, for a screenshot
// without a frame count. A later quit (a scenario's restart, then its end) draws it again.
void SaveLastFrame() {
  if (!state || state->options.screenshot.empty() || state->options.frames ||
      state->screenshotWritten)
    return;
  RenderForPicture(*state);
  state->lastPicture = ReadFramebuffer(state->lastSize.first, state->lastSize.second);
}

// Runs after every engine frame, whoever drives the frames (the loop below or a scenario).
void OnFrameEnd() {
  if (!state) return;
  UiOverlays::Step();
  DrawFrame(*state);
  PumpEvents(*state);
}

// The window opens on the first display, fitted to the part of it the desktop leaves free.
PixelRect WindowPlace(const WindowOptions& options) {
  constexpr int kDisplay = 0;
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(kDisplay, &usable) != 0)
    return {int(SDL_WINDOWPOS_CENTERED_DISPLAY(kDisplay)),
            int(SDL_WINDOWPOS_CENTERED_DISPLAY(kDisplay)), options.width, options.height};
  return PlaceWindow(options.width, options.height, {usable.x, usable.y, usable.w, usable.h});
}

void SetUpStyle(ImFont*& font) {
  ImGui::StyleColorsDark();
  ImGuiStyle& style = ImGui::GetStyle();
  style.WindowBorderSize = 0;
  style.FrameRounding = 10;
  style.WindowRounding = 12;
  style.FramePadding = {14, 10};
  style.ItemSpacing = {14, 12};
  style.Colors[ImGuiCol_Button] = {0.85f, 0.55f, 0.15f, 1};
  style.Colors[ImGuiCol_ButtonHovered] = {0.95f, 0.65f, 0.2f, 1};
  style.Colors[ImGuiCol_ButtonActive] = {0.7f, 0.45f, 0.1f, 1};
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;
  font = LoadUiFont(io);
  io.FontDefault = font;
  io.FontGlobalScale = 0.6f;
}
}  // namespace

Status GameWindow::Open(const WindowOptions& options) {
  if (state) return Status::Error("the window is already open");
  const std::string fix = "check that DISPLAY (or WAYLAND_DISPLAY) names a display you can reach";
  // Only the display the player has: without this SDL would fall back to an invisible
  // offscreen window when the display cannot be reached.
  if (!std::getenv("SDL_VIDEODRIVER"))
    SDL_SetHint(
        SDL_HINT_VIDEODRIVER,
        std::getenv("WAYLAND_DISPLAY") && *std::getenv("WAYLAND_DISPLAY") ? "wayland,x11" : "x11");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0)
    return Status::Error(std::string("cannot open a window: ") + SDL_GetError(), {}, fix);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  auto s = std::make_unique<WindowState>();
  s->options = options;
  PixelRect place = WindowPlace(options);
  s->window = SDL_CreateWindow(Application::productName.c_str(), place.x, place.y, place.width,
                               place.height,
                               SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!s->window) {
    Status failed = Status::Error(std::string("cannot open a window: ") + SDL_GetError(), {}, fix);
    SDL_Quit();
    return failed;
  }
  // Done here once, so that their file work stays out of the frames. Play hides the cursor: on
  // X11 the first hide makes an empty cursor, which looks for a cursor theme on disk. A key's
  // text comes from X11 in Latin-1, and the first conversion loads the C library's converter.
  SDL_ShowCursor(SDL_DISABLE);
  SDL_ShowCursor(SDL_ENABLE);
  SDL_free(SDL_iconv_string("UTF-8", "ISO-8859-1", "", 1));
  s->context = SDL_GL_CreateContext(s->window);
  if (!s->context) {
    Status failed = Status::Error(std::string("no OpenGL 3.3 core context: ") + SDL_GetError(), {},
                                  "the graphics driver must offer OpenGL 3.3");
    SDL_DestroyWindow(s->window);
    SDL_Quit();
    return failed;
  }
  SDL_GL_MakeCurrent(s->window, s->context);
  // Vsync where the driver offers it; the loop's own cap holds the frame rate otherwise.
  SDL_GL_SetSwapInterval(options.screenshot.empty() ? 1 : 0);
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImFont* font = nullptr;
  SetUpStyle(font);
  ImGui_ImplSDL2_InitForOpenGL(s->window, s->context);
  ImGui_ImplOpenGL3_Init("#version 330 core");
  try {
    s->scene = std::make_unique<SceneRenderer>();
  } catch (const std::exception& fault) {
    Status failed = Status::Error(fault.what(), "the 3D renderer");
    state = std::move(s);
    Close();
    return failed;
  }
  s->painter = std::make_unique<UiPainter>(font);
  // The UI is laid out for this window from the launch on, before any frame has run.
  UpdateScreenSize(*s);
  WarmUp(*s);
  if (auto device = SdlAudioDevice::Open()) AudioSystem::SetDevice(std::move(device));
  state = std::move(s);
  if (!hookInstalled) {
    Engine::AddHook(FramePhase::FrameEnd, OnFrameEnd);
    Runtime::AddQuitHook(SaveLastFrame);
    hookInstalled = true;
  }
  return {};
}

void GameWindow::Close() {
  if (!state) return;
  AudioSystem::SetDevice(std::make_unique<SilentAudioDevice>());
  if (state->painter) {
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
  }
  ImGui::DestroyContext();
  state->scene.reset();
  if (state->controller) SDL_GameControllerClose(state->controller);
  SDL_GL_DeleteContext(state->context);
  SDL_DestroyWindow(state->window);
  state.reset();
  SDL_Quit();
}

int GameWindow::RunLoop() {
  WindowState& s = *state;
  PumpEvents(s);
  // The one frame loop: real time, except while taking a screenshot, whose picture must not
  // depend on the machine's speed.
  int code = FrameLoop::Run(
      {.fps = s.options.fps,
       .frames = s.options.frames,
       .clock = s.options.screenshot.empty() ? FrameClock::Real : FrameClock::Virtual});
  Runtime::Quit(QuitKind::Clean);
  if (Status written = FinishScreenshot(); !written) {
    std::cerr << written.Message() << "\n";
    code = 1;
  }
  return code;
}

Picture GameWindow::TakePicture() {
  if (!state) return {};
  RenderForPicture(*state);
  return ReadFramebuffer(state->lastSize.first, state->lastSize.second);
}

Status GameWindow::FinishScreenshot() {
  if (!state || state->options.screenshot.empty()) return {};
  if (state->screenshotWritten) return state->screenshotWrite;
  state->screenshotWritten = true;
  if (state->options.frames)
    return Status::Error("the run ended after " + std::to_string(state->framesRun) +
                             " frames, before frame " + std::to_string(*state->options.frames) +
                             " was drawn",
                         state->options.screenshot, "ask for an earlier frame with --frames");
  return WritePng(state->lastPicture, state->options.screenshot);
}
