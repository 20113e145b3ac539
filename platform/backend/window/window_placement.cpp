#include "platform/backend/window/window_placement.h"

#include <algorithm>

PixelRect PlaceWindow(int width, int height, const PixelRect& usable) {
  if (usable.width <= 0 || usable.height <= 0) return {usable.x, usable.y, width, height};
  if (width > usable.width || height > usable.height) {
    // The side that overflows most sets the scale; the other follows it, rounded down so that
    // it fits too, and never below one pixel.
    if (long(width) * usable.height >= long(height) * usable.width) {
      height = std::max(1, int(long(height) * usable.width / width));
      width = usable.width;
    } else {
      width = std::max(1, int(long(width) * usable.height / height));
      height = usable.height;
    }
  }
  return {usable.x + (usable.width - width) / 2, usable.y + (usable.height - height) / 2, width,
          height};
}
