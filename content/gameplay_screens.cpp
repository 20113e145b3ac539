/*
 * Builds the screens that lie over play (pause, level complete, level failed and the fade) and
 * hands their parts to the handlers that run them. BuildGameplayScreens puts a GameplayHandler on
 * the canvas root and stores each finished screen in it. Each screen is a shade with a dialog
 * inside: the screen's handler sits on the shade, while the dialog is the part that grows.
 * Creation order matters, because later children of the root are drawn over earlier ones.
 */
#include "content/gameplay_screens.h"

#include <string>

#include "content/controls.h"
#include "content/ui_builder.h"
#include "gameplay/gameplay_handler.h"
#include "gameplay/level_complete_menu_ui_handler.h"
#include "gameplay/level_fail_menu_ui_handler.h"
#include "gameplay/pause_menu_ui_handler.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace {
const Color kBarColor{0.1f, 0.1f, 0.1f, 0.6f};
const Color kFuelColor{1, 0.55f, 0.15f, 1};
const Color kFadeColor{0, 0, 0, 1};
const Color kControlColor{0.75f, 0.75f, 0.7f, 1};

// A screen over a shade, its dialog starting shrunk to nothing so the first opening grows it.
GameObject* AddScreen(GameObject& root, std::string name, std::string title, GameObject*& dialog) {
  // The popup has two parts: the shade is returned as the screen to show or hide, and the panel
  // goes out through `dialog` for the caller to fill.
  ModalPopup screen = AddModalPopup(root, std::move(name), {0, 0}, {640, 520}, "Dialog");
  dialog = screen.panel;
  dialog->transform.SetLocalScale(Vector3::zero());
  AddText(*dialog, "Title", std::move(title), {0, 200}, {600, 80}, 48);
  return screen.shade;
}

// An end screen run by a `Handler`: its titled dialog with the coin labels; the caller adds
// the buttons to `dialog`.
template <class Handler>
Handler& AddEndScreen(GameObject& root, const char* name, const char* title, GameObject*& dialog) {
  // AddScreen must run first, since it fills `dialog`, which the next lines use.
  auto* handler = AddScreen(root, name, title, dialog)->AddComponent<Handler>();
  handler->DialougRef = dialog;
  handler->CoinsEarned = AddText(*dialog, "CoinsEarned", "coins earned:", {0, 90}, {560, 60}, 32);
  handler->TotalCoinEarned =
      AddText(*dialog, "TotalCoinEarned", "total coins:", {0, 30}, {560, 60}, 32);
  return *handler;
}

// The pause screen: its buttons on the left, the controls on the right. Its dialog ends above
// the banner advert's strip along the bottom edge, which stays over the pause screen.
GameObject* BuildPauseMenu(GameObject& root) {
  GameObject* dialog = nullptr;
  GameObject* screen = AddScreen(root, "PauseMenu", "PAUSED", dialog);
  // Wider and taller than the shared 640 by 520, to make room for the controls; the title moves up
  // from 200 to 240 to stay near the new top edge.
  dialog->GetComponent<RectTransform>()->sizeDelta = {1120, 576};
  dialog->FindChild("Title")->GetComponent<RectTransform>()->anchoredPosition = {0, 240};
  auto* handler = screen->AddComponent<PauseMenuUIHandler>();
  handler->DialougRef = dialog;
  handler->ResumeBtn = AddButton(*dialog, "ResumeBtn", "RESUME", {-370, 90});
  handler->RestartBtn = AddButton(*dialog, "RestartBtn", "RESTART", {-370, -10});
  handler->HomeBtn = AddButton(*dialog, "HomeBtn", "HOME", {-370, -110});
  GameObject* list = AddBox(*dialog, "Controls", {150, -20}, {760, 440});
  const std::vector<Control>& controls = GameControls();
  constexpr float kRow = 32;
  // Centres the rows on the list whatever their number. With 14 controls `top` is 224, so the
  // first row's middle is at y 208 and the last one's at -208.
  float top = kRow * static_cast<float>(controls.size()) / 2;
  for (size_t i = 0; i < controls.size(); ++i) {
    float y = top - kRow * (static_cast<float>(i) + 0.5f);
    std::string row = std::to_string(i);
    // The three columns fill the 760 wide list side by side: x -380 to -140 for the action, -135
    // to 155 for the keys and 160 to 380 for the gamepad. Widening one means moving its
    // neighbours.
    AddText(*list, "Action " + row, controls[i].action, {-260, y}, {240, kRow}, 20)->color =
        kControlColor;
    AddText(*list, "Keys " + row, controls[i].keyboardAndMouse, {10, y}, {290, kRow}, 20);
    AddText(*list, "Pad " + row, controls[i].gamepad, {270, y}, {220, kRow}, 18)->color =
        kControlColor;
  }
  return screen;
}

GameObject* BuildLevelCompleteMenu(GameObject& root) {
  GameObject* dialog = nullptr;
  auto& handler =
      AddEndScreen<LevelCompleteMenuUIHandler>(root, "LevelCompleteMenu", "LEVEL COMPLETE", dialog);
  handler.NextBtn = AddButton(*dialog, "NextBtn", "NEXT", {0, -70});
  // Restart and Home share a row: 280 wide and centred 160 to each side, they leave 40 between
  // them and stay inside the 640 wide dialog.
  handler.RestartBtn = AddButton(*dialog, "RestartBtn", "RESTART", {-160, -170}, {280, 72});
  handler.HomeBtn = AddButton(*dialog, "HomeBtn", "HOME", {160, -170}, {280, 72});
  return handler.gameObject();
}

GameObject* BuildLevelFailMenu(GameObject& root) {
  GameObject* dialog = nullptr;
  auto& handler =
      AddEndScreen<LevelFailMenuUIHandler>(root, "LevelFailMenu", "LEVEL FAILED", dialog);
  // There is no Next button here, so Restart takes the upper place and Home goes below it.
  handler.RestartBtn = AddButton(*dialog, "RestartBtn", "RESTART", {0, -70});
  handler.HomeBtn = AddButton(*dialog, "HomeBtn", "HOME", {0, -170});
  return handler.gameObject();
}
}  // namespace

void BuildGameplayScreens(GameObject& root, GameObject& hud) {
  auto* handler = root.AddComponent<GameplayHandler>();
  handler->PauseBtn = AddButton(hud, "PauseBtn", "II", {580, 310}, {80, 80});

  // Starts hidden, and its parent is the HUD, so it also disappears whenever the whole HUD is
  // switched off.
  GameObject* fuelBar = AddBox(hud, "FuelBar", {-520, -250}, {220, 40}, Shown::Hidden);
  fuelBar->AddComponent<Image>()->color = kBarColor;
  Image* fuelFill = AddImage(*fuelBar, "FuelFill", {0, 0}, {210, 30}, kFuelColor);
  // Starts full; the fill is 10 smaller than the bar each way, which leaves a border of 5 around
  // it.
  fuelFill->fillAmount = 1;
  handler->FuelBar = fuelBar;
  handler->FuelBarFillImage = fuelFill;

  handler->PauseMenu = BuildPauseMenu(root);
  handler->LevelCompleteMenu = BuildLevelCompleteMenu(root);
  handler->LevelFailMenu = BuildLevelFailMenu(root);

  // Last, so it covers the screens too while a fade runs.
  GameObject* fade = AddPanel(root, "FadeImage", kFadeColor, Shown::Hidden);
  // The handler keeps the image, not the object, although the object itself starts hidden.
  handler->FadeImage = fade->GetComponent<Image>();
}
