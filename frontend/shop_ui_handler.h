// The "Shop" panel: pays the coins of its rewarded video and leads back to the main menu.
#pragma once

#include "platform/object/game_object.h"

class Button;

class ShopUIHandler : public Component {
  COMPONENT(ShopUIHandler)
 public:
  Ref<Button> BackBtn;
  Ref<GameObject> MainMenu;

  void Awake() override;
  void Start() override;

  void RewardedVideoCompleteAction();

  static void Describe(ClassBuilder<ShopUIHandler>& c);

 private:
  void OnBack();
};
