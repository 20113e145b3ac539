/*
 * Runs a dialog from its opening to its exit. Enabling the object starts the grow animation; the
 * restart and home buttons record the choice in a flag and start the shrink. When the shrink ends
 * the object is deactivated, and OnDisable reads the flags to carry out the exit. A button
 * therefore has to set its flag before the object goes inactive.
 */
#include "gameplay/modal_screen.h"

#include "core/game_manager.h"
#include "core/game_scenes.h"
#include "core/sound_manager.h"
#include "frontend/menu_handler.h"
#include "gameplay/gameplay_handler.h"
#include "gameplay/level_manager.h"
#include "gameplay/mission_steps.h"
#include "platform/scene/world.h"
#include "platform/tween/tween.h"

namespace {
void ScaleDialog(GameObject* dialog, Vector3 scale, float seconds) {
  Tween::ScaleTo(dialog, {.scale = scale,
                          .time = seconds,
                          .easeType = EaseType::easeOutQuart,
                          .delay = 0,
                          .ignoreTimeScale = false,
                          .onComplete = {}});
}
}  // namespace

void ModalScreen::OnEnable() {
  StartCoroutine(ScrollNow());
  Opened();
  // OnEnable runs at each opening; adding the listeners again would make one click act several
  // times.
  if (bound_) return;
  bound_ = true;
  BindOwnButtons();
  if (Button* restart = RestartBtn.get())
    restart->onClick.AddListener([this] { RestartBtnClick(); });
  if (Button* home = HomeBtn.get()) home->onClick.AddListener([this] { HomeBtnClick(); });
}

Routine ModalScreen::ScrollNow() {
  ScaleDialog(DialougRef.get(), Vector3::one(), ScaleSpeed);
  // The same length as the tween, so ScrolledIn comes when the dialog should have reached full
  // size.
  co_await Seconds{ScaleSpeed};
  ScrolledIn();
}

Routine ModalScreen::UnScrollNow() {
  ScaleDialog(DialougRef.get(), Vector3::zero(), ScaleSpeed);
  co_await Seconds{ScaleSpeed};
  gameObject()->SetActive(false);
}

void ModalScreen::RestartBtnClick() {
  SoundManager::soundManager->PlayButtonSound();
  ClearEndFlags();
  isRestart = true;
  StartCoroutine(UnScrollNow());
}

void ModalScreen::HomeBtnClick() {
  SoundManager::soundManager->PlayButtonSound();
  ClearEndFlags();
  GameManager::gameManager->ChangeGameState(GameState::MainMenu);
  isHome = true;
  StartCoroutine(UnScrollNow());
}

void ModalScreen::OnDisable() {
  if (isRestart) {
    // Cleared before acting, so that a later closing does not repeat this exit.
    isRestart = false;
    Restart();
  } else if (isHome) {
    isHome = false;
    GoHome();
  } else {
    TakeOtherExit();
  }
}

void ModalScreen::GoHome() {
  LeaveLevel();
  SceneManager::LoadScene(GameScenes::kMain);
  MenuHandler::menuHandler->DisplayMainMenu();
}

void ModalScreen::ClearEndFlags() {
  if (GameplayHandler* gameplay = MissionSteps::Gameplay())
    gameplay->isLevelComplete = gameplay->isLevelFailed = false;
}

void ModalScreen::LeaveLevel() {
  // The overlay is requested first, so it covers the level's removal.
  Resources::Instantiate("Loading-Screen");
  DestroyLevel();
}

void ModalScreen::DestroyLevel() {
  if (LevelManager* level = MissionSteps::Level()) Destroy(level->gameObject());
}
