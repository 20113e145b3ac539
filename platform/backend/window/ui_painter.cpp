#include "platform/backend/window/ui_painter.h"

#include <fmt/format.h>
#include <imgui.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>

#include "platform/packages/minimap.h"
#include "platform/packages/movie_player.h"
#include "platform/packages/native_popup.h"
#include "platform/render/renderer.h"
#include "platform/scene/world.h"
#include "platform/sdk/sdk_hub.h"
#include "platform/time/time.h"
#include "platform/ui/animator.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"

namespace {
// An advert that does not close by itself is shown this long before its reward is earned.
constexpr double kAdvertSeconds = 5;

ImU32 ToImColor(Color c, float alpha = 1) {
  return ImGui::ColorConvertFloat4ToU32({c.r, c.g, c.b, std::clamp(c.a * alpha, 0.0f, 1.0f)});
}

ImVec2 Min(const ScreenRect& r) {
  return {r.x, r.y};
}
ImVec2 Max(const ScreenRect& r) {
  return {r.x + r.width, r.y + r.height};
}

const char* NetworkName(AdNetwork network) {
  switch (network) {
    case AdNetwork::Admob:
      return "AdMob";
    case AdNetwork::Lumen:
      return "Lumen";
    case AdNetwork::Facebook:
      return "Audience Network";
    case AdNetwork::AdColony:
      return "AdColony";
  }
  return "";
}

const char* FormatName(AdFormat format) {
  switch (format) {
    case AdFormat::Interstitial:
      return "Interstitial";
    case AdFormat::Rewarded:
      return "Rewarded video";
    case AdFormat::Banner:
      return "Banner";
  }
  return "";
}

// Text centred in a rectangle, wrapped to its width between words; a word wider than the
// rectangle shrinks the text instead of being broken.
void CenteredText(ImDrawList* list, ImFont* font, float size, const ScreenRect& rect, ImU32 colour,
                  const std::string& text) {
  float widestWord = 0;
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find_first_of(" \n", start);
    if (end == std::string::npos) end = text.size();
    widestWord =
        std::max(widestWord,
                 font->CalcTextSizeA(size, FLT_MAX, 0, text.data() + start, text.data() + end).x);
    start = end + 1;
  }
  if (rect.width > 0 && widestWord > rect.width) size *= rect.width / widestWord;
  ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, rect.width, text.c_str());
  ImVec2 at{rect.x + std::max(0.0f, (rect.width - extent.x) / 2),
            rect.y + (rect.height - extent.y) / 2};
  list->AddText(font, size, at, colour, text.c_str(), nullptr, rect.width > 0 ? rect.width : 0);
}

// Turns the vertices drawn since `start` about `pivot`, and fades them by `alpha`: so a widget
// and its children rotate and fade as one, whatever drew them.
void TransformVertices(ImDrawList* list, int start, ImVec2 pivot, float radians, float alpha) {
  float c = std::cos(radians), s = std::sin(radians);
  for (int i = start; i < list->VtxBuffer.Size; ++i) {
    ImDrawVert& v = list->VtxBuffer[i];
    if (radians != 0) {
      float x = v.pos.x - pivot.x, y = v.pos.y - pivot.y;
      v.pos = {pivot.x + x * c - y * s, pivot.y + x * s + y * c};
    }
    if (alpha < 1) {
      auto a = static_cast<unsigned>(((v.col >> IM_COL32_A_SHIFT) & 0xFF) * alpha + 0.5f);
      v.col = (v.col & ~IM_COL32_A_MASK) | (a << IM_COL32_A_SHIFT);
    }
  }
}

// Whether some ancestor (or the object) carries a canvas: only the outermost one draws the tree.
bool UnderCanvas(const GameObject* object) {
  for (; object; object = object->parent())
    if (object->GetComponent<Canvas>()) return true;
  return false;
}
}  // namespace

void UiPainter::Draw(Vector2 windowSize, UiActions& actions) {
  windowSize_ = windowSize;
  std::vector<const Canvas*> canvases;
  World::ForEachObject([&](GameObject& object) {
    auto* canvas = object.GetComponent<Canvas>();
    if (canvas && canvas->enabled() && object.activeInHierarchy() && !UnderCanvas(object.parent()))
      canvases.push_back(canvas);
  });
  std::stable_sort(canvases.begin(), canvases.end(), [](const Canvas* a, const Canvas* b) {
    return a->sortingOrder < b->sortingOrder;
  });

  bool modal = NativePopup::Count() > 0 || !SdkHub::OnScreen().empty();
  ImGui::SetNextWindowPos({0, 0});
  ImGui::SetNextWindowSize({windowSize.x, windowSize.y});
  // No padding: a window clips its contents to inside its padding, which left a strip of the
  // clear colour at the edges of every full-screen panel.
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {0, 0});
  ImGui::Begin("##canvases", nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground |
                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus |
                   ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoScrollWithMouse);
  ImGui::PopStyleVar();
  drawList_ = ImGui::GetWindowDrawList();
  drawList_->PushClipRectFullScreen();
  for (const Canvas* canvas : canvases)
    DrawCanvasTree(*canvas->gameObject(), {}, modal ? Interaction::Blocked : Interaction::Enabled,
                   actions);
  drawList_->PopClipRect();
  ImGui::End();
  DrawPopup(actions);
  DrawAdverts(actions);
  DrawMovie();
}

void UiPainter::DrawMovie() {
  std::optional<PlayingMovie> movie = Movies::Current();
  if (!movie) return;
  // The publisher's name from the clip's file name, and a hue of its own from that name.
  std::string name = movie->file.substr(0, movie->file.find('.'));
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  unsigned hash = 2166136261u;
  for (char c : name) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  float hue = (hash % 360) / 360.0f;
  ImVec4 accent;
  ImGui::ColorConvertHSVtoRGB(hue, 0.65f, 1.0f, accent.x, accent.y, accent.z);
  // In over the first fifth, out over the last fifth, on black.
  float t = static_cast<float>(movie->progress);
  float fade = std::clamp(std::min(t / 0.2f, (1 - t) / 0.2f), 0.0f, 1.0f);
  fade = fade * fade * (3 - 2 * fade);
  auto tint = [fade](float r, float g, float b, float a = 1) {
    return ImGui::ColorConvertFloat4ToU32({r, g, b, a * fade});
  };
  ImDrawList* list = ImGui::GetForegroundDrawList();
  float w = windowSize_.x, h = windowSize_.y, s = TextScale();
  list->AddRectFilled({0, 0}, {w, h}, IM_COL32(0, 0, 0, 255));
  list->AddRectFilledMultiColor({0, 0}, {w, h}, tint(0.05f, 0.06f, 0.12f),
                                tint(0.05f, 0.06f, 0.12f),
                                tint(accent.x * 0.25f, accent.y * 0.25f, accent.z * 0.25f),
                                tint(accent.x * 0.25f, accent.y * 0.25f, accent.z * 0.25f));
  // The emblem: a ring of rays that turns slowly round a disc, drawn from the clip's progress.
  ImVec2 centre{w / 2, h * 0.4f};
  float radius = h * 0.13f;
  for (int ray = 0; ray < 12; ++ray) {
    float a = ray * 6.2831853f / 12 + t * 1.2f;
    ImVec2 inner{centre.x + std::cos(a) * radius * 1.15f, centre.y + std::sin(a) * radius * 1.15f};
    ImVec2 left{centre.x + std::cos(a - 0.12f) * radius * 1.5f,
                centre.y + std::sin(a - 0.12f) * radius * 1.5f};
    ImVec2 right{centre.x + std::cos(a + 0.12f) * radius * 1.5f,
                 centre.y + std::sin(a + 0.12f) * radius * 1.5f};
    list->AddTriangleFilled(inner, left, right, tint(accent.x, accent.y, accent.z, 0.85f));
  }
  list->AddCircleFilled(centre, radius, tint(accent.x, accent.y, accent.z), 64);
  list->AddCircleFilled(centre, radius * 0.72f, tint(0.05f, 0.06f, 0.12f), 64);
  list->AddTriangleFilled(
      {centre.x - radius * 0.5f, centre.y + radius * 0.35f}, {centre.x, centre.y - radius * 0.45f},
      {centre.x + radius * 0.5f, centre.y + radius * 0.35f}, tint(accent.x, accent.y, accent.z));
  CenteredText(list, font_, 84 * s, {0, h * 0.62f, w, 100 * s}, tint(0.96f, 0.95f, 0.92f), name);
  CenteredText(list, font_, 28 * s, {0, h * 0.62f + 100 * s, w, 40 * s},
               tint(accent.x, accent.y, accent.z), "G A M E S");
}

void UiPainter::DrawCanvasTree(const GameObject& object, const CanvasScaling& outer,
                               Interaction interaction, UiActions& actions) {
  if (!object.activeSelf()) return;
  CanvasScaling scaling = outer;
  int firstVertex = drawList_->VtxBuffer.Size;
  float alpha = 1;
  for (const auto& component : object.components())
    if (auto* animator = dynamic_cast<const Animator*>(component.get())) alpha *= animator->alpha();
  ImVec2 pivotOnScreen{};
  if (auto* rectTransform = object.GetComponent<RectTransform>()) {
    Rect rect = rectTransform->CanvasRect();
    Vector3 scale = object.transform.localScale;
    if (scale.x != 1 || scale.y != 1) {
      Vector2 pivot{rect.x + rectTransform->pivot.x * rect.width,
                    rect.y + rectTransform->pivot.y * rect.height};
      scaling = outer.ScaledAbout(pivot, {scale.x, scale.y});
    }
    ScreenRect screen = ToScreen(scaling.Apply(rect), windowSize_);
    pivotOnScreen = {screen.x + rectTransform->pivot.x * screen.width,
                     screen.y + (1 - rectTransform->pivot.y) * screen.height};
    if (screen.width > 0.5f && screen.height > 0.5f)
      DrawWidgets(object, screen, interaction, actions);
  }
  for (const auto& child : object.children()) DrawCanvasTree(*child, scaling, interaction, actions);
  // The canvas counts angles counter-clockwise with y up; the screen's y runs down.
  float degrees = object.GetComponent<RectTransform>() ? object.transform.localEulerAngles().z : 0;
  float radians = std::abs(degrees) > 0.01f ? -degrees * 3.14159265f / 180 : 0;
  if (radians != 0 || alpha < 1)
    TransformVertices(drawList_, firstVertex, pivotOnScreen, radians, alpha);
}

void UiPainter::DrawWidgets(const GameObject& object, const ScreenRect& rect,
                            Interaction interaction, UiActions& actions) {
  ImGui::PushID(&object);
  float rounding = std::min(rect.height * 0.18f, 14.0f);
  auto* button = object.GetComponent<Button>();
  auto* image = object.GetComponent<Image>();
  if (image && image->enabled()) {
    float alpha = image->alpha();
    ScreenRect filled = rect;
    filled.width *= image->fillAmount;
    if (filled.width > 0 && image->color.a * alpha > 0)
      drawList_->AddRectFilled(Min(filled), Max(filled), ToImColor(image->color, alpha),
                               button ? rounding : 0);
  }
  if (auto* map = object.GetComponent<MiniMap>(); map && map->enabled()) DrawMapView(*map, rect);
  bool usable = interaction == Interaction::Enabled;
  if (button && button->enabled()) {
    if (!image) drawList_->AddRectFilled(Min(rect), Max(rect), IM_COL32(40, 44, 52, 230), rounding);
    ImGui::SetCursorScreenPos(Min(rect));
    bool clicked = ImGui::InvisibleButton("button", {rect.width, rect.height});
    bool canUse = usable && button->RefuseReason().empty();
    if (canUse && ImGui::IsItemHovered())
      drawList_->AddRectFilled(Min(rect), Max(rect), IM_COL32(255, 255, 255, 40), rounding);
    if (!button->interactable)
      drawList_->AddRectFilled(Min(rect), Max(rect), IM_COL32(0, 0, 0, 110), rounding);
    drawList_->AddRect(Min(rect), Max(rect), IM_COL32(255, 255, 255, 60), rounding, 0, 2);
    if (clicked && canUse)
      actions.push_back([target = Ref<Button>(button)] {
        if (target) target->Click();
      });
  }
  if (auto* slider = object.GetComponent<Slider>(); slider && slider->enabled()) {
    float range = slider->maxValue - slider->minValue;
    float t = range > 0 ? (slider->value - slider->minValue) / range : 0;
    float trackY = rect.y + rect.height / 2;
    float knob = std::max(8.0f, rect.height * 0.45f);
    drawList_->AddRectFilled({rect.x, trackY - 5}, {rect.x + rect.width, trackY + 5},
                             IM_COL32(30, 30, 30, 200), 5);
    drawList_->AddRectFilled({rect.x, trackY - 5}, {rect.x + rect.width * t, trackY + 5},
                             IM_COL32(240, 170, 40, 255), 5);
    drawList_->AddCircleFilled({rect.x + rect.width * t, trackY}, knob,
                               IM_COL32(250, 250, 250, 255));
    ImGui::SetCursorScreenPos(Min(rect));
    ImGui::InvisibleButton("slider", {rect.width, rect.height});
    if (usable && ImGui::IsItemActive() && rect.width > 0) {
      float picked = std::clamp((ImGui::GetIO().MousePos.x - rect.x) / rect.width, 0.0f, 1.0f);
      float value = slider->minValue + picked * range;
      if (value != slider->value)
        actions.push_back([target = Ref<Slider>(slider), value] {
          if (target) target->Slide(value);
        });
    }
  }
  if (auto* toggle = object.GetComponent<Toggle>(); toggle && toggle->enabled()) {
    float height = std::min(rect.height, 48.0f);
    float width = height * 1.9f;
    ImVec2 at{rect.x + rect.width - width, rect.y + (rect.height - height) / 2};
    drawList_->AddRectFilled(at, {at.x + width, at.y + height},
                             toggle->isOn ? IM_COL32(70, 190, 90, 255) : IM_COL32(90, 90, 90, 255),
                             height / 2);
    float knobX = toggle->isOn ? at.x + width - height / 2 : at.x + height / 2;
    drawList_->AddCircleFilled({knobX, at.y + height / 2}, height * 0.4f, IM_COL32_WHITE);
    ImGui::SetCursorScreenPos(Min(rect));
    if (ImGui::InvisibleButton("toggle", {rect.width, rect.height}) && usable)
      actions.push_back([target = Ref<Toggle>(toggle), on = !toggle->isOn] {
        if (target) target->Switch(on);
      });
  }
  if (auto* dropdown = object.GetComponent<Dropdown>(); dropdown && dropdown->enabled()) {
    ImGui::SetCursorScreenPos(Min(rect));
    ImGui::PushFont(font_);
    ImGui::SetWindowFontScale(std::clamp(rect.height / 40.0f, 0.5f, 1.2f) * 0.8f);
    ImGui::SetNextItemWidth(rect.width);
    if (!usable) ImGui::BeginDisabled();
    if (ImGui::BeginCombo("##dropdown", dropdown->CurrentText().c_str())) {
      for (int i = 0; i < static_cast<int>(dropdown->options.size()); ++i)
        if (ImGui::Selectable(dropdown->options[i].c_str(), i == dropdown->value))
          actions.push_back([target = Ref<Dropdown>(dropdown), i] {
            if (target) target->Choose(i);
          });
      ImGui::EndCombo();
    }
    if (!usable) ImGui::EndDisabled();
    ImGui::SetWindowFontScale(1);
    ImGui::PopFont();
  }
  if (auto* text = object.GetComponent<Text>(); text && text->enabled() && !text->text.empty())
    CenteredText(drawList_, font_, text->fontSize * TextScale(), rect, ToImColor(text->color),
                 text->text);
  ImGui::PopID();
}

void UiPainter::DrawMapView(const MiniMap& map, const ScreenRect& rect) {
  GameObject* centre = map.Target();
  if (!centre || map.radius <= 0) return;
  ImVec2 middle{rect.x + rect.width / 2, rect.y + rect.height / 2};
  Vector2 reach{std::max(1.0f, rect.width / 2 - 4), std::max(1.0f, rect.height / 2 - 4)};
  Vector3 origin = centre->transform.position();
  float radians = map.Heading() * 3.14159265f / 180;
  float c = std::cos(radians), s = std::sin(radians);
  // World ground point -> window pixel, with the player's heading up.
  auto toScreen = [&](Vector3 world) {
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
    if (!renderer || !renderer->enabled() || renderer->drawnMaterial().color.a < 1) return;
    for (const GameObject* up = &object; up; up = up->parent())
      if (up->CompareTag("Player")) return;
    Vector3 position = object.transform.position();
    float half = object.transform.lossyScale().y / 2;
    // The sky and clouds overhead are not ground.
    if (position.y - half > origin.y + 15) return;
    footprints.push_back({renderer, position.y + half});
  });
  std::stable_sort(footprints.begin(), footprints.end(),
                   [](const Footprint& a, const Footprint& b) { return a.top < b.top; });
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
    Vector3 ax = q * Vector3{size.x / 2, 0, 0};
    Vector3 az = q * Vector3{0, 0, size.z / 2};
    switch (footprint.renderer->mesh) {
      case MeshKind::Sphere:
      case MeshKind::Cylinder:
      case MeshKind::Capsule:
      case MeshKind::Tree:
      case MeshKind::Rock: {
        float pixels = (size.x + size.z) / 4 / map.radius * reach.x;
        drawList_->AddCircleFilled(toScreen(p), std::max(1.5f, pixels), ToImColor(lifted), 12);
        break;
      }
      default: {
        ImVec2 corners[4] = {toScreen(p - ax - az), toScreen(p + ax - az), toScreen(p + ax + az),
                             toScreen(p - ax + az)};
        drawList_->AddConvexPolyFilled(corners, 4, ToImColor(lifted));
        break;
      }
    }
  }
  // The player: an arrow at the centre, pointing the way they look.
  float arrow = std::min(rect.width, rect.height) * 0.05f;
  drawList_->AddTriangleFilled({middle.x, middle.y - arrow * 1.4f},
                               {middle.x - arrow, middle.y + arrow},
                               {middle.x + arrow, middle.y + arrow}, IM_COL32(255, 255, 255, 255));
  drawList_->AddTriangle({middle.x, middle.y - arrow * 1.4f}, {middle.x - arrow, middle.y + arrow},
                         {middle.x + arrow, middle.y + arrow}, IM_COL32(0, 0, 0, 255), 2);
  drawList_->PopClipRect();
}

void UiPainter::DrawPopup(UiActions& actions) {
  const Popup* popup = NativePopup::Top();
  if (!popup) return;
  ImGui::SetNextWindowPos({0, 0});
  ImGui::SetNextWindowSize({windowSize_.x, windowSize_.y});
  ImGui::PushStyleColor(ImGuiCol_WindowBg, IM_COL32(0, 0, 0, 150));
  ImGui::Begin(
      "##popupShade", nullptr,
      ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoMove);
  ImGui::End();
  ImGui::PopStyleColor();

  float width = std::min(windowSize_.x * 0.6f, 720.0f);
  ImGui::SetNextWindowPos({windowSize_.x / 2, windowSize_.y / 2}, ImGuiCond_Always, {0.5f, 0.5f});
  ImGui::SetNextWindowSize({width, 0});
  ImGui::SetNextWindowFocus();
  ImGui::PushStyleColor(ImGuiCol_WindowBg, IM_COL32(245, 245, 245, 255));
  ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(20, 20, 20, 255));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {24, 20});
  ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 12);
  ImGui::Begin("##popup", nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings |
                   ImGuiWindowFlags_AlwaysAutoResize);
  ImGui::PushFont(font_);
  ImGui::SetWindowFontScale(0.8f * TextScale());
  ImGui::TextUnformatted(popup->title.c_str());
  ImGui::SetWindowFontScale(0.6f * TextScale());
  ImGui::Separator();
  ImGui::PushTextWrapPos(0);
  ImGui::TextUnformatted(popup->message.c_str());
  ImGui::PopTextWrapPos();
  ImGui::Spacing();
  for (const PopupAction& action : popup->actions) {
    float textWidth = ImGui::CalcTextSize(action.label.c_str()).x;
    if (ImGui::Button(action.label.c_str(),
                      {std::max(160 * TextScale(), textWidth + 40), 56 * TextScale()}))
      actions.push_back([label = action.label] { NativePopup::Press(label); });
    ImGui::SameLine();
  }
  ImGui::NewLine();
  ImGui::SetWindowFontScale(1);
  ImGui::PopFont();
  ImGui::End();
  ImGui::PopStyleVar(2);
  ImGui::PopStyleColor(2);
}

void UiPainter::DrawAdverts(UiActions& actions) {
  std::vector<OnScreenAd> shown = SdkHub::OnScreen();
  std::map<int, AdvertState> stillShown;
  for (const OnScreenAd& ad : shown) {
    int key = static_cast<int>(ad.network) * 8 + static_cast<int>(ad.format);
    AdvertState& state = stillShown[key];
    state = adverts_.contains(key) ? adverts_[key] : AdvertState{Time::unscaledTime, false};
    double since = state.shownAt;
    if (ad.format == AdFormat::Banner) {
      // A strip at the bottom that leaves the game playable.
      float height = windowSize_.y * 0.09f;
      ImDrawList* list = ImGui::GetForegroundDrawList();
      list->AddRectFilled({windowSize_.x * 0.2f, windowSize_.y - height},
                          {windowSize_.x * 0.8f, windowSize_.y}, IM_COL32(250, 250, 250, 235));
      CenteredText(list, font_, height * 0.4f,
                   {windowSize_.x * 0.2f, windowSize_.y - height, windowSize_.x * 0.6f, height},
                   IM_COL32(30, 30, 30, 255),
                   fmt::format("{} banner advert", NetworkName(ad.network)));
      continue;
    }
    double left = std::isfinite(ad.secondsLeft) ? ad.secondsLeft
                                                : kAdvertSeconds - (Time::unscaledTime - since);
    bool rewarded = ad.format == AdFormat::Rewarded;
    if (rewarded && !std::isfinite(ad.secondsLeft) && left <= 0 && !state.finished) {
      state.finished = true;
      actions.push_back(
          [network = ad.network] { SdkHub::Raise(network, AdFormat::Rewarded, AdEvent::Finish); });
    }
    ImGui::SetNextWindowPos({0, 0});
    ImGui::SetNextWindowSize({windowSize_.x, windowSize_.y});
    ImGui::SetNextWindowFocus();
    ImGui::PushStyleColor(ImGuiCol_WindowBg, IM_COL32(12, 14, 30, 255));
    ImGui::Begin(
        fmt::format("##advert{}", key).c_str(), nullptr,
        ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoMove);
    ImDrawList* list = ImGui::GetWindowDrawList();
    float s = TextScale();
    CenteredText(list, font_, 56 * s, {0, windowSize_.y * 0.3f, windowSize_.x, 80 * s},
                 IM_COL32(255, 255, 255, 255), NetworkName(ad.network));
    CenteredText(list, font_, 36 * s, {0, windowSize_.y * 0.3f + 90 * s, windowSize_.x, 60 * s},
                 IM_COL32(200, 200, 220, 255), FormatName(ad.format));
    std::string countdown;
    if (left > 0)
      countdown = fmt::format("{} in {:.0f} s", rewarded ? "Reward" : "Closes", std::ceil(left));
    else if (rewarded)
      countdown = "Reward earned";
    CenteredText(list, font_, 30 * s, {0, windowSize_.y * 0.62f, windowSize_.x, 50 * s},
                 IM_COL32(240, 200, 80, 255), countdown);
    float close = 64 * s;
    ImGui::SetCursorScreenPos({windowSize_.x - close - 20 * s, 20 * s});
    ImGui::PushFont(font_);
    ImGui::SetWindowFontScale(0.8f * s);
    if (ImGui::Button("X##close", {close, close}))
      actions.push_back([network = ad.network, format = ad.format] {
        SdkHub::Raise(network, format, AdEvent::Close);
      });
    ImGui::SetWindowFontScale(1);
    ImGui::PopFont();
    ImGui::End();
    ImGui::PopStyleColor();
  }
  adverts_ = std::move(stillShown);
}
