#include "platform/backend/window/ui_painter.h"

#include <fmt/format.h>
#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "platform/packages/minimap.h"
#include "platform/packages/native_popup.h"
#include "platform/scene/world.h"
#include "platform/sdk/sdk_hub.h"
#include "platform/time/time.h"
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

// Text centred in a rectangle, wrapped to its width.
void CenteredText(ImDrawList* list, ImFont* font, float size, const ScreenRect& rect, ImU32 colour,
                  const std::string& text) {
  ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, rect.width, text.c_str());
  ImVec2 at{rect.x + std::max(0.0f, (rect.width - extent.x) / 2),
            rect.y + (rect.height - extent.y) / 2};
  list->AddText(font, size, at, colour, text.c_str(), nullptr, rect.width > 0 ? rect.width : 0);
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
  ImGui::Begin("##canvases", nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground |
                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus |
                   ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoScrollWithMouse);
  drawList_ = ImGui::GetWindowDrawList();
  for (const Canvas* canvas : canvases)
    DrawCanvasTree(*canvas->gameObject(), {}, modal ? Interaction::Blocked : Interaction::Enabled,
                   actions);
  DrawMiniMap();
  ImGui::End();
  DrawPopup(actions);
  DrawAdverts(actions);
}

void UiPainter::DrawCanvasTree(const GameObject& object, const CanvasScaling& outer,
                               Interaction interaction, UiActions& actions) {
  if (!object.activeSelf()) return;
  CanvasScaling scaling = outer;
  if (auto* rectTransform = object.GetComponent<RectTransform>()) {
    Rect rect = rectTransform->CanvasRect();
    Vector3 scale = object.transform.localScale;
    if (scale.x != 1 || scale.y != 1) {
      Vector2 pivot{rect.x + rectTransform->pivot.x * rect.width,
                    rect.y + rectTransform->pivot.y * rect.height};
      scaling = outer.ScaledAbout(pivot, {scale.x, scale.y});
    }
    ScreenRect screen = ToScreen(scaling.Apply(rect), windowSize_);
    if (screen.width > 0.5f && screen.height > 0.5f)
      DrawWidgets(object, screen, interaction, actions);
  }
  for (const auto& child : object.children()) DrawCanvasTree(*child, scaling, interaction, actions);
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

void UiPainter::DrawMiniMap() {
  const MiniMap* map = nullptr;
  World::ForEachObject([&](GameObject& object) {
    auto* found = object.GetComponent<MiniMap>();
    if (!map && found && found->isActiveAndEnabled()) map = found;
  });
  if (!map) return;
  float size = windowSize_.y * 0.25f, margin = windowSize_.y * 0.03f;
  ImVec2 centre{windowSize_.x - margin - size / 2, margin + size / 2};
  drawList_->AddCircleFilled(centre, size / 2, IM_COL32(10, 25, 15, 200), 48);
  drawList_->AddCircle(centre, size / 2, IM_COL32(180, 220, 180, 220), 48, 3);
  float arrow = size * 0.06f;
  drawList_->AddTriangleFilled({centre.x, centre.y - arrow},
                               {centre.x - arrow * 0.7f, centre.y + arrow},
                               {centre.x + arrow * 0.7f, centre.y + arrow}, IM_COL32_WHITE);
  for (const MiniMapMarker& marker : map->Markers()) {
    ImVec2 at{centre.x + marker.position.x * size * 0.45f,
              centre.y - marker.position.y * size * 0.45f};
    float alpha = marker.item ? marker.item->alpha() : 1;
    if (marker.atBorder)
      drawList_->AddCircle(at, size * 0.04f, ToImColor(marker.color, alpha), 16, 3);
    else
      drawList_->AddCircleFilled(at, size * 0.04f, ToImColor(marker.color, alpha), 16);
  }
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
