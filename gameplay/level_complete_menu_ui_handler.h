// The level-complete screen: pays the level's reward, then offers the next level, a restart
// through the loader scene, or home.
#pragma once

#include "gameplay/coin_screen.h"

class LevelCompleteMenuUIHandler : public CoinScreen {
  COMPONENT(LevelCompleteMenuUIHandler)
 public:
  LevelCompleteMenuUIHandler() : CoinScreen(LevelEnd::Complete) {}

  Ref<Button> NextBtn;

  void NextBtnClick();

  static void Describe(ClassBuilder<LevelCompleteMenuUIHandler>& c);

 protected:
  void BindOwnButtons() override;
  void TakeOtherExit() override;

 private:
  bool isNext = false;
};
