// Reads back the picture the window just drew and writes it as a PNG.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/status/status.h"

// RGBA rows, top row first.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;
};

// The default framebuffer's contents (OpenGL keeps the bottom row first; this turns it over).
Picture ReadFramebuffer(int width, int height);
// Fails naming the file when there is nothing to save or the file cannot be written.
Status WritePng(const Picture& picture, const std::string& path);
