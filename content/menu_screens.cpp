#include "content/menu_screens.h"

#include <string>

#include "ads/simple_rewarded_video_handler.h"
#include "content/ui_builder.h"
#include "core/store_manager.h"
#include "frontend/button_shake.h"
#include "frontend/character_selection_ui_handler.h"
#include "frontend/curreny_update_ui_handler.h"
#include "frontend/settings_ui_handler.h"
#include "frontend/shop_ui_handler.h"
#include "frontend/simple_button_scale_ui_handler.h"
#include "platform/app/application.h"
#include "platform/packages/first_person/fps_walker.h"
#include "platform/ui/button.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"

namespace {
constexpr const char* kCharacterCoinsAction = "CharacterCoins";
constexpr const char* kShopCoinsAction = "ShopCoins";
// The graphics entries name the quality levels they select; the list starts on the level the
// screen sets when it opens (level 0, the last entry).
constexpr int kGraphicsEntries = 3;
constexpr int kInitialGraphicsEntry = 2;
const Color kBadgeColor{0.1f, 0.12f, 0.16f, 0.9f};
const Color kWidgetColor{0.16f, 0.2f, 0.24f, 0.92f};
// The settings' labels stand in a column left of their widgets, far enough that the longest,
// MOUSE LOOK, stays clear of its slider's knob at the slider's low end.
constexpr float kLabelColumn = 340;

// The camp shows through the menus: titles sit on a plate.
void ScreenTitle(GameObject& panel, std::string text) {
  AddImage(panel, "TitlePlate", {0, 280}, {560, 90}, kBadgeColor);
  AddText(panel, "Title", std::move(text), {0, 280}, {900, 90}, 56);
}

Button* AddBackButton(GameObject& panel) {
  return AddButton(panel, "BackBtn", "BACK", {-520, -300}, {180, 70});
}

GameObject* AddCoinDisplay(GameObject& panel) {
  GameObject* badge = AddBox(panel, "Coins", {500, 300}, {220, 60});
  badge->AddComponent<Image>()->color = kBadgeColor;
  AddText(*badge, "Label", "COINS", {-55, 0}, {100, 60}, 22);
  Text* amount = AddText(*badge, "Amount", "0", {50, 0}, {110, 60}, 30);
  badge->AddComponent<CurrenyUpdateUIHandler>()->CurrencyText = amount;
  return badge;
}

void AddRewardedButton(GameObject& panel, Vector2 position, Vector2 size, const char* action) {
  Button* button = AddButton(panel, "RewardedBtn", "FREE COINS (AD)", position, size);
  button->gameObject()->AddComponent<SimpleRewardedVideoHandler>()->CurrentRewardedVideoAction =
      action;
  // The offer of free coins beats like a heart to be seen.
  button->gameObject()->AddComponent<SimpleButtonScaleUIHandler>();
}

std::vector<SceneBinding> RewardedCoins(const std::string& button, const char* action,
                                        const char* screen) {
  return {
      {BindingEvent::Click,
       button,
       button,
       "SimpleRewardedVideoHandler",
       "ShowRewardedVideo",
       {action}},
      {BindingEvent::Reward, button, "", screen, "RewardedVideoCompleteAction", {}},
  };
}

Slider* AddSlider(GameObject& panel, std::string name, std::string label, Vector2 position) {
  AddText(panel, name + "Label", std::move(label), {position.x - kLabelColumn, position.y},
          {240, 60}, 30);
  GameObject* box = AddBox(panel, std::move(name), position, {420, 40});
  box->AddComponent<Image>()->color = kWidgetColor;
  auto* slider = box->AddComponent<Slider>();
  slider->minValue = 0;
  slider->maxValue = 1;
  slider->value = 1;
  return slider;
}

// A character the coins do not buy shakes the coin counter at once, so the player sees why, and
// again every few seconds while the screen stays open, until a purchase goes through. A shake
// stopped by closing the screen never starts again, so each refusal puts on a fresh one.
void ShakeCoinsWhenShort(CharacterSelectionUIHandler& screen, GameObject& coins) {
  screen.UnlockCharacterBtn->onClick.AddListener(
      [screenRef = Ref<CharacterSelectionUIHandler>(&screen), coinsRef = Ref<GameObject>(&coins)] {
        StoreManager* store = StoreManager::storeManager.get();
        if (!screenRef || !coinsRef || !store) return;
        if (auto* earlier = coinsRef->GetComponent<ButtonShake>()) Destroy(earlier);
        if (store->BuyCurrentProduct(screenRef->GetCurrentSelectedCharacter())) return;
        coinsRef->AddComponent<ButtonShake>()->Shake();
      });
}
}  // namespace

void BuildCharacterSelectionScreen(GameObject& panel) {
  // The stage shows through this screen, so its words sit on plates.
  ScreenTitle(panel, "CHARACTERS");
  auto* screen = panel.AddComponent<CharacterSelectionUIHandler>();
  AddImage(panel, "NamePlate", {0, 200}, {420, 64}, kBadgeColor);
  screen->CharacterName = AddText(panel, "CharacterName", "", {0, 200}, {700, 70}, 44);
  AddImage(panel, "InfoPlate", {0, -150}, {940, 70}, kBadgeColor);
  screen->CharacterInfo = AddText(panel, "CharacterInfo", "", {0, -150}, {900, 80}, 26);
  screen->LeftBtn = AddButton(panel, "LeftBtn", "<", {-450, 0}, {100, 120});
  screen->RightBtn = AddButton(panel, "RightBtn", ">", {450, 0}, {100, 120});

  GameObject* price = AddBox(panel, "Price", {-160, -240}, {260, 70});
  price->AddComponent<Image>()->color = kBadgeColor;
  AddText(*price, "Label", "PRICE", {-70, 0}, {110, 70}, 24);
  screen->CharacterCost = AddText(*price, "CharacterCost", "", {55, 0}, {130, 70}, 32);
  screen->UnlockCharacterBtn = AddButton(panel, "UnlockCharacterBtn", "UNLOCK", {160, -240});
  screen->SelectBtn = AddButton(panel, "SelectBtn", "SELECT", {160, -240});
  screen->BackBtn = AddBackButton(panel);

  GameObject* coins = AddCoinDisplay(panel);
  // At the end of the price row, the size of its buttons: the banner advert's strip along the
  // bottom edge reaches under the corner below it, and the row leaves room for the beat.
  AddRewardedButton(panel, {470, -240}, {260, 72}, kCharacterCoinsAction);
  ShakeCoinsWhenShort(*screen, *coins);
}

void BuildShopScreen(GameObject& panel) {
  ScreenTitle(panel, "SHOP");
  auto* shop = panel.AddComponent<ShopUIHandler>();
  AddText(panel, "Message", "Watch a short video for free coins.", {0, 90}, {800, 80}, 32);
  AddRewardedButton(panel, {0, -20}, {300, 80}, kShopCoinsAction);
  shop->BackBtn = AddBackButton(panel);
  AddCoinDisplay(panel);
}

void BuildSettingsScreen(GameObject& panel) {
  ScreenTitle(panel, "SETTINGS");
  auto* settings = panel.AddComponent<SettingsUIHandler>();

  AddText(panel, "GraphicsLabel", "GRAPHICS", {-kLabelColumn, 150}, {240, 60}, 30);
  GameObject* graphics = AddBox(panel, "GraphicsSettingsDropDown", {0, 150}, {420, 60});
  graphics->AddComponent<Image>()->color = kWidgetColor;
  auto* dropdown = graphics->AddComponent<Dropdown>();
  for (int entry = 0; entry < kGraphicsEntries; ++entry)
    dropdown->options.push_back(
        QualitySettings::names().at(SettingsUIHandler::QualityLevelOfEntry(entry)));
  dropdown->SetValueWithoutNotify(kInitialGraphicsEntry);
  settings->GraphicsSettingsDropDown = dropdown;

  AddText(panel, "PostProcessingLabel", "POST-PROCESSING", {-kLabelColumn, 60}, {300, 60}, 30);
  GameObject* postProcessing = AddBox(panel, "PostProcessingToggle", {0, 60}, {80, 50});
  postProcessing->AddComponent<Image>()->color = kWidgetColor;
  auto* toggle = postProcessing->AddComponent<Toggle>();
  toggle->SetIsOnWithoutNotify(true);
  settings->PostProcessingToggle = toggle;

  settings->SoundSlider = AddSlider(panel, "SoundSlider", "SOUND", {0, -30});
  settings->MusicSlider = AddSlider(panel, "MusicSlider", "MUSIC", {0, -120});
  Slider* look = AddSlider(panel, "LookSensitivitySlider", "MOUSE LOOK", {0, -210});
  look->minValue = FPSWalker::kMinSensitivity;
  look->maxValue = FPSWalker::kMaxSensitivity;
  look->SetValueWithoutNotify(1);
  settings->LookSensitivitySlider = look;
  settings->BackBtn = AddBackButton(panel);
}

std::vector<SceneBinding> MenuScreensBindings() {
  std::vector<SceneBinding> table = RewardedCoins(
      "Character Selection/RewardedBtn", kCharacterCoinsAction, "CharacterSelectionUIHandler");
  for (SceneBinding& binding : RewardedCoins("Shop/RewardedBtn", kShopCoinsAction, "ShopUIHandler"))
    table.push_back(std::move(binding));
  return table;
}
