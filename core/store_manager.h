// The coin bank: keeps the balance in the preference store, grants the first-launch coins and
// answers price and reward questions from the tables configured on its object.
#pragma once

#include <vector>

#include "platform/object/game_object.h"

class StoreManager : public Component {
  COMPONENT(StoreManager)
 public:
  std::vector<int> RewardPerLevel = {100, 150, 200, 250, 300, 350, 400, 450, 500, 600};
  std::vector<int> CostOfProduct = {0, 500, 1000, 1500, 2500};
  int VideoReward = 100;

  static inline Ref<StoreManager> storeManager;

  void Awake() override;
  void Start() override;

  int GetTotalEarnedCoins();
  void SetTotalEarnedCoins(int temp);
  int GetRewardOfLevel(int temp) const;
  int ReturnCostOfProduct(int temp) const;
  bool BuyCurrentProduct(int temp);

  static void Describe(ClassBuilder<StoreManager>& c);

 private:
  int TotalCoinsEarned = 0;  // last balance read or written; the store is authoritative
};
