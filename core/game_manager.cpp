/*
 * Keeps the first manager as the shared instance, records phase changes and asks the interstitials
 * for the advert that suits the new phase. The advert object is looked up at each call, so phases
 * still change when there is none.
 */
#include "core/game_manager.h"

#include "core/interstitials.h"
#include "core/pref_catalogue.h"
#include "core/text_dialog.h"
#include "platform/reflect/class_info.h"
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

// The phases are recorded before the advert check, so they stay right with adverts off. Going from
// Gameplay to LevelPaused leaves PreviousState at 7 and CurrentState at 8, then asks for the pause
// advert.
void GameManager::ChangeGameState(GameState state) {
  PreviousState = CurrentState;
  CurrentState = state;
  Interstitials* adverts = Interstitials::interstitials.get();
  if (ShowNoAds || !adverts) return;
  if (state == GameState::LevelComplete || state == GameState::LevelFailed) {
    adverts->ShowGameOverAd();
    return;
  }
  if (state == GameState::LevelPaused) adverts->ShowLevelPauseAd();
}

void GameManager::BackFromGameplay() {
  if (Interstitials* adverts = Interstitials::interstitials.get()) adverts->ShowBackToMenuAd();
}

// The popup is found by this exact resource name and must carry its TextDialog on the root object.
void GameManager::CreateDialoug(const std::string& Heading, const std::string& Message) {
  GameObject* popup = Resources::Instantiate("Dialoug Popup");
  popup->GetComponent<TextDialog>()->DialougPopInit(Heading, Message);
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
