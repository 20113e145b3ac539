// The game in a window: SDL2 window and input, the world drawn with OpenGL after each frame's
// update, the UI model with Dear ImGui, sound through SDL audio, and screenshots.
#pragma once

#include <optional>
#include <string>

#include "platform/backend/window/screenshot.h"
#include "platform/status/status.h"

enum class WindowDrawing {
  EveryFrame,    // each frame is drawn and shown
  OnlyPictures,  // nothing is drawn but what TakePicture asks for (tests of the window)
};

struct WindowOptions {
  int fps = 60;                // frames per second
  std::optional<long> frames;  // stop after this many frames (the screenshot's frame)
  std::string screenshot;      // PNG of frame `frames`, else of the last; empty: none
  // The window's size, shrunk to the same shape where the screen's usable area is smaller.
  int width = 1280;
  int height = 720;
  WindowDrawing drawing = WindowDrawing::EveryFrame;
};

class GameWindow {
 public:
  // Opens the window, its OpenGL 3.3 context, Dear ImGui and the audio device, and draws every
  // engine frame from then on. Fails naming what could not be opened.
  static Status Open(const WindowOptions& options);
  static void Close();
  // Runs the launched game until it quits, the window is closed or the frames are done. The
  // game's time is real time, except while taking a screenshot: then each frame lasts 1/60 s
  // so the picture does not depend on the machine's speed. Returns the exit code.
  static int RunLoop();
  // After a run without a frame count (a scenario), writes its last frame as the screenshot.
  // Fails naming the file when it cannot be written, or when the run ended before the asked
  // frame.
  static Status FinishScreenshot();
  // Draws the current frame now and reads it back (empty when no window is open).
  static Picture TakePicture();
};
