/*
 * Copies the back buffer into memory as RGBA rows and encodes such a picture as a PNG.
 */
#include "platform/backend/window/screenshot.h"

#include <GL/gl.h>
#include <stb_image_write.h>

#include <algorithm>

Picture ReadFramebuffer(int width, int height) {
  Picture picture{width, height, std::vector<uint8_t>(size_t(width) * height * 4)};
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // Call this before the buffers are swapped; after a swap the back buffer's contents are
  // undefined.
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, picture.pixels.data());
  size_t row = size_t(width) * 4;
  // Row y trades places with row height - 1 - y: of 5 rows, 0 swaps with 4, 1 with 3, and the
  // middle one stays.
  for (int y = 0; y < height / 2; ++y)
    std::swap_ranges(picture.pixels.begin() + y * row, picture.pixels.begin() + (y + 1) * row,
                     picture.pixels.begin() + (height - 1 - y) * row);
  // The window's alpha is meaningless; a viewer would show it as holes.
  for (size_t i = 3; i < picture.pixels.size(); i += 4) picture.pixels[i] = 255;
  return picture;
}

Status WritePng(const Picture& picture, const std::string& path) {
  if (picture.width <= 0 || picture.height <= 0)
    return Status::Error("nothing was drawn to save", path);
  if (!stbi_write_png(path.c_str(), picture.width, picture.height, 4, picture.pixels.data(),
                      picture.width * 4))
    return Status::Error("cannot write the screenshot", path,
                         "check that its directory exists and that you may write there");
  return {};
}
