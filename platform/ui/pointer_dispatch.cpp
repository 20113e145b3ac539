/*
 * Turns pointer positions into presses, drags and clicks, using one shared state. Down raycasts
 * once and records what took the press: an overlay item, a component or the game. Move sends drags
 * to the recorded component wherever the pointer now is, and Up raycasts again to decide whether
 * the release counts as a click. The open drop-down is kept in the same state but does not depend
 * on the press.
 */
#include "platform/ui/pointer_dispatch.h"

#include "platform/input/input.h"
#include "platform/reflect/class_info.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/graphic.h"
#include "platform/ui/slider.h"
#include "platform/ui/ui_layout.h"

namespace {
// A press sets at most one of pressed, pressedOverlay and pressedGame; one that lands on a graphic
// without an owner sets none, so it is swallowed. Up clears whichever was set.
struct State {
  std::optional<Vector2> position;
  bool down = false;
  Vector2 pressPosition;
  Ref<Component> pressed;
  std::string pressedOverlay;
  bool pressedGame = false;  // the press hit nothing: Mouse0 is held for the game
  Ref<Dropdown> expanded;
};
State& S() {
  static State state;
  return state;
}

PointerTarget* AsTarget(Component* component) {
  return dynamic_cast<PointerTarget*>(component);
}

// Walks up from the graphic itself to the nearest object with a PointerTarget. Whether that target
// can be used is not asked here, so a greyed button still takes the press and its own handler
// decides.
Component* OwnerOf(GameObject* graphic) {
  for (GameObject* object = graphic; object; object = object->parent())
    for (const auto& component : object->components())
      if (AsTarget(component.get())) return component.get();
  return nullptr;
}

// Reads the press position from the state, so Down must store it before building an event.
PointerEvent EventAt(Vector2 position) {
  return {position, S().pressPosition};
}

// Inside the element's rectangle, or on the part of a slider's knob past either end of its bar.
bool Hits(const UiElement& element, Vector2 position) {
  // For a bar at x 100, 200 wide and 20 high, the knob radius is max(8, 9) = 9, so presses from x
  // 91 up to but not including 309 count. The slider lookup comes last, so it runs only for
  // positions in those end strips.
  const ScreenRect& r = element.rect;
  if (r.Contains(position)) return true;
  if (position.y < r.y || position.y >= r.y + r.height) return false;
  float reach = Slider::KnobRadius(r.height);
  if (position.x < r.x - reach || position.x >= r.x + r.width + reach) return false;
  auto* slider = element.object->GetComponent<Slider>();
  return slider && slider->enabled();
}
}  // namespace

bool StopsPointer(const UiElement& element) {
  if (!element.blocksRaycasts) return false;
  for (const auto& component : element.object->components())
    if (auto* graphic = dynamic_cast<Graphic*>(component.get());
        graphic && graphic->enabled() && graphic->raycastTarget)
      return true;
  return false;
}

std::string PointerHit::Describe() const {
  if (overlay) return overlay->name;
  if (target) return target->GetClassInfo().name + " \"" + target->gameObject()->Path() + "\"";
  if (graphic) return "\"" + graphic->Path() + "\"";
  return "nothing";
}

// Both lists are walked backwards because their last entry is the topmost. A graphic without an
// owner still ends the search, with a null target, so nothing beneath it is reached.
PointerHit PointerDispatch::Raycast(Vector2 position) {
  PointerHit hit;
  // Kept between calls: the raycast runs on every frame of play.
  static std::vector<OverlayItem> overlays;
  UiOverlays::Items(overlays);
  for (auto it = overlays.rbegin(); it != overlays.rend(); ++it)
    if (it->blocksPointer && it->rect.Contains(position)) {
      // Copies the item, because the static list is refilled by the next raycast.
      hit.overlay = *it;
      return hit;
    }
  static std::vector<UiElement> elements;
  UiLayout::Elements(elements);
  for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
    if (!Hits(*it, position) || !StopsPointer(*it)) continue;
    hit.graphic = it->object;
    hit.target = OwnerOf(it->object);
    return hit;
  }
  return hit;
}

PointerHit PointerDispatch::Down(Vector2 position) {
  State& s = S();
  // A second press without a release first finishes the old one at its last position, so Mouse0 or
  // a pressed target is not left held.
  if (s.down) Up();
  s.position = position;
  s.down = true;
  s.pressPosition = position;
  PointerHit hit = Raycast(position);
  if (hit.overlay) {
    s.pressedOverlay = hit.overlay->id;
  } else if (hit.target) {
    // Recorded before the handler runs, so Pressed() already names the target inside it.
    s.pressed = hit.target;
    AsTarget(hit.target)->OnPointerDown(EventAt(position));
  } else if (hit.Nothing()) {
    s.pressedGame = true;
    Input::SetKey(KeyCode::Mouse0, true);
  }
  return hit;
}

void PointerDispatch::Move(Vector2 position) {
  State& s = S();
  s.position = position;
  if (!s.down) return;
  if (Component* pressed = s.pressed.get()) AsTarget(pressed)->OnDrag(EventAt(position));
}

void PointerDispatch::Up() {
  State& s = S();
  if (!s.down) return;
  // Cleared before any handler runs, so IsDown() is false during the release and a nested Up
  // returns at once.
  s.down = false;
  Vector2 position = s.position.value_or(s.pressPosition);
  if (s.pressedGame) {
    s.pressedGame = false;
    Input::SetKey(KeyCode::Mouse0, false);
    return;
  }
  // Taken before OnPointerUp, so the click is judged by what lay under the pointer at the release,
  // not by what that handler changes.
  PointerHit over = Raycast(position);
  if (!s.pressedOverlay.empty()) {
    // Moved out before the callback, which may itself start a press or reset the dispatch. The
    // items are rebuilt on each raycast, so the id is what tells whether this is the same one.
    std::string pressed = std::move(s.pressedOverlay);
    s.pressedOverlay.clear();
    if (over.overlay && over.overlay->id == pressed && over.overlay->onClick)
      over.overlay->onClick();
    return;
  }
  Component* pressed = s.pressed.get();
  s.pressed = nullptr;
  // The component may have gone while it was held; then there is nobody to tell.
  if (!pressed) return;
  PointerTarget* target = AsTarget(pressed);
  target->OnPointerUp(EventAt(position));
  if (over.target == pressed) target->OnPointerClick(EventAt(position));
}

bool PointerDispatch::IsDown() {
  return S().down;
}

std::optional<Vector2> PointerDispatch::Position() {
  return S().position;
}

Component* PointerDispatch::Pressed() {
  return S().pressed.get();
}

std::string PointerDispatch::PressedOverlay() {
  return S().pressedOverlay;
}

void PointerDispatch::Leave() {
  // Must come before the position is cleared, since Up releases at the last known position.
  if (S().down) Up();
  S().position.reset();
}

Dropdown* PointerDispatch::ExpandedDropdown() {
  Dropdown* dropdown = S().expanded.get();
  // A list whose drop-down can no longer be used is closed here, when someone asks for it, rather
  // than at the moment it became unusable.
  if (dropdown && !dropdown->Usable()) {
    S().expanded = nullptr;
    return nullptr;
  }
  return dropdown;
}

void PointerDispatch::Expand(Dropdown* dropdown) {
  S().expanded = dropdown;
}

void PointerDispatch::CollapseDropdown() {
  S().expanded = nullptr;
}

void PointerDispatch::Reset() {
  // Lets go of Mouse0 if the game held it, but calls no release or click handler on a pressed
  // target.
  if (S().pressedGame) Input::SetKey(KeyCode::Mouse0, false);
  S() = State{};
}
