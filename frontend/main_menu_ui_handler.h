// The main menu panel: navigation to the sibling screens, the thank-you popup, the banner and
// back-to-menu adverts, the indicator cycle, the rate/more-apps fold-out and the exit dialog.
#pragma once

#include <vector>

#include "platform/object/game_object.h"

class Button;

class MainMenuUIHandler : public Component {
  COMPONENT(MainMenuUIHandler)
 public:
  static inline Ref<MainMenuUIHandler> mainMenuUIHandler;

  Ref<Button> PlayBtn;
  Ref<Button> RateUsBtn;
  Ref<Button> MoreAppsBtn;
  Ref<Button> ShopBtn;
  Ref<Button> CharacterSelectionBtn;
  Ref<Button> SettingsBtn;
  Ref<Button> MenuBtn;
  Ref<Button> OKBtn;
  Ref<GameObject> LevelSelection;
  Ref<GameObject> Shop;
  Ref<GameObject> Settings;
  Ref<GameObject> CharacterSelection;
  Ref<GameObject> GameSelection;
  Ref<GameObject> ModeSelection;
  std::vector<Ref<GameObject>> FilledCircles;
  bool toggle = false;
  Ref<GameObject> ThankuPopUp;

  void Awake() override;
  void Start() override;
  void Update() override;

  void LevelSelect();
  void MenuButtonClick();
  Routine ShowBackMenuAds();
  Routine wait();

  static void Describe(ClassBuilder<MainMenuUIHandler>& c);

 private:
  void OnPlay();
  void OnSettings();
  void OnShop();
  void OnCharacterSelection();
  void OnRateUs();
  void OnMoreApps();
  void OnOK();
  void LightOnlyCircle(size_t index);
};
