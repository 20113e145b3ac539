// The main-menu canvas template: every front-end panel by its exact name, the widgets the
// screens read, and the table of bindings the screens leave to the scene.
#include <string>
#include <vector>

#include "ads/simple_rewarded_video_handler.h"
#include "content/menu_backdrop.h"
#include "content/menu_screens.h"
#include "content/scene_bindings.h"
#include "content/ui_builder.h"
#include "frontend/game_selection_ui_handler.h"
#include "frontend/level_selection_ui_handler.h"
#include "frontend/main_menu_ui_handler.h"
#include "frontend/menu_handler.h"
#include "frontend/simple_button_scale_ui_handler.h"
#include "platform/app/at_startup.h"
#include "platform/scene/world.h"
#include "platform/ui/animator.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace {
constexpr int kLevelButtons = 10;
constexpr int kPlayableLevelButtons = 3;
const Color kPanelColor{0.05f, 0.07f, 0.1f, 0.6f};
const Color kTitlePlate{0.02f, 0.03f, 0.06f, 0.75f};
const Color kCircleColor{0.95f, 0.75f, 0.3f, 1};

std::vector<SceneBinding> MainMenuBindings() {
  std::vector<SceneBinding> table = {
      {BindingEvent::Click, "Main Menu/MenuBtn", "", "MainMenuUIHandler", "MenuButtonClick", {}},
      {BindingEvent::Click,
       "Mode Selection/DarkNightBtn",
       "",
       "LevelSelectionUIHandler",
       "PlayDarkNight",
       {}},
      {BindingEvent::Click,
       "Mode Selection/RewardedBtn",
       "Mode Selection/RewardedBtn",
       "SimpleRewardedVideoHandler",
       "ShowRewardedVideo",
       {"UnlockNextLevel"}},
      {BindingEvent::Reward,
       "Mode Selection/RewardedBtn",
       "",
       "LevelSelectionUIHandler",
       "UnlockNextLevel",
       {}},
      {BindingEvent::Click,
       "Mode Selection/DarkNightAdBtn",
       "",
       "MenuHandler",
       "OnWatchAdddarkMode",
       {}},
      {BindingEvent::Click,
       "Mode Selection/Reward Panel/Panel/WatchBtn",
       "Mode Selection/Reward Panel/Panel/WatchBtn",
       "SimpleRewardedVideoHandler",
       "ShowRewardedVideo",
       {"DarkNight"}},
      {BindingEvent::Reward,
       "Mode Selection/Reward Panel/Panel/WatchBtn",
       "",
       "MenuHandler",
       "PlayDarkNight",
       {}},
  };
  for (int level = 0; level < kLevelButtons; ++level)
    table.push_back({BindingEvent::Click,
                     "Mode Selection/Levels/Level" + std::to_string(level + 1),
                     "",
                     "LevelSelectionUIHandler",
                     "PlayLevel",
                     {level}});
  return table;
}

// The camp shows through the menus: titles sit on a plate.
void Title(GameObject& panel, std::string text) {
  AddImage(panel, "TitlePlate", {0, 280}, {560, 90}, kTitlePlate);
  AddText(panel, "Title", std::move(text), {0, 280}, {900, 90}, 56);
}

void AddRewardedVideo(Button& button, std::string action) {
  button.gameObject()->AddComponent<SimpleRewardedVideoHandler>()->CurrentRewardedVideoAction =
      std::move(action);
}

void BuildMainMenu(GameObject& root, GameObject& modeSelection) {
  GameObject* panel = AddPanel(root, "Main Menu", {0, 0, 0, 0});
  Title(*panel, "NIGHT CAMP");
  auto* menu = panel->AddComponent<MainMenuUIHandler>();
  menu->PlayBtn = AddButton(*panel, "PlayBtn", "PLAY", {0, 90}, {320, 90});
  // The way into the game pulses.
  menu->PlayBtn->gameObject()->AddComponent<SimpleButtonScaleUIHandler>();
  menu->CharacterSelectionBtn = AddButton(*panel, "CharacterSelectionBtn", "CHARACTERS", {0, -20});
  menu->ShopBtn = AddButton(*panel, "ShopBtn", "SHOP", {0, -110});
  menu->SettingsBtn = AddButton(*panel, "SettingsBtn", "SETTINGS", {0, -200});

  // The fold-out: the menu button rotates while rate and more-apps grow out of the corner. The
  // row and the indicator stay clear of the banner advert's strip along the bottom edge.
  Button* menuBtn = AddButton(*panel, "MenuBtn", ">", {-570, -250}, {90, 90});
  auto* turn = menuBtn->gameObject()->AddComponent<Animator>();
  turn->parameters = {"Rotate90"};
  turn->duration = 0.3f;
  // Open, the arrow turns a quarter clockwise to point down at the buttons it folded out.
  turn->states = {{"Rotate90", true, {{AnimatedProperty::Rotation, {0, 0, -90}}}},
                  {"Rotate90", false, {{AnimatedProperty::Rotation, {0, 0, 0}}}}};
  menu->MenuBtn = menuBtn;
  menu->RateUsBtn = AddButton(*panel, "RateUsBtn", "RATE US", {-430, -250}, {170, 70});
  menu->MoreAppsBtn = AddButton(*panel, "MoreAppsBtn", "MORE APPS", {-250, -250}, {170, 70});
  menu->RateUsBtn->gameObject()->transform.SetLocalScale(Vector3::zero());
  menu->MoreAppsBtn->gameObject()->transform.SetLocalScale(Vector3::zero());

  GameObject* circles = AddBox(*panel, "Indicator", {0, -255}, {160, 30});
  for (int i = 0; i < 4; ++i) {
    Image* circle = AddImage(*circles, "FilledCircle" + std::to_string(i), {-60.0f + 40.0f * i, 0},
                             {24, 24}, kCircleColor, i == 0 ? Shown::Active : Shown::Hidden);
    menu->FilledCircles.emplace_back(circle->gameObject());
  }

  // Its shade keeps the menu's buttons from the player until OK is pressed.
  ModalPopup thanks = AddModalPopup(*panel, "ThankuPopUp", {0, 0}, {620, 320});
  // Broken where the sentences meet, rather than leaving the last word on a line of its own.
  AddText(*thanks.panel, "Message", "Thank you for playing!\nEnjoy the night.", {0, 60}, {560, 120},
          32);
  menu->OKBtn = AddButton(*thanks.panel, "OKBtn", "OK", {0, -100}, {200, 70});
  menu->ThankuPopUp = thanks.shade;
  menu->ModeSelection = &modeSelection;
}

void BuildModeSelection(GameObject& panel) {
  Title(panel, "SELECT MODE");
  auto* selection = panel.AddComponent<LevelSelectionUIHandler>();
  GameObject* levels = AddBox(panel, "Levels", {0, 60}, {1100, 300});
  for (int level = 0; level < kLevelButtons; ++level) {
    Vector2 position{-440.0f + 220.0f * (level % 5), level < 5 ? 70.0f : -70.0f};
    Button* button = AddButton(*levels, "Level" + std::to_string(level + 1),
                               "LEVEL " + std::to_string(level + 1), position, {190, 110});
    button->interactable = level < kPlayableLevelButtons;
    selection->Levels.emplace_back(button);
  }
  // Spaced so the pulsing reward button keeps clear of its neighbour at its largest.
  AddButton(panel, "DarkNightBtn", "DARK NIGHT", {-330, -190}, {280, 80});
  AddButton(panel, "DarkNightAdBtn", "DARK NIGHT (AD)", {0, -190}, {280, 80});
  Button* rewarded = AddButton(panel, "RewardedBtn", "UNLOCK NEXT (AD)", {330, -190}, {280, 80});
  AddRewardedVideo(*rewarded, "UnlockNextLevel");
  rewarded->gameObject()->AddComponent<SimpleButtonScaleUIHandler>();
  selection->RewardedBtn = rewarded;
  selection->BackBtn = AddButton(panel, "BackBtn", "BACK", {-520, -300}, {180, 70});

  // Over the level buttons, clear of the row below with the pulsing reward button at its
  // largest; its shade keeps the screen's buttons from the player until the offer is closed.
  ModalPopup reward = AddModalPopup(panel, "Reward Panel", {0, 27}, {640, 326});
  AddText(*reward.panel, "Message", "Watch a video to play the dark night.", {0, 70}, {580, 120},
          30);
  AddRewardedVideo(*AddButton(*reward.panel, "WatchBtn", "WATCH", {-120, -100}, {200, 70}),
                   "DarkNight");
  // No game operation takes the offer away again, so the popup closes itself.
  Button* close = AddButton(*reward.panel, "CloseBtn", "CLOSE", {120, -100}, {200, 70});
  close->onClick.AddListener([popup = Ref<GameObject>(reward.shade)] {
    if (popup) popup->SetActive(false);
  });
  if (MenuHandler* handler = MenuHandler::menuHandler.get()) handler->RewardPanel = reward.shade;
}

void BuildGameSelection(GameObject& panel) {
  Title(panel, "CHOOSE GAME");
  auto* selection = panel.AddComponent<GameSelectionUIHandler>();
  selection->NewGameBtn = AddButton(panel, "NewGameBtn", "NEW GAME", {0, 60}, {340, 90});
  selection->LoadGameBtn = AddButton(panel, "LoadGameBtn", "LOAD GAME", {0, -60}, {340, 90});
  selection->BackBtn = AddButton(panel, "BackBtn", "BACK", {-520, -300}, {180, 70});
}

void BuildMainMenuCanvas(GameObject& root) {
  MakeCanvas(root, 0);
  BuildMenuBackdrop(root);
  // A veil over the camp, so the menu's words stand out while the fire shows through.
  AddPanel(root, "Bg", {0.02f, 0.03f, 0.07f, 0.5f});
  GameObject* modeSelection = AddPanel(root, "Mode Selection", kPanelColor, Shown::Hidden);
  BuildMainMenu(root, *modeSelection);
  BuildModeSelection(*modeSelection);
  BuildGameSelection(*AddPanel(root, "GameSelection", kPanelColor, Shown::Hidden));
  // No panel colour: the character stage behind it shows while the background is hidden.
  BuildCharacterSelectionScreen(
      *AddPanel(root, "Character Selection", {0, 0, 0, 0}, Shown::Hidden));
  BuildShopScreen(*AddPanel(root, "Shop", kPanelColor, Shown::Hidden));
  BuildSettingsScreen(*AddPanel(root, "Settings", kPanelColor, Shown::Hidden));
  ApplyBindings(root, MainMenuBindings());
  ApplyBindings(root, MenuScreensBindings());
}

AT_STARTUP {
  Templates::Register("Main Menu Canvas", BuildMainMenuCanvas);
}
}  // namespace
