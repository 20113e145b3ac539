// The one pointer dispatch the window (mouse and touch) and the scenario runner share. A press
// raycasts from the top down: the overlays (native popup, adverts, an open drop-down's list)
// first, then the canvases from the highest sorting order, later siblings over earlier ones.
// The first graphic that is a raycast target stops the ray, and the press goes to the
// PointerTarget that owns it (on the graphic's object or its nearest ancestor that has one), so
// a dimmer or an overlay blocks what lies under it. A release over the pressed target clicks it;
// moves while pressed drag it. A press that hits nothing at all is the game's: it holds Mouse0.
#pragma once

#include <optional>
#include <string>

#include "platform/object/game_object.h"
#include "platform/ui/ui_overlays.h"

class Dropdown;

struct PointerEvent {
  Vector2 position;       // screen pixels, origin top left
  Vector2 pressPosition;  // where the press began
};

// Implemented by the components that take the pointer (the Selectables, the first-person view).
class PointerTarget {
 public:
  virtual ~PointerTarget() = default;
  virtual void OnPointerDown(const PointerEvent&) {}
  virtual void OnDrag(const PointerEvent&) {}
  virtual void OnPointerUp(const PointerEvent&) {}
  // The release came over the target that was pressed.
  virtual void OnPointerClick(const PointerEvent&) {}
};

struct PointerHit {
  GameObject* graphic = nullptr;       // the canvas graphic the ray stopped at
  Component* target = nullptr;         // the PointerTarget owning it; null: it only blocks
  std::optional<OverlayItem> overlay;  // or the overlay item it stopped at

  bool Nothing() const { return !graphic && !overlay; }
  // What took the pointer, for messages: "Button \"Canvas/Main Menu/ShopBtn\"".
  std::string Describe() const;
};

// Whether the element has a graphic that stops the pointer's ray there.
bool StopsPointer(const UiElement& element);

class PointerDispatch {
 public:
  // What a press at `position` would reach, without pressing.
  static PointerHit Raycast(Vector2 position);
  // The pointer (left mouse button or a finger) goes down, moves, comes up.
  static PointerHit Down(Vector2 position);
  static void Move(Vector2 position);
  static void Up();

  static bool IsDown();
  // The pointer's last position, when there is one on the screen.
  static std::optional<Vector2> Position();
  // What the pointer holds pressed: a target, or an overlay item by its id. Empty when none.
  // (What it is over is Raycast(*Position()).)
  static Component* Pressed();
  static std::string PressedOverlay();
  // The pointer left the screen (a mouse leaving the window, a finger lifted).
  static void Leave();

  // The drop-down whose list is open; a drop-down's click opens it, a choice or a press
  // elsewhere closes it.
  static Dropdown* ExpandedDropdown();
  static void Expand(Dropdown* dropdown);
  static void CollapseDropdown();

  static void Reset();
};
