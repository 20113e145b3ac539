/*
 * Reads and writes the coin balance in the preference store and looks up rewards and prices by
 * index. TotalCoinsEarned is just a copy, refreshed from the store before a balance or an
 * affordability answer is given. A purchase takes several calls: BuyCurrentProduct checks, then
 * the caller subtracts the price through SetTotalEarnedCoins.
 */
#include "core/store_manager.h"

#include <string>

#include "core/game_constants.h"
#include "core/pref_catalogue.h"
#include "platform/prefs/prefs.h"
#include "platform/reflect/class_info.h"

namespace {
const std::string kCoinsKey(PrefKeys::TotalCoinsEarned);
}

void StoreManager::Awake() {
  if (!storeManager) storeManager = this;
}

void StoreManager::Start() {
  // A missing marker reads as 0 and lets the grant through; once it holds 1, later starts return
  // here.
  if (GameConstants::ReturnIntPrefsData(GameConstants::FirstTimeEntry, 0) != 0) return;
  GameConstants::SavePrefsData(GameConstants::FirstTimeEntry, 1);
  // Adds to the balance instead of replacing it, so coins already stored are kept.
  SetTotalEarnedCoins(GetTotalEarnedCoins() + GameConstants::FirstTimeEntryCoins);
}

int StoreManager::GetTotalEarnedCoins() {
  TotalCoinsEarned = PlayerPrefs::GetInt(kCoinsKey, 0);
  return TotalCoinsEarned;
}

// Not flushed here: the engine's autosave makes the balance durable within a second, and the
// next flushed write of any key carries it at once.
void StoreManager::SetTotalEarnedCoins(int temp) {
  TotalCoinsEarned = temp;
  PlayerPrefs::SetInt(kCoinsKey, temp);
}

int StoreManager::GetRewardOfLevel(int temp) const {
  // Indices count from 0, so 0 gives 100 with the default table. One outside the table makes at()
  // throw std::out_of_range.
  return RewardPerLevel.at(temp);
}

int StoreManager::ReturnCostOfProduct(int temp) const {
  return CostOfProduct.at(temp);
}

// Only answers whether the balance covers the price; no coins are taken. An exact match is enough:
// 500 coins buy a product costing 500.
bool StoreManager::BuyCurrentProduct(int temp) {
  TotalCoinsEarned = PlayerPrefs::GetInt(kCoinsKey, 0);
  return TotalCoinsEarned >= CostOfProduct.at(temp);
}

void StoreManager::Describe(ClassBuilder<StoreManager>& c) {
  c.Field("TotalCoinsEarned", &StoreManager::TotalCoinsEarned)
      .Field("RewardPerLevel", &StoreManager::RewardPerLevel)
      .AtLeast(0)
      .Entries(GameConstants::TotalLevelsInGame)
      .Field("CostOfProduct", &StoreManager::CostOfProduct)
      .AtLeast(0)
      .MinEntries(1)
      .Field("VideoReward", &StoreManager::VideoReward)
      .AtLeast(0)
      .InstanceSlot("storeManager", &StoreManager::storeManager)
      .Method("GetTotalEarnedCoins", &StoreManager::GetTotalEarnedCoins)
      .Method("SetTotalEarnedCoins", &StoreManager::SetTotalEarnedCoins)
      .ArgumentAtLeast(0, 0)
      .Method("GetRewardOfLevel", &StoreManager::GetRewardOfLevel)
      .ArgumentBetween(0, 0, GameConstants::TotalLevelsInGame - 1)
      .Method("ReturnCostOfProduct", &StoreManager::ReturnCostOfProduct)
      .ArgumentIndexOf(0, "CostOfProduct")
      .Method("BuyCurrentProduct", &StoreManager::BuyCurrentProduct)
      .ArgumentIndexOf(0, "CostOfProduct");
}

REGISTER_CLASS(StoreManager);
