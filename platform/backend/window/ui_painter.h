// Draws the engine's UI model with Dear ImGui inside the current ImGui frame: the canvases in
// sorting order (the minimap's map view among them), the native popups as modal dialogs and the
// adverts on screen as a full-screen overlay. It holds no game logic: what the player does becomes
// a queued action (Button::Click, Slider::Slide, ...) that the caller runs after the frame is
// drawn.
#pragma once

#include <functional>
#include <map>
#include <vector>

#include "platform/backend/window/screen_layout.h"
#include "platform/object/game_object.h"

struct ImFont;
struct ImDrawList;
class MiniMap;

using UiActions = std::vector<std::function<void()>>;

class UiPainter {
 public:
  explicit UiPainter(ImFont* font) : font_(font) {}
  void Draw(Vector2 windowSize, UiActions& actions);

 private:
  enum class Interaction { Enabled, Blocked };
  void DrawCanvasTree(const GameObject& object, const CanvasScaling& scaling,
                      Interaction interaction, UiActions& actions);
  void DrawWidgets(const GameObject& object, const ScreenRect& rect, Interaction interaction,
                   UiActions& actions);
  void DrawMapView(const MiniMap& map, const ScreenRect& rect);
  void DrawPopup(UiActions& actions);
  void DrawAdverts(UiActions& actions);
  void DrawMovie();
  float TextScale() const { return windowSize_.y / 720.0f; }

  ImFont* font_ = nullptr;
  ImDrawList* drawList_ = nullptr;
  Vector2 windowSize_;
  struct AdvertState {
    double shownAt = 0;  // unscaled time it was first seen, for the overlay's own countdown
    bool finished = false;
  };
  std::map<int, AdvertState> adverts_;
};
