#include "platform/backend/window/debug_panel_painter.h"

#include <imgui.h>
#include <imgui_internal.h>

#include "platform/app/debug_panel.h"

namespace {
constexpr float kMargin = 12;
constexpr float kFontScale = 0.5f;  // of the game's large UI font

struct Rect {
  float x, y, width, height;
};
std::vector<Rect> drawn;  // the panels of the last frame
}  // namespace

bool DebugPanelsContain(Vector2 point) {
  for (const Rect& r : drawn)
    if (point.x >= r.x && point.x < r.x + r.width && point.y >= r.y && point.y < r.y + r.height)
      return true;
  return false;
}

std::vector<std::function<void()>> DrawDebugPanels(Vector2 windowSize) {
  std::vector<std::function<void()>> actions;
  drawn.clear();
  float left = kMargin;
  for (const DebugPanelModel& model : DebugPanels::BuildOpen()) {
    const float width = std::min(windowSize.x - 2 * kMargin, 760.0f);
    ImGui::SetNextWindowPos({left, kMargin}, ImGuiCond_Always);
    ImGui::SetNextWindowSize({width, windowSize.y - 2 * kMargin}, ImGuiCond_Always);
    ImGui::SetNextWindowBgAlpha(0.9f);
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, {6, 3});
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {6, 4});
    ImGui::Begin(model.title.c_str(), nullptr,
                 ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoCollapse |
                     ImGuiWindowFlags_NoSavedSettings);
    // Over everything the game draws, its popups and adverts too, whichever has the focus.
    ImGui::BringWindowToDisplayFront(ImGui::GetCurrentWindow());
    ImGui::SetWindowFontScale(kFontScale);
    int id = 0;
    for (const DebugSection& section : model.sections) {
      ImGui::Spacing();
      ImGui::TextColored({1.0f, 0.75f, 0.3f, 1}, "%s", section.title.c_str());
      ImGui::Separator();
      for (const DebugRow& row : section.rows) {
        ImGui::PushID(id++);
        // Buttons first, so they stand in one column whatever the text says.
        for (const DebugButton& button : row.buttons) {
          ImGui::BeginDisabled(!button.press);
          // Pressed on the click itself: a native popup takes the focus back every frame,
          // which would cancel a press that waits for the release.
          if (ImGui::ButtonEx(
                  button.label.c_str(), {0, 0},
                  ImGuiButtonFlags_PressedOnClick | ImGuiButtonFlags_AlignTextBaseLine) &&
              button.press)
            actions.push_back(button.press);
          ImGui::EndDisabled();
          ImGui::SameLine();
        }
        ImGui::TextWrapped("%s", row.text.c_str());
        ImGui::PopID();
      }
    }
    ImGui::End();
    ImGui::PopStyleVar(2);
    drawn.push_back({left, kMargin, width, windowSize.y - 2 * kMargin});
    left += width + kMargin;
  }
  return actions;
}
