#include "core/game_manager.h"

#include "ads/ads_manager.h"
#include "core/pref_catalogue.h"
#include "frontend/dialoug_popup_handler.h"
#include "platform/scene/world.h"

void GameManager::Awake() {
  if (!gameManager) {
    gameManager = this;
    // Once per run: the first manager lives for the whole run.
    PrefCatalogue::ReportMistypedKeys();
  } else {
    Destroy(gameObject());
  }
  DontDestroyOnLoad(gameObject());
}

void GameManager::ChangeGameState(GameState state) {
  PreviousState = CurrentState;
  CurrentState = state;
  if (ShowNoAds) return;
  if (state == GameState::LevelComplete || state == GameState::LevelFailed) {
    AdsManager::Instance->ShowGameOverAd();
    return;
  }
  if (state == GameState::LevelPaused) AdsManager::Instance->ShowLevelPauseAd();
}

void GameManager::BackFromGameplay() {
  AdsManager::Instance->ShowBackToMenuAd();
}

void GameManager::CreateDialoug(const std::string& Heading, const std::string& Message) {
  GameObject* popup = Resources::Instantiate("Dialoug Popup");
  popup->GetComponent<DialougPopupHandler>()->DialougPopInit(Heading, Message);
}

void GameManager::Describe(ClassBuilder<GameManager>& c) {
  c.Field("CurrentState", &GameManager::CurrentState)
      .Field("PreviousState", &GameManager::PreviousState)
      .Field("ShowNoAds", &GameManager::ShowNoAds)
      .Field("isLoading", &GameManager::isLoading)
      .InstanceSlot("gameManager", &GameManager::gameManager)
      .Method("ChangeGameState", &GameManager::ChangeGameState)
      .Method("BackFromGameplay", &GameManager::BackFromGameplay)
      .Method("CreateDialoug", &GameManager::CreateDialoug);
}

REGISTER_CLASS(GameManager);
