// What the platform draws above every canvas, laid out here so that the painter draws it where
// the pointer dispatch finds it: an open drop-down's list, the banner advert's strip, a
// full-screen advert and the native popup. A native popup and a full-screen advert cover the
// whole screen (modal); the banner covers only its own strip.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/ui_layout.h"

enum class OverlayRole {
  Shade,           // a full-screen dimmer under a popup
  Blocker,         // takes a press without being drawn (around an open drop-down list)
  AdvertScreen,    // a full-screen advert's background
  Banner,          // the banner advert's strip
  Panel,           // a popup's panel
  DropdownList,    // the open list of a drop-down
  DropdownOption,  // one entry of it
  Title,
  Message,
  Button,
};

struct OverlayItem {
  std::string id;  // the same from frame to frame while it is shown
  OverlayRole role = OverlayRole::Panel;
  ScreenRect rect;
  std::string text;
  float fontSize = 0;             // pixels
  bool selected = false;          // the drop-down option that is the current value
  bool blocksPointer = true;      // titles and messages let the pointer through to their panel
  std::function<void()> onClick;  // buttons, options, the banner; runs on a click
  std::string name;               // for messages: what took the pointer
};

class UiOverlays {
 public:
  // In drawing order: the last one is on top. Fills `out` in place, so a caller that keeps its
  // list allocates nothing on frames that show the same overlays.
  static void Items(std::vector<OverlayItem>& out);
  // The window's own clock for full-screen adverts that do not finish by themselves: counted
  // from when one is first seen, a rewarded video plays to its end after a few seconds (the
  // player watched it). Called once a frame by the window; headless runs raise SDK events
  // themselves.
  static void Step();
  static void Reset();
};
