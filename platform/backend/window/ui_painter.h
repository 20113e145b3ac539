// Draws the engine's UI model with Dear ImGui's draw lists inside the current ImGui frame: the
// canvases where UiLayout puts them (the minimap's map view among them), then the overlays
// (drop-down lists, adverts, the native popup) where UiOverlays puts them, and a movie playing. It
// only draws: the pointer reaches the model through PointerDispatch, and the looks of hover and
// press come from there.
#pragma once

#include <string>
#include <vector>

#include "platform/object/math.h"
#include "platform/ui/text_layout.h"
#include "platform/ui/ui_overlays.h"

struct ImFont;
struct ImDrawList;
struct ImGuiIO;
struct ScreenRect;
struct UiElement;
class Component;
class MiniMap;

// The font the UI is drawn with (DejaVu Sans Bold where installed, else Dear ImGui's own), added
// to the atlas of `io`. Label sizes measured with it match what the painter draws.
ImFont* LoadUiFont(ImGuiIO& io);
// How wide `font` draws a line of text: what the painter lays labels out with.
TextWidth UiTextWidth(ImFont* font);

class UiPainter {
 public:
  explicit UiPainter(ImFont* font);
  // Draws the frame's UI for a window of `windowSize` logical pixels.
  void Draw(Vector2 windowSize);

 private:
  void DrawElement(const UiElement& element);
  void DrawMapView(const MiniMap& map, const ScreenRect& rect);
  void DrawMovie();
  void DrawOverlay(const OverlayItem& item);
  float Scale() const { return scale_; }
  // Draws `text` laid out in `rect` (see LayOutText) at font size `size`.
  void CenteredText(ImDrawList* list, float size, const ScreenRect& rect, unsigned colour,
                    const std::string& text);

  ImFont* font_ = nullptr;
  TextWidth textWidth_;
  // Kept from label to label, so laying out text allocates nothing once it has grown.
  TextLayout textLayout_;
  ImDrawList* drawList_ = nullptr;
  // Kept from frame to frame, so laying out the overlays allocates nothing.
  std::vector<OverlayItem> overlays_;
  Vector2 windowSize_;
  float scale_ = 1;
  const Component* hovered_ = nullptr;
  const Component* pressed_ = nullptr;
  std::string hoveredOverlay_;
  std::string pressedOverlay_;
};
