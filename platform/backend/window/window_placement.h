// Where the window opens: the size the game asks for, shrunk to the screen's usable area when it
// does not fit there, and centred in that area.
#pragma once

// A rectangle in desktop pixels, origin at the top left.
struct PixelRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const PixelRect&) const = default;
};

// The window's place for a wanted size of `width` x `height` on a screen whose usable area (the
// desktop without its panels and docks) is `usable`. A window that does not fit is scaled down
// whole, keeping its shape: the UI is laid out for that shape, and a window cut off at the sides
// hides the menu's buttons. An empty usable area (the system could not say) keeps the wanted
// size.
PixelRect PlaceWindow(int width, int height, const PixelRect& usable);
