// StoreManager: registration, the first-launch grant, balance reads and writes, prices and
// rewards, and the purchase check.
#include "core/store_manager.h"

#include <gtest/gtest.h>

#include "core/game_constants.h"
#include "game_fixture.h"
#include "tests/support/print.h"

namespace gametest {
namespace {

// Exercises the coin bank on a bare GameObject and compares what it answers with the stored
// "TotalCoinsEarned" value, which is where the balance lives. MakeBank attaches the component
// without running a frame, and the first-launch grant waits for the first frame. Tests that need
// an exact balance therefore run no frame, while the others count the 100 granted coins in. Stored
// values outlive Engine::ResetWorld, which is how a later load of the scene is played.
class StoreManagerTest : public GameTest {
 protected:
  // The GameObject owns the returned bank, so the pointer must not be used after Destroy has taken
  // effect or after Engine::ResetWorld.
  static StoreManager* MakeBank(std::string name = "Store Manager") {
    return GameObject::Create(std::move(name))->AddComponent<StoreManager>();
  }
  // The default of -1 tells a key that was never written from a stored balance of 0.
  static int StoredCoins() { return PlayerPrefs::GetInt("TotalCoinsEarned", -1); }
};

TEST_F(StoreManagerTest, FirstLaunchGrantsTheFirstTimeCoinsOnce) {
  MakeBank();
  EXPECT_EQ(StoredCoins(), -1) << "the grant waits for the bank's start";
  Frames(1);
  EXPECT_EQ(PlayerPrefs::GetInt("FirstTimeEntry", 0), 1);
  EXPECT_EQ(StoredCoins(), 100);

  // The next load of the scene that holds the bank.
  Engine::ResetWorld();
  // The second bank finds FirstTimeEntry at 1 and leaves the balance alone; another grant would
  // make it 200.
  MakeBank();
  Frames(1);
  EXPECT_EQ(StoredCoins(), 100);
}

TEST_F(StoreManagerTest, TheGrantAddsToABalanceAlreadyStored) {
  // Only the balance is stored, not FirstTimeEntry, so this still counts as a first launch: 40 +
  // 100 = 140.
  PlayerPrefs::SetInt("TotalCoinsEarned", 40);
  MakeBank();
  Frames(1);
  EXPECT_EQ(StoredCoins(), 140);
}

TEST_F(StoreManagerTest, AfterAnEraseTheBalanceIsZeroUntilABankStartsAndGrantsAgain) {
  StoreManager* bank = MakeBank();
  Frames(1);
  bank->SetTotalEarnedCoins(bank->GetTotalEarnedCoins() + 350);
  EXPECT_EQ(StoredCoins(), 450);

  // This removes FirstTimeEntry along with the coins, so the next bank to start grants again.
  PlayerPrefs::DeleteAll();  // New Game
  // The bank reads a missing key as 0, where StoredCoins would give -1.
  EXPECT_EQ(bank->GetTotalEarnedCoins(), 0);
  Frames(3);
  EXPECT_EQ(bank->GetTotalEarnedCoins(), 0) << "the running bank does not grant again";

  Engine::ResetWorld();
  MakeBank();
  Frames(1);
  // Goes through the static because the old pointer belonged to the world that was reset.
  EXPECT_EQ(StoreManager::storeManager->GetTotalEarnedCoins(), 100);
}

TEST_F(StoreManagerTest, TheFirstLiveBankStaysRegisteredAndASecondIsKept) {
  StoreManager* first = MakeBank("First");
  StoreManager* second = MakeBank("Second");
  // A Ref turns false once its object is destroyed, which the raw pointer could not show.
  Ref<StoreManager> secondRef = second;
  Frames(1);
  EXPECT_EQ(StoreManager::storeManager.get(), first);
  EXPECT_TRUE(secondRef) << "a second bank is not destroyed";
  EXPECT_FALSE(first->gameObject()->IsPersistent());
  EXPECT_EQ(StoredCoins(), 100) << "both start, but only the first start grants";

  Destroy(first->gameObject());
  Frames(1);
  // The second bank is still alive but does not move up; the slot stays empty until a new bank is
  // created.
  EXPECT_FALSE(StoreManager::storeManager);
  StoreManager* third = MakeBank("Third");
  // No frame has run since the third bank was made, so registration happens on creation, earlier
  // than the grant.
  EXPECT_EQ(StoreManager::storeManager.get(), third);
}

TEST_F(StoreManagerTest, SetTotalEarnedCoinsStoresAnyIntegerAndGetReadsTheStore) {
  StoreManager* bank = MakeBank();
  for (int balance : {0, 1, 99999, -20}) {
    bank->SetTotalEarnedCoins(balance);
    EXPECT_EQ(StoredCoins(), balance);
    EXPECT_EQ(bank->GetTotalEarnedCoins(), balance);
  }
  PlayerPrefs::SetInt("TotalCoinsEarned", 77);  // written behind the bank's back
  EXPECT_EQ(bank->GetTotalEarnedCoins(), 77);
}

TEST_F(StoreManagerTest, RewardsAndPricesComeFromTheConfiguredTables) {
  StoreManager* bank = MakeBank();
  bank->RewardPerLevel = {10, 20, 35};
  bank->CostOfProduct = {0, 300, 900};
  const std::pair<int, int> rewards[] = {{0, 10}, {1, 20}, {2, 35}};
  for (const auto& [level, reward] : rewards) EXPECT_EQ(bank->GetRewardOfLevel(level), reward);
  const std::pair<int, int> prices[] = {{0, 0}, {1, 300}, {2, 900}};
  for (const auto& [character, price] : prices)
    EXPECT_EQ(bank->ReturnCostOfProduct(character), price);
}

TEST_F(StoreManagerTest, TheShippedRewardTableCoversEveryLevelAndGrows) {
  StoreManager* bank = MakeBank();
  // Stops here on a short table, before the loop can index past its end.
  ASSERT_EQ(bank->RewardPerLevel.size(), static_cast<size_t>(GameConstants::TotalLevelsInGame));
  for (int level = 1; level < GameConstants::TotalLevelsInGame; ++level)
    EXPECT_GT(bank->GetRewardOfLevel(level), bank->GetRewardOfLevel(level - 1)) << level;
  // A failed level pays a quarter: even the first level pays something then.
  EXPECT_GT(bank->GetRewardOfLevel(0) / 4, 0);
  EXPECT_EQ(bank->ReturnCostOfProduct(0), 0) << "the first character is the player's own";
}

struct PurchaseCase {
  int balance;
  int price;
  bool affordable;
};

void PrintTo(const PurchaseCase& c, std::ostream* os) {
  *os << "balance=" << testsupport::Printed(c.balance)
      << ", price=" << testsupport::Printed(c.price)
      << ", affordable=" << testsupport::Printed(c.affordable);
}

class BuyCurrentProduct : public StoreManagerTest,
                          public ::testing::WithParamInterface<PurchaseCase> {};

TEST_P(BuyCurrentProduct, AnswersWhetherTheStoredBalanceCoversThePriceAndTakesNothing) {
  StoreManager* bank = MakeBank();
  // The price sits at index 1 beside a free entry, so reading the wrong index would call 499
  // enough for 500.
  bank->CostOfProduct = {0, GetParam().price};
  // No frame runs in this test, so no grant is added; with it, 499 would become 599 and cover the
  // price.
  PlayerPrefs::SetInt("TotalCoinsEarned", GetParam().balance);
  EXPECT_EQ(bank->BuyCurrentProduct(1), GetParam().affordable);
  EXPECT_EQ(StoredCoins(), GetParam().balance);
}

// The comparison is inclusive, so 500 covers 500. A balance of -5 does not cover a price of 0, so
// free products get no exception.
INSTANTIATE_TEST_SUITE_P(Balances, BuyCurrentProduct,
                         ::testing::Values(PurchaseCase{500, 500, true},
                                           PurchaseCase{499, 500, false},
                                           PurchaseCase{501, 500, true}, PurchaseCase{0, 0, true},
                                           PurchaseCase{0, 1, false}, PurchaseCase{-5, 0, false}));

TEST_F(StoreManagerTest, BuyCurrentProductOnAnEmptyStoreReadsZero) {
  StoreManager* bank = MakeBank();
  bank->CostOfProduct = {1};
  EXPECT_FALSE(bank->BuyCurrentProduct(0));
  bank->CostOfProduct = {0};
  EXPECT_TRUE(bank->BuyCurrentProduct(0));
}

}  // namespace
}  // namespace gametest
