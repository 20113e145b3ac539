/*
 * Paints the canvas UI, its overlays and a playing movie into ImGui draw lists. Draw() records the
 * window size, scale and pointer state, then walks the laid-out elements and paints each from its
 * components; overlays follow in the same list, and a movie goes to the foreground list above
 * them. The drawing helpers read that recorded state, so they depend on Draw() having set it
 * first. Rotation is applied afterwards, to vertices already in the list.
 */
#include "platform/backend/window/ui_painter.h"

#include <imgui.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <optional>

#include "platform/packages/minimap.h"
#include "platform/packages/movie_player.h"
#include "platform/render/renderer.h"
#include "platform/scene/world.h"
#include "platform/ui/button.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/image.h"
#include "platform/ui/pointer_dispatch.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/text_layout.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_layout.h"
#include "platform/ui/ui_overlays.h"

namespace {
constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// The extra alpha multiplies the colour's own: 0.5 with alpha 0.5 gives 0.25.
ImU32 ToImColor(Color c, float alpha = 1) {
  return ImGui::ColorConvertFloat4ToU32({c.r, c.g, c.b, std::clamp(c.a * alpha, 0.0f, 1.0f)});
}

ImVec2 Min(const ScreenRect& r) {
  return {r.x, r.y};
}
ImVec2 Max(const ScreenRect& r) {
  return {r.x + r.width, r.y + r.height};
}

// Turns the vertices drawn since `start` about `pivot`, and fades them by `alpha`: so a widget
// and its children rotate and fade as one, whatever drew them.
void TransformVertices(ImDrawList* list, int start, ImVec2 pivot, float radians, float alpha) {
  float c = std::cos(radians), s = std::sin(radians);
  for (int i = start; i < list->VtxBuffer.Size; ++i) {
    ImDrawVert& v = list->VtxBuffer[i];
    if (radians != 0) {
      float x = v.pos.x - pivot.x, y = v.pos.y - pivot.y;
      // Positive radians turn clockwise on screen, where y runs down: about a pivot at the origin,
      // (1, 0) turned by 90 degrees becomes (0, 1).
      v.pos = {pivot.x + x * c - y * s, pivot.y + x * s + y * c};
    }
    if (alpha < 1) {
      // Only the alpha byte is rescaled: 255 at alpha 0.5 rounds to 128, and the colour bytes are
      // kept.
      auto a = static_cast<unsigned>(std::lround(((v.col >> IM_COL32_A_SHIFT) & 0xFF) * alpha));
      v.col = (v.col & ~IM_COL32_A_MASK) | (a << IM_COL32_A_SHIFT);
    }
  }
}
}  // namespace

// The returned function holds the raw font pointer, so the font must outlive it. The end of the
// text is passed explicitly because a string_view need not end in a null character.
TextWidth UiTextWidth(ImFont* font) {
  return [font](std::string_view text, float size) {
    return font->CalcTextSizeA(size, FLT_MAX, 0, text.data(), text.data() + text.size()).x;
  };
}

ImFont* LoadUiFont(ImGuiIO& io) {
  // A missing or unloadable file leaves font null, and ImGui's built-in font takes its place
  // below. The atlas in io owns either one.
  ImFont* font =
      std::filesystem::exists(kFontPath) ? io.Fonts->AddFontFromFileTTF(kFontPath, 40) : nullptr;
  if (!font) {
    ImFontConfig config;
    config.SizePixels = 26;
    font = io.Fonts->AddFontDefault(&config);
  }
  return font;
}

UiPainter::UiPainter(ImFont* font) : font_(font), textWidth_(UiTextWidth(font)) {}

void UiPainter::CenteredText(ImDrawList* list, float size, const ScreenRect& rect, unsigned colour,
                             const std::string& text) {
  // The layout is rebuilt in textLayout_ on each call. Drawing takes the size from the layout, not
  // from the argument, so the glyphs match the positions computed for them.
  LayOutText(text, size, rect, textWidth_, textLayout_);
  for (const TextLine& line : textLayout_.lines)
    list->AddText(font_, textLayout_.size, {line.x, line.y}, colour, line.text.data(),
                  line.text.data() + line.text.size());
}

void UiPainter::Draw(Vector2 windowSize) {
  windowSize_ = windowSize;
  scale_ = CanvasScaler::ScaleFactor(windowSize);
  drawList_ = ImGui::GetBackgroundDrawList();
  // One raycast a frame for the hover look.
  hovered_ = nullptr;
  hoveredOverlay_.clear();
  // With no pointer position both hover fields stay empty, so nothing keeps last frame's hover
  // look.
  if (std::optional<Vector2> pointer = PointerDispatch::Position()) {
    PointerHit hit = PointerDispatch::Raycast(*pointer);
    hovered_ = hit.target;
    if (hit.overlay) hoveredOverlay_ = hit.overlay->id;
  }
  pressed_ = PointerDispatch::Pressed();
  pressedOverlay_ = PointerDispatch::PressedOverlay();
  // A widget turned by its transform turns with its children: the vertices drawn for a subtree
  // turn about its pivot once the subtree is drawn.
  struct Turn {
    int depth;
    // An index rather than a pointer, since the vertex buffer can move as it grows.
    int firstVertex;
    ImVec2 pivot;
    float radians;
  };
  std::vector<Turn> turns;
  // Ends the open turns at this depth or deeper, so elements must arrive parent first, each
  // subtree in one run. With turns open at depths 1 and 2, a new element at depth 2 ends just the
  // second. Inner turns end first: a child's vertices turn about its own pivot, then again about
  // its parent's.
  auto finish = [&](int depth) {
    while (!turns.empty() && turns.back().depth >= depth) {
      // Alpha 1 leaves the colours untouched, so this pass only moves vertices.
      TransformVertices(drawList_, turns.back().firstVertex, turns.back().pivot,
                        turns.back().radians, 1);
      turns.pop_back();
    }
  };
  for (const UiElement& element : UiLayout::Elements()) {
    finish(element.depth);
    float degrees = element.object->transform.localEulerAngles().z;
    if (std::abs(degrees) > 0.01f) {
      auto* layout = element.object->GetComponent<RectTransform>();
      // The pivot's y counts from the bottom, hence 1 - pivot.y below: a pivot of 0.25 in a height
      // of 100 lies 75 pixels under the top edge.
      const ScreenRect& r = element.rect;
      // The canvas counts angles counter-clockwise with y up; the screen's y runs down.
      turns.push_back({element.depth,
                       drawList_->VtxBuffer.Size,
                       {r.x + layout->pivot.x * r.width, r.y + (1 - layout->pivot.y) * r.height},
                       -degrees * 3.14159265f / 180});
    }
    // Drawn after the turn is recorded, so the element's own vertices fall inside its range.
    DrawElement(element);
  }
  // The last subtrees have no later element to end them. This has to come before the overlays, or
  // their vertices would turn too.
  finish(0);
  UiOverlays::Items(overlays_);
  for (const OverlayItem& item : overlays_) DrawOverlay(item);
  DrawMovie();
}

// Keeps no animation state between frames: name, hue and motion follow from the file name and
// progress alone.
void UiPainter::DrawMovie() {
  std::optional<PlayingMovie> movie = Movies::Current();
  if (!movie) return;
  // The publisher's name from the clip's file name, and a hue of its own from that name.
  std::string name = movie->file.substr(0, movie->file.find('.'));
  // The cast matters: toupper is undefined for a negative char, which a byte outside ASCII can be.
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // This is 32-bit FNV-1a, relying on unsigned wrap-around. It runs over the upper-cased name, so
  // the case of ASCII letters in the file name does not change the hue.
  unsigned hash = 2166136261u;
  for (char c : name) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  float hue = (hash % 360) / 360.0f;
  ImVec4 accent;
  ImGui::ColorConvertHSVtoRGB(hue, 0.65f, 1.0f, accent.x, accent.y, accent.z);
  // In over the first fifth, out over the last fifth, on black.
  float t = static_cast<float>(movie->progress);
  // The smaller ramp wins: progress 0.1 gives min(0.5, 4.5) = 0.5, progress 0.5 gives 2.5, clamped
  // to 1, and progress 0.9 gives 0.5 again.
  float fade = std::clamp(std::min(t / 0.2f, (1 - t) / 0.2f), 0.0f, 1.0f);
  // Smoothstep eases both ends: 0, 0.5 and 1 stay put, while 0.25 becomes about 0.16.
  fade = fade * fade * (3 - 2 * fade);
  auto tint = [fade](float r, float g, float b, float a = 1) {
    return ImGui::ColorConvertFloat4ToU32({r, g, b, a * fade});
  };
  ImDrawList* list = ImGui::GetForegroundDrawList();
  float w = windowSize_.x, h = windowSize_.y, s = scale_;
  // This black ignores the fade, so the UI underneath stays hidden even while the picture is
  // faint.
  list->AddRectFilled({0, 0}, {w, h}, IM_COL32(0, 0, 0, 255));
  // The corner colours run clockwise from the upper left: dark along the top, a quarter of the
  // accent along the bottom.
  list->AddRectFilledMultiColor({0, 0}, {w, h}, tint(0.05f, 0.06f, 0.12f),
                                tint(0.05f, 0.06f, 0.12f),
                                tint(accent.x * 0.25f, accent.y * 0.25f, accent.z * 0.25f),
                                tint(accent.x * 0.25f, accent.y * 0.25f, accent.z * 0.25f));
  // The emblem: a ring of rays that turns slowly round a disc, drawn from the clip's progress.
  ImVec2 centre{w / 2, h * 0.4f};
  float radius = h * 0.13f;
  for (int ray = 0; ray < 12; ++ray) {
    // The rays stand 30 degrees apart, and progress adds up to 1.2 radians, about 69 degrees over
    // the whole movie.
    float a = ray * 6.2831853f / 12 + t * 1.2f;
    ImVec2 inner{centre.x + std::cos(a) * radius * 1.15f, centre.y + std::sin(a) * radius * 1.15f};
    ImVec2 left{centre.x + std::cos(a - 0.12f) * radius * 1.5f,
                centre.y + std::sin(a - 0.12f) * radius * 1.5f};
    ImVec2 right{centre.x + std::cos(a + 0.12f) * radius * 1.5f,
                 centre.y + std::sin(a + 0.12f) * radius * 1.5f};
    list->AddTriangleFilled(inner, left, right, tint(accent.x, accent.y, accent.z, 0.85f));
  }
  list->AddCircleFilled(centre, radius, tint(accent.x, accent.y, accent.z), 64);
  // Covers the accent disc out to 0.72 of its radius, which leaves a ring.
  list->AddCircleFilled(centre, radius * 0.72f, tint(0.05f, 0.06f, 0.12f), 64);
  list->AddTriangleFilled(
      {centre.x - radius * 0.5f, centre.y + radius * 0.35f}, {centre.x, centre.y - radius * 0.45f},
      {centre.x + radius * 0.5f, centre.y + radius * 0.35f}, tint(accent.x, accent.y, accent.z));
  CenteredText(list, 84 * s, {0, h * 0.62f, w, 100 * s}, tint(0.96f, 0.95f, 0.92f), name);
  CenteredText(list, 28 * s, {0, h * 0.62f + 100 * s, w, 40 * s},
               tint(accent.x, accent.y, accent.z), "G A M E S");
}

// An object may carry several of these components. They are painted in a fixed order, each over
// the one before, with the object's own text last.
void UiPainter::DrawElement(const UiElement& element) {
  const ScreenRect& rect = element.rect;
  // A widget half a pixel or less in either direction is skipped whole, its text included.
  if (rect.width <= 0.5f || rect.height <= 0.5f) return;
  const GameObject& object = *element.object;
  float alpha = element.groupAlpha;
  // The corners grow with the height up to a limit: 50 pixels high gives 9, and from about 78
  // upwards it stays 14.
  float rounding = std::min(rect.height * 0.18f, 14.0f);
  auto* button = object.GetComponent<Button>();
  auto* image = object.GetComponent<Image>();
  if (image && image->enabled()) {
    ScreenRect filled = rect;
    // The fill is cut from the right: an amount of 0.25 draws the left 50 of 200 pixels.
    filled.width *= image->fillAmount;
    if (filled.width > 0 && image->color.a * image->alpha() * alpha > 0)
      drawList_->AddRectFilled(Min(filled), Max(filled),
                               ToImColor(image->color, image->alpha() * alpha),
                               button ? rounding : 0);
  }
  if (auto* map = object.GetComponent<MiniMap>(); map && map->enabled()) DrawMapView(*map, rect);
  if (button && button->enabled()) {
    // The plate depends on the component being absent, not on its being disabled: a button with a
    // disabled Image gets no plate.
    if (!image)
      drawList_->AddRectFilled(Min(rect), Max(rect), ToImColor({0.16f, 0.17f, 0.2f, 0.9f}, alpha),
                               rounding);
    bool usable = button->Usable().Ok();
    // Pressed wins over hovered, and hover shows only while nothing is held, so dragging from one
    // button across another does not light the second.
    if (usable && pressed_ == button)
      drawList_->AddRectFilled(Min(rect), Max(rect), IM_COL32(0, 0, 0, 70), rounding);
    else if (usable && hovered_ == button && !pressed_)
      drawList_->AddRectFilled(Min(rect), Max(rect), IM_COL32(255, 255, 255, 40), rounding);
    // Tested apart from Usable(): when that refuses but interactable is set, the button loses its
    // hover and press looks without being dimmed.
    if (!button->interactable)
      drawList_->AddRectFilled(Min(rect), Max(rect), IM_COL32(0, 0, 0, 110), rounding);
    drawList_->AddRect(Min(rect), Max(rect), ToImColor({1, 1, 1, 0.24f}, alpha), rounding, 0, 2);
  }
  if (auto* slider = object.GetComponent<Slider>(); slider && slider->enabled()) {
    float range = slider->maxValue - slider->minValue;
    // An empty range would divide by zero, so the knob then rests at the left. Otherwise, a value
    // of 15 between 10 and 30 gives 0.25.
    float t = range != 0 ? std::clamp((slider->value - slider->minValue) / range, 0.0f, 1.0f) : 0;
    float trackY = rect.y + rect.height / 2;
    // This is half the bar's thickness, so the bar is at least 6 pixels thick.
    float track = std::max(3.0f, rect.height * 0.12f);
    float knob = Slider::KnobRadius(rect.height);
    drawList_->AddRectFilled({rect.x, trackY - track}, {rect.x + rect.width, trackY + track},
                             ToImColor({0.12f, 0.12f, 0.12f, 0.8f}, alpha), track);
    drawList_->AddRectFilled({rect.x, trackY - track}, {rect.x + rect.width * t, trackY + track},
                             ToImColor({0.94f, 0.67f, 0.16f, 1}, alpha), track);
    bool active = pressed_ == slider || (hovered_ == slider && !pressed_);
    drawList_->AddCircleFilled({rect.x + rect.width * t, trackY}, active ? knob * 1.1f : knob,
                               ToImColor({0.98f, 0.98f, 0.98f, 1}, alpha));
  }
  if (auto* toggle = object.GetComponent<Toggle>(); toggle && toggle->enabled()) {
    // A tall row does not get a huge switch: it stops at 48 scaled pixels and sits against the
    // right edge, centred vertically.
    float height = std::min(rect.height, 48.0f * scale_);
    float width = height * 1.9f;
    ImVec2 at{rect.x + rect.width - width, rect.y + (rect.height - height) / 2};
    Color track = toggle->isOn ? Color{0.27f, 0.75f, 0.35f, 1} : Color{0.35f, 0.35f, 0.35f, 1};
    drawList_->AddRectFilled(at, {at.x + width, at.y + height}, ToImColor(track, alpha),
                             height / 2);
    // Half a height from either end is the centre of the track's round cap, so the knob sits
    // evenly inside it.
    float knobX = toggle->isOn ? at.x + width - height / 2 : at.x + height / 2;
    drawList_->AddCircleFilled({knobX, at.y + height / 2}, height * 0.4f,
                               ToImColor({1, 1, 1, 1}, alpha));
  }
  if (auto* dropdown = object.GetComponent<Dropdown>(); dropdown && dropdown->enabled()) {
    // The field also stays lit while its list is open, wherever the pointer is.
    bool lit = pressed_ == dropdown || (hovered_ == dropdown && !pressed_) ||
               PointerDispatch::ExpandedDropdown() == dropdown;
    Color field = lit ? Color{0.26f, 0.29f, 0.34f, 1} : Color{0.2f, 0.22f, 0.26f, 1};
    drawList_->AddRectFilled(Min(rect), Max(rect), ToImColor(field, alpha), rounding);
    float arrow = rect.height * 0.18f;
    // The arrow is centred in a square as wide as the field is high, at the right end. The label
    // below gives up that same width, so the text is laid out clear of it.
    ImVec2 tip{rect.x + rect.width - rect.height * 0.5f, rect.y + rect.height / 2 + arrow / 2};
    drawList_->AddTriangleFilled({tip.x - arrow, tip.y - arrow}, {tip.x + arrow, tip.y - arrow},
                                 tip, ToImColor({0.95f, 0.93f, 0.85f, 1}, alpha));
    ScreenRect label = rect;
    label.width -= rect.height;
    CenteredText(drawList_, rect.height * 0.45f, label, ToImColor({0.95f, 0.93f, 0.85f, 1}, alpha),
                 dropdown->CurrentText());
  }
  // The font size follows the window scale and the element's vertical scale; a purely horizontal
  // scale does not change it.
  if (auto* text = object.GetComponent<Text>(); text && text->enabled() && !text->text.empty())
    CenteredText(drawList_, text->fontSize * scale_ * element.scale.y, rect,
                 ToImColor(text->color, alpha), text->text);
}

void UiPainter::DrawMapView(const MiniMap& map, const ScreenRect& rect) {
  GameObject* centre = map.Target();
  // The radius divides every offset below, so it must be positive. Without a target there is no
  // centre to draw around.
  if (!centre || map.radius <= 0) return;
  ImVec2 middle{rect.x + rect.width / 2, rect.y + rect.height / 2};
  // Leaves a 4 pixel margin and never falls under 1, since a negative reach would mirror a tiny
  // map.
  Vector2 reach{std::max(1.0f, rect.width / 2 - 4), std::max(1.0f, rect.height / 2 - 4)};
  Vector3 origin = centre->transform.position();
  float radians = map.Heading() * 3.14159265f / 180;
  float c = std::cos(radians), s = std::sin(radians);
  // World ground point -> window pixel, with the player's heading up.
  auto toScreen = [&](Vector3 world) {
    // Height is dropped, and the radius maps to the reach on each axis. At heading 90 with radius
    // 20, a point 10 along world x gives x 0 and y 0.5: half the reach straight up.
    Vector3 offset = world - origin;
    float x = (offset.x * c - offset.z * s) / map.radius,
          y = (offset.x * s + offset.z * c) / map.radius;
    return ImVec2{middle.x + x * reach.x, middle.y - y * reach.y};
  };
  struct Footprint {
    const MeshRenderer* renderer;
    float top;
  };
  std::vector<Footprint> footprints;
  World::ForEachObject([&](GameObject& object) {
    if (!object.activeInHierarchy() || object.CompareTag("Player")) return;
    auto* renderer = object.GetComponent<MeshRenderer>();
    // See-through materials are left out, as footprints are painted opaque.
    if (!renderer || !renderer->enabled() || renderer->drawnMaterial().color.a < 1) return;
    // Renderers below a Player-tagged object are left out too; the arrow at the centre stands for
    // them.
    for (const GameObject* up = &object; up; up = up->parent())
      if (up->CompareTag("Player")) return;
    Vector3 position = object.transform.position();
    // Half the vertical scale is taken as the distance from centre to top and bottom, whatever the
    // rotation: a scale of 4 at y 1 spans -1 to 3.
    float half = object.transform.lossyScale().y / 2;
    // The sky and clouds overhead are not ground.
    if (position.y - half > origin.y + 15) return;
    footprints.push_back({renderer, position.y + half});
  });
  // Lowest tops first, so taller things cover lower ones as seen from above. Equal tops keep the
  // order in which they were visited.
  std::stable_sort(footprints.begin(), footprints.end(),
                   [](const Footprint& a, const Footprint& b) { return a.top < b.top; });
  // Footprints are not culled by distance, so the clip is what keeps them inside the map. It needs
  // the matching pop at the end.
  drawList_->PushClipRect(Min(rect), Max(rect), true);
  for (const Footprint& footprint : footprints) {
    const Transform& t = footprint.renderer->gameObject()->transform;
    Color base = footprint.renderer->drawnMaterial().color;
    // Lifted, so the night's dark colours still read as a map.
    Color lifted{std::min(1.0f, base.r * 1.6f + 0.08f), std::min(1.0f, base.g * 1.6f + 0.08f),
                 std::min(1.0f, base.b * 1.6f + 0.08f), 1};
    Vector3 p = t.position();
    Quaternion q = t.rotation();
    Vector3 size = t.lossyScale();
    // Half-extents along the object's own x and z axes, turned into the world. toScreen() then
    // flattens them, so a tilted box shows foreshortened.
    Vector3 ax = q * Vector3{size.x / 2, 0, 0};
    Vector3 az = q * Vector3{0, 0, size.z / 2};
    switch (footprint.renderer->mesh) {
      case MeshKind::Sphere:
      case MeshKind::Cylinder:
      case MeshKind::Capsule:
      case MeshKind::Tree:
      case MeshKind::Rock: {
        // Averages the two half-sizes: sizes 4 and 2 give 1.5, which at radius 30 and reach 100 is
        // 5 pixels. The minimum of 1.5 pixels below keeps small things visible.
        float pixels = (size.x + size.z) / 4 / map.radius * reach.x;
        drawList_->AddCircleFilled(toScreen(p), std::max(1.5f, pixels), ToImColor(lifted), 12);
        break;
      }
      default: {
        // The corners go round the outline in order; crossing over would break the convex fill.
        ImVec2 corners[4] = {toScreen(p - ax - az), toScreen(p + ax - az), toScreen(p + ax + az),
                             toScreen(p - ax + az)};
        drawList_->AddConvexPolyFilled(corners, 4, ToImColor(lifted));
        break;
      }
    }
  }
  // The player: an arrow at the centre, pointing the way they look.
  float arrow = std::min(rect.width, rect.height) * 0.05f;
  // It can point straight up at all times because toScreen() has already turned the world by the
  // heading.
  drawList_->AddTriangleFilled({middle.x, middle.y - arrow * 1.4f},
                               {middle.x - arrow, middle.y + arrow},
                               {middle.x + arrow, middle.y + arrow}, IM_COL32(255, 255, 255, 255));
  // The dark outline keeps the white arrow visible on pale ground.
  drawList_->AddTriangle({middle.x, middle.y - arrow * 1.4f}, {middle.x - arrow, middle.y + arrow},
                         {middle.x + arrow, middle.y + arrow}, IM_COL32(0, 0, 0, 255), 2);
  drawList_->PopClipRect();
}

// The item's rectangle and font size are used as they are; only the corner rounding is scaled
// here.
void UiPainter::DrawOverlay(const OverlayItem& item) {
  const ScreenRect& r = item.rect;
  // Searching backwards from position 0 can match only at the start, so this is a prefix test. It
  // picks light ink for titles and messages on the dark advert screen.
  bool onAdvert = item.id.rfind("advert/", 0) == 0;
  ImU32 ink = onAdvert ? IM_COL32(235, 235, 245, 255) : IM_COL32(25, 25, 25, 255);
  float rounding = 12 * scale_;
  switch (item.role) {
    case OverlayRole::Blocker:
      return;
    case OverlayRole::Shade:
      drawList_->AddRectFilled(Min(r), Max(r), IM_COL32(0, 0, 0, 150));
      return;
    case OverlayRole::AdvertScreen:
      drawList_->AddRectFilled(Min(r), Max(r), IM_COL32(12, 14, 30, 255));
      return;
    case OverlayRole::Banner:
      drawList_->AddRectFilled(Min(r), Max(r), IM_COL32(250, 250, 250, 235));
      CenteredText(drawList_, item.fontSize, r, IM_COL32(30, 30, 30, 255), item.text);
      return;
    case OverlayRole::Panel:
      drawList_->AddRectFilled(Min(r), Max(r), IM_COL32(245, 245, 245, 255), rounding);
      return;
    case OverlayRole::DropdownList:
      drawList_->AddRectFilled(Min(r), Max(r), IM_COL32(32, 35, 42, 250), 4);
      drawList_->AddRect(Min(r), Max(r), IM_COL32(255, 255, 255, 60), 4);
      return;
    case OverlayRole::DropdownOption: {
      // As with the widgets, hover counts only while no overlay is pressed. A lit option takes the
      // lit colour even when it is also the selected one.
      bool lit =
          item.id == pressedOverlay_ || (item.id == hoveredOverlay_ && pressedOverlay_.empty());
      if (lit || item.selected)
        drawList_->AddRectFilled(Min(r), Max(r),
                                 lit ? IM_COL32(240, 170, 40, 200) : IM_COL32(255, 255, 255, 30));
      CenteredText(drawList_, item.fontSize, r, IM_COL32(240, 238, 225, 255), item.text);
      return;
    }
    case OverlayRole::Title:
    case OverlayRole::Message:
      CenteredText(drawList_, item.fontSize, r, ink, item.text);
      return;
    // The label ignores ink and stays dark, because the button brings its own orange fill even on
    // an advert.
    case OverlayRole::Button: {
      ImU32 fill = IM_COL32(217, 140, 38, 255);
      if (item.id == pressedOverlay_)
        fill = IM_COL32(178, 115, 25, 255);
      else if (item.id == hoveredOverlay_ && pressedOverlay_.empty())
        fill = IM_COL32(242, 166, 51, 255);
      drawList_->AddRectFilled(Min(r), Max(r), fill, rounding);
      CenteredText(drawList_, item.fontSize, r, IM_COL32(25, 25, 25, 255), item.text);
      return;
    }
  }
}
