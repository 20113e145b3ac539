// The level-fail screen: pays a quarter of the level's reward, then offers a restart through
// the loader scene, or home.
#pragma once

#include "gameplay/coin_screen.h"

class LevelFailMenuUIHandler : public CoinScreen {
  COMPONENT(LevelFailMenuUIHandler)
 public:
  LevelFailMenuUIHandler() : CoinScreen(LevelEnd::Failed) {}

  static void Describe(auto& c) {
    DescribeDialog(c);
    DescribeExits(c);
    DescribeLabels(c);
    DescribeTiming(c);
  }
};
