/*
 * Acts as the hub between the menu and its sibling screens. Awake finds those screens by name and
 * hands the level panel and its buttons to MenuHandler; Start then attaches the click handlers and
 * launches the indicator and advert coroutines. A handler that leaves the menu shows its target,
 * reports the new state and hides this panel, while the others act with the menu still open.
 * LevelSelectionUIHandler comes back in through the static instance to open the game selection
 * panel.
 */
#include "frontend/main_menu_ui_handler.h"

#include "ads/ads_manager.h"
#include "core/game_constants.h"
#include "core/game_manager.h"
#include "core/sound_manager.h"
#include "frontend/level_selection_ui_handler.h"
#include "frontend/menu_handler.h"
#include "platform/input/input.h"
#include "platform/reflect/class_info.h"
#include "platform/tween/tween.h"
#include "platform/ui/animator.h"
#include "platform/ui/button.h"

namespace {
constexpr double kIndicatorStepSeconds = 1.0;
constexpr float kFoldOutSeconds = 1.0f;

// Finds a neighbour of the panel by name under their common parent, and gives null for a panel
// that has no parent.
GameObject* Sibling(const GameObject& panel, std::string_view name) {
  GameObject* parent = panel.parent();
  return parent ? parent->FindChild(name) : nullptr;
}

void ChangeGameState(GameState state) {
  GameManager::gameManager->ChangeGameState(state);
}

}  // namespace

void MainMenuUIHandler::Awake() {
  // An instance already in the slot is kept; this one takes it only while the slot is empty.
  if (!mainMenuUIHandler) mainMenuUIHandler = this;
  GameSelection = Sibling(*gameObject(), "GameSelection");
  LevelSelection = Sibling(*gameObject(), "Mode Selection");
  Shop = Sibling(*gameObject(), "Shop");
  Settings = Sibling(*gameObject(), "Settings");
  CharacterSelection = Sibling(*gameObject(), "Character Selection");
  // MenuHandler::InitLevelSelection indexes the first three of these buttons, so the list must be
  // handed over before the level panel's Start calls it. The search includes inactive objects
  // because the level panel can be hidden while the menu is on screen.
  if (MenuHandler* menu = MenuHandler::menuHandler.get(); menu && LevelSelection) {
    auto* levelSelection =
        LevelSelection->GetComponentInChildren<LevelSelectionUIHandler>(Inactive::Include);
    menu->SetLevelSelectionUI(levelSelection);
    if (levelSelection) menu->SetLevels(levelSelection->Levels);
  }
  // The flag lives in GameConstants, outside this object: OnOK sets it to 1, and a menu built
  // while it is 1 leaves the popup as it is.
  if (GameConstants::ThanksPopUp == 0 && ThankuPopUp) ThankuPopUp->SetActive(true);
}

void MainMenuUIHandler::Start() {
  AddClickListener(PlayBtn, [this] { OnPlay(); });
  AddClickListener(SettingsBtn, [this] { OnSettings(); });
  AddClickListener(ShopBtn, [this] { OnShop(); });
  AddClickListener(CharacterSelectionBtn, [this] { OnCharacterSelection(); });
  AddClickListener(RateUsBtn, [this] { OnRateUs(); });
  AddClickListener(MoreAppsBtn, [this] { OnMoreApps(); });
  AddClickListener(OKBtn, [this] { OnOK(); });
  StartCoroutine(ShowBackMenuAds());
  AdsManager::Instance->ShowAdmobBannerAd();
  StartCoroutine(wait());
}

void MainMenuUIHandler::Update() {
  if (Input::GetKeyDown(KeyCode::Escape)) AdsManager::Instance->ShowExitMenu();
}

void MainMenuUIHandler::OnPlay() {
  SoundManager::soundManager->PlayButtonSound();
  // ModeSelection is not among the screens Awake looks up, so it has to be assigned beforehand.
  // PlayLevel later hides the panel through this same reference.
  ModeSelection->SetActive(true);
  if (MenuHandler* menu = MenuHandler::menuHandler.get(); menu && menu->Environment)
    menu->Environment->SetActive(true);
  ChangeGameState(GameState::LevelSelection);
  gameObject()->SetActive(false);
}

void MainMenuUIHandler::OnSettings() {
  SoundManager::soundManager->PlayButtonSound();
  Settings->SetActive(true);
  ChangeGameState(GameState::GameSettings);
  gameObject()->SetActive(false);
  AdsManager::Instance->ShowOtherAreasAd();
}

void MainMenuUIHandler::OnShop() {
  SoundManager::soundManager->PlayButtonSound();
  Shop->SetActive(true);
  ChangeGameState(GameState::Shop);
  gameObject()->SetActive(false);
}

void MainMenuUIHandler::OnCharacterSelection() {
  SoundManager::soundManager->PlayButtonSound();
  CharacterSelection->SetActive(true);
  ChangeGameState(GameState::CharacterSelection);
  gameObject()->SetActive(false);
}

void MainMenuUIHandler::OnRateUs() {
  SoundManager::soundManager->PlayButtonSound();
  AdsManager::Instance->ShowRateDialoug();
}

void MainMenuUIHandler::OnMoreApps() {
  SoundManager::soundManager->PlayButtonSound();
  AdsManager::Instance->OpenMoreApps();
}

void MainMenuUIHandler::OnOK() {
  SoundManager::soundManager->PlayButtonSound();
  ThankuPopUp->SetActive(false);
  GameConstants::ThanksPopUp = 1;
}

void MainMenuUIHandler::LevelSelect() {
  // Called from LevelSelectionUIHandler::PlayLevel while this panel is hidden. It touches only the
  // sibling, so it does not need its own object to be active.
  GameSelection->SetActive(true);
}

void MainMenuUIHandler::MenuButtonClick() {
  // Holds the state before the click, and everything below aims for its opposite. With toggle
  // false, Rotate90 becomes true and the two buttons grow to full size with a bounce; the next
  // click sets Rotate90 to false and shrinks them to zero.
  const bool open = toggle;
  if (auto* animator = MenuBtn->GetComponent<Animator>()) animator->SetBool("Rotate90", !open);
  TweenArgs args;
  if (!open) {
    args.scale = Vector3::one();
    args.easeType = EaseType::easeInOutBounce;
  } else {
    args.scale = Vector3::zero();
    args.easeType = EaseType::easeInBack;
  }
  args.time = kFoldOutSeconds;
  // Both buttons get the same arguments, so they unfold and fold in step over one second.
  Tween::ScaleTo(RateUsBtn->gameObject(), args);
  Tween::ScaleTo(MoreAppsBtn->gameObject(), args);
  toggle = !open;
}

Routine MainMenuUIHandler::ShowBackMenuAds() {
  // LoadingHandler::OnDisable lowers isLoading, so the advert is requested only after the overlay
  // has gone.
  co_await Until{[] { return !GameManager::gameManager->isLoading; }};
  // Set when an overlay closes in the Gameplay state and cleared here, so a later menu does not
  // ask for this advert again without gameplay in between.
  if (GameConstants::isInGameplay) {
    GameConstants::isInGameplay = false;
    AdsManager::Instance->ShowBackToMenuAd();
  }
}

void MainMenuUIHandler::LightOnlyCircle(size_t index) {
  // At most four circles are touched, matching the indexes that wait cycles through; a shorter
  // list or an empty entry is tolerated.
  for (size_t i = 0; i < FilledCircles.size() && i < 4; ++i)
    if (GameObject* circle = FilledCircles[i].get()) circle->SetActive(i == index);
}

Routine MainMenuUIHandler::wait() {
  // For the first second the circles keep the look they were built with. Then circle 1 lights at 1
  // s, 2 at 2 s, 3 at 3 s and 0 at 4 s, after which the round repeats every 4 s.
  co_await Seconds{kIndicatorStepSeconds};
  for (;;) {
    for (size_t index : {1, 2, 3, 0}) {
      LightOnlyCircle(index);
      co_await Seconds{kIndicatorStepSeconds};
    }
  }
}

void MainMenuUIHandler::Describe(ClassBuilder<MainMenuUIHandler>& c) {
  c.InstanceSlot("mainMenuUIHandler", &mainMenuUIHandler);
  c.Field("PlayBtn", &MainMenuUIHandler::PlayBtn)
      .Field("RateUsBtn", &MainMenuUIHandler::RateUsBtn)
      .Field("MoreAppsBtn", &MainMenuUIHandler::MoreAppsBtn)
      .Field("ShopBtn", &MainMenuUIHandler::ShopBtn)
      .Field("CharacterSelectionBtn", &MainMenuUIHandler::CharacterSelectionBtn)
      .Field("SettingsBtn", &MainMenuUIHandler::SettingsBtn)
      .Field("MenuBtn", &MainMenuUIHandler::MenuBtn)
      .Field("OKBtn", &MainMenuUIHandler::OKBtn)
      .Field("LevelSelection", &MainMenuUIHandler::LevelSelection)
      .Field("Shop", &MainMenuUIHandler::Shop)
      .Field("Settings", &MainMenuUIHandler::Settings)
      .Field("CharacterSelection", &MainMenuUIHandler::CharacterSelection)
      .Field("GameSelection", &MainMenuUIHandler::GameSelection)
      .Field("ModeSelection", &MainMenuUIHandler::ModeSelection)
      .Field("FilledCircles", &MainMenuUIHandler::FilledCircles)
      .Field("toggle", &MainMenuUIHandler::toggle)
      .Field("ThankuPopUp", &MainMenuUIHandler::ThankuPopUp);
  // Start gives MenuBtn no listener; MenuButtonClick is published here by name instead, so that
  // string has to stay in step with whatever refers to it.
  c.Method("LevelSelect", &MainMenuUIHandler::LevelSelect)
      .Method("MenuButtonClick", &MainMenuUIHandler::MenuButtonClick);
}

REGISTER_CLASS(MainMenuUIHandler);
