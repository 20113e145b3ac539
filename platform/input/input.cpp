/*
 * Turns raw key changes into per-frame answers. SetKey gathers changes as they arrive, BeginFrame
 * freezes them into the tables that the key and button queries read, and these stay fixed until
 * the next BeginFrame. Axes and the pointer bypass that step: a value set is readable at once. All
 * state is shared by the whole process, and Reset clears it.
 */
#include "platform/input/input.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <map>
#include <utility>
#include <vector>

namespace {
constexpr size_t kKeys = static_cast<size_t>(KeyCode::Count);
std::array<bool, kKeys> raw{};       // what the backend says now
std::array<bool, kKeys> held{};      // this frame
std::array<bool, kKeys> previous{};  // last frame
// A key pressed and released between two frames still counts as one press, and a key released
// and pressed again between two frames counts as a new press although it reads held throughout.
std::array<bool, kKeys> pressedSince{};
std::array<bool, kKeys> freshPress{};  // went from up to down since the last frame
std::array<bool, kKeys> down{};        // this frame

// The transparent comparator lets GetAxis look up a string_view without building a string.
std::map<std::string, float, std::less<>> axes;
Vector2 pointer;

constexpr std::array<std::string_view, kKeys> kNames = {
    "None",    "Escape",    "Space",     "Return",     "Tab",    "LeftShift", "LeftControl",
    "UpArrow", "DownArrow", "LeftArrow", "RightArrow", "A",      "B",         "C",
    "D",       "E",         "F",         "G",          "H",      "I",         "J",
    "K",       "L",         "M",         "N",          "O",      "P",         "Q",
    "R",       "S",         "T",         "U",          "V",      "W",         "X",
    "Y",       "Z",         "Alpha0",    "Alpha1",     "Alpha2", "Alpha3",    "Alpha4",
    "Alpha5",  "Alpha6",    "Alpha7",    "Alpha8",     "Alpha9", "Mouse0",    "Mouse1",
    "Mouse2",  "F9",        "F11"};
// Names follow the order of KeyCode. Too few initialisers would leave empty views at the end,
// which this catches; a swapped pair would pass.
static_assert(!kNames.back().empty(), "every key needs a name");

const std::vector<std::pair<std::string_view, std::vector<KeyCode>>>& Buttons() {
  static const std::vector<std::pair<std::string_view, std::vector<KeyCode>>> buttons = {
      {"Jump", {KeyCode::Space}},    {"Fire1", {KeyCode::Mouse0, KeyCode::LeftControl}},
      {"Use", {KeyCode::E}},         {"Light", {KeyCode::F}},
      {"Submit", {KeyCode::Return}}, {"Cancel", {KeyCode::Escape}},
      {"Run", {KeyCode::LeftShift}},
  };
  return buttons;
}

constexpr std::array<std::string_view, 9> kAxes = {"Horizontal", "Vertical", "Mouse X",
                                                   "Mouse Y",    "Stick X",  "Stick Y",
                                                   "Look X",     "Look Y",   "Mouse ScrollWheel"};

size_t Index(KeyCode key) {
  assert(key >= KeyCode::None && key < KeyCode::Count && "not a key");
  return static_cast<size_t>(key);
}
}  // namespace

bool Input::GetKey(KeyCode key) {
  return held[Index(key)];
}
bool Input::GetKeyDown(KeyCode key) {
  return down[Index(key)];
}
// Compares two frames, so a release and new press between frames gives no key up, though
// GetKeyDown reports the press.
bool Input::GetKeyUp(KeyCode key) {
  return !held[Index(key)] && previous[Index(key)];
}

bool Input::GetButton(std::string_view button) {
  for (const auto& [name, keys] : Buttons())
    if (name == button) return std::any_of(keys.begin(), keys.end(), GetKey);
  return false;
}

bool Input::GetButtonDown(std::string_view button) {
  for (const auto& [name, keys] : Buttons())
    if (name == button) return std::any_of(keys.begin(), keys.end(), GetKeyDown);
  return false;
}

// Keys add to the stored value, and only the three axes with keys are clamped: a stored 0.5 on
// "Horizontal" with D held gives 1.5, returned as 1. Other axes come back as stored, or 0 if never
// set.
float Input::GetAxis(std::string_view axis) {
  float value = 0;
  if (auto it = axes.find(axis); it != axes.end()) value = it->second;
  auto key = [](KeyCode k) { return GetKey(k) ? 1.0f : 0.0f; };
  if (axis == "Horizontal") {
    value += key(KeyCode::D) - key(KeyCode::A);
  } else if (axis == "Look X") {
    // The left and right arrows turn rather than step aside.
    value += key(KeyCode::RightArrow) - key(KeyCode::LeftArrow);
  } else if (axis == "Vertical") {
    // W and the up arrow together still count as 1, and opposite directions cancel to 0.
    value += (GetKey(KeyCode::W) || GetKey(KeyCode::UpArrow) ? 1.0f : 0.0f) -
             (GetKey(KeyCode::S) || GetKey(KeyCode::DownArrow) ? 1.0f : 0.0f);
  } else {
    return value;
  }
  return std::clamp(value, -1.0f, 1.0f);
}

Vector2 Input::mousePosition() {
  return pointer;
}

bool Input::anyKeyDown() {
  // Starts past KeyCode::None; mouse buttons count as keys here.
  for (size_t i = 1; i < kKeys; ++i)
    if (down[i]) return true;
  return false;
}

void Input::SetKey(KeyCode key, bool isDown) {
  size_t i = Index(key);
  // Must run before raw is updated: a repeated down report for a key already down is then no new
  // press.
  if (isDown && !raw[i]) freshPress[i] = true;
  if (isDown) pressedSince[i] = true;
  raw[i] = isDown;
}

// The value stands until it is set again or Reset runs, since BeginFrame leaves axes alone.
void Input::SetAxis(std::string_view axis, float value) {
  axes[std::string(axis)] = value;
}
void Input::SetMousePosition(Vector2 position) {
  pointer = position;
}

// Call once per frame, after the raw state is fed. The old held table must be saved before it is
// overwritten. A tap between frames leaves raw false but pressedSince true, so the key reads held
// and down for this frame, then up in the next.
void Input::BeginFrame() {
  previous = held;
  // A bitwise or: the short-circuit one made a branch per key, and this runs every frame.
  for (size_t i = 0; i < kKeys; ++i) held[i] = raw[i] | pressedSince[i];
  down = freshPress;
  pressedSince = {};
  freshPress = {};
}

void Input::Reset() {
  raw = {};
  held = {};
  previous = {};
  pressedSince = {};
  freshPress = {};
  down = {};
  axes.clear();
  pointer = {};
}

// Matches exactly, case included.
KeyCode Input::KeyFromName(std::string_view name) {
  for (size_t i = 1; i < kKeys; ++i)
    if (kNames[i] == name) return static_cast<KeyCode>(i);
  return KeyCode::None;
}

std::string_view Input::KeyName(KeyCode key) {
  return kNames[Index(key)];
}

bool Input::IsKnownAxis(std::string_view axis) {
  return std::find(kAxes.begin(), kAxes.end(), axis) != kAxes.end();
}

bool Input::IsKnownButton(std::string_view button) {
  for (const auto& [name, keys] : Buttons())
    if (name == button) return true;
  return false;
}
