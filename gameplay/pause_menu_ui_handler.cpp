/*
 * Adds a resume button and an in-place restart to the shared dialog. Resuming sets neither exit
 * flag, so after the shrink OnDisable calls the inherited TakeOtherExit, which does nothing.
 */
#include "gameplay/pause_menu_ui_handler.h"

#include "core/sound_manager.h"
#include "gameplay/gameplay_handler.h"
#include "gameplay/mission_steps.h"
#include "platform/reflect/class_info.h"

void PauseMenuUIHandler::BindOwnButtons() {
  if (Button* resume = ResumeBtn.get()) resume->onClick.AddListener([this] { ResumeBtnClick(); });
}

void PauseMenuUIHandler::ResumeBtnClick() {
  SoundManager::soundManager->PlayButtonSound();
  StartCoroutine(UnScrollNow());
}

// The same level again in this scene: its opening, cut-scene included, plays once more.
void PauseMenuUIHandler::Restart() {
  // LeaveLevel destroys whichever level is current, so it has to run before SpawnLevel provides
  // the next one.
  LeaveLevel();
  if (GameplayHandler* gameplay = MissionSteps::Gameplay()) gameplay->SpawnLevel();
}

void PauseMenuUIHandler::Describe(ClassBuilder<PauseMenuUIHandler>& c) {
  DescribeDialog(c);
  c.Field("ResumeBtn", &PauseMenuUIHandler::ResumeBtn);
  DescribeExits(c);
  DescribeTiming(c);
  c.Method("ResumeBtnClick", &PauseMenuUIHandler::ResumeBtnClick);
}

REGISTER_CLASS(PauseMenuUIHandler);
