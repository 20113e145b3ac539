/*
 * Pays first and animates later: Opened adds the payment to the bank, and ShowScore then counts
 * both labels up from 0 for show, without changing the bank. The LevelEnd given at construction
 * goes into the level rules that set the payment.
 */
#include "gameplay/coin_screen.h"

#include <string>

#include "core/game_constants.h"
#include "core/game_scenes.h"
#include "core/store_manager.h"
#include "platform/scene/world.h"

namespace {
constexpr double kEarnedStepSeconds = 0.001;
constexpr double kTotalStepSeconds = 0.0001;
}  // namespace

int CoinScreen::Payment() const {
  return LevelRules::Payment(
      StoreManager::storeManager->GetRewardOfLevel(GameConstants::CurrentLevel), end_);
}

void CoinScreen::Opened() {
  StoreManager* bank = StoreManager::storeManager.get();
  bank->SetTotalEarnedCoins(bank->GetTotalEarnedCoins() + Payment());
}

void CoinScreen::ScrolledIn() {
  StartCoroutine(ShowScore());
}

Routine CoinScreen::ShowScore() {
  // The bound is inclusive, so the label ends on the exact figure: a payment of 50 takes 51 waits,
  // and a payment of 0 still shows 0.
  for (int i = 0; i <= Payment(); ++i) {
    co_await Seconds{kEarnedStepSeconds};
    if (Text* label = CoinsEarned.get()) label->text = "coins earned:\t\t" + std::to_string(i);
  }
  // The bank's total already holds the payment once Opened has run, so nothing is added here.
  for (int i = 0; i <= StoreManager::storeManager->GetTotalEarnedCoins(); ++i) {
    co_await Seconds{kTotalStepSeconds};
    if (Text* label = TotalCoinEarned.get()) label->text = "total coins:\t\t\t" + std::to_string(i);
  }
}

void CoinScreen::Restart() {
  DestroyLevel();
  SceneManager::LoadScene(GameScenes::kLoader);
}
