/*
 * Enabling the overlay starts two coroutines: one raises isLoading, waits and disables the object,
 * the other steps the indicator in a loop with no exit of its own. OnDisable does the closing
 * work, lowering isLoading for waiters such as the main menu's advert coroutine before it destroys
 * the object.
 */
#include "frontend/loading_handler.h"

#include "core/game_constants.h"
#include "core/game_manager.h"
#include "frontend/menu_handler.h"
#include "platform/random/random.h"
#include "platform/reflect/class_info.h"

namespace {
constexpr float kShortestWait = 2.0f;
constexpr float kLongestWait = 3.5f;
constexpr double kIndicatorStep = 0.5;
// After the first half second the lit box walks 1, 2, 3, 0 and round again.
constexpr size_t kIndicatorOrder[] = {1, 2, 3, 0};
}  // namespace

void LoadingHandler::OnEnable() {
  StartCoroutine(LoadingScreen());
  StartCoroutine(wait());
}

Routine LoadingHandler::LoadingScreen() {
  GameManager::gameManager->isLoading = true;
  co_await Seconds{Random::Range(kShortestWait, kLongestWait)};
  // DisplayMainMenu spawns an overlay of its own before this one is switched off, so the screen
  // stays covered while the menu is built.
  if (GameManager::gameManager->PreviousState == GameState::Initialization_VideoSplash) {
    MenuHandler::menuHandler->DisplayMainMenu();
  }
  gameObject()->SetActive(false);
}

Routine LoadingHandler::wait() {
  co_await Seconds{kIndicatorStep};
  for (;;) {
    for (size_t box : kIndicatorOrder) {
      LightOnly(box);
      co_await Seconds{kIndicatorStep};
    }
  }
}

void LoadingHandler::LightOnly(size_t box) {
  // Unset entries are skipped, and an index past the end leaves every box dark: with three boxes,
  // index 3 lights none.
  for (size_t i = 0; i < FilledBoxes.size(); ++i) {
    if (FilledBoxes[i]) FilledBoxes[i]->SetActive(i == box);
  }
}

void LoadingHandler::OnDisable() {
  // At quit the world may take the manager down before the overlay.
  if (GameManager* manager = GameManager::gameManager.get()) {
    manager->isLoading = false;
    // Marks that gameplay was entered; MainMenuUIHandler::ShowBackMenuAds reads and clears it when
    // the menu next appears.
    if (manager->CurrentState == GameState::Gameplay) GameConstants::isInGameplay = true;
  }
  Destroy(gameObject());
}

void LoadingHandler::Describe(ClassBuilder<LoadingHandler>& c) {
  c.Field("FilledBoxes", &LoadingHandler::FilledBoxes);
}

REGISTER_CLASS(LoadingHandler);
