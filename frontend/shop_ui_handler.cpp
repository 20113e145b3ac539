/*
 * Pays a reward into the coin total and swaps this panel for the main menu; the payout is
 * registered under its method name, while the back button is bound in Start.
 */
#include "frontend/shop_ui_handler.h"

#include "core/game_manager.h"
#include "core/sound_manager.h"
#include "core/store_manager.h"
#include "platform/reflect/class_info.h"
#include "platform/ui/button.h"

void ShopUIHandler::Awake() {
  if (GameObject* parent = gameObject()->parent()) MainMenu = parent->FindChild("Main Menu");
}

void ShopUIHandler::Start() {
  if (Button* back = BackBtn.get()) back->onClick.AddListener([this] { OnBack(); });
}

void ShopUIHandler::OnBack() {
  SoundManager::soundManager->PlayButtonSound();
  MainMenu->SetActive(true);
  GameManager::gameManager->ChangeGameState(GameState::MainMenu);
  gameObject()->SetActive(false);
}

// SetTotalEarnedCoins takes the new total, not an amount to add, so the current one is read first:
// 300 coins and a reward of 50 store 350.
void ShopUIHandler::RewardedVideoCompleteAction() {
  StoreManager& store = *StoreManager::storeManager;
  const int reward = store.VideoReward;
  store.SetTotalEarnedCoins(store.GetTotalEarnedCoins() + reward);
}

void ShopUIHandler::Describe(ClassBuilder<ShopUIHandler>& c) {
  c.Field("BackBtn", &ShopUIHandler::BackBtn).Field("MainMenu", &ShopUIHandler::MainMenu);
  c.Method("RewardedVideoCompleteAction", &ShopUIHandler::RewardedVideoCompleteAction);
}

REGISTER_CLASS(ShopUIHandler);
