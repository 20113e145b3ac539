// The pause screen: resume, restart in place, or home. It leaves the time scale alone.
#pragma once

#include "gameplay/modal_screen.h"

class PauseMenuUIHandler : public ModalScreen {
  COMPONENT(PauseMenuUIHandler)
 public:
  Ref<Button> ResumeBtn;

  void ResumeBtnClick();

  static void Describe(ClassBuilder<PauseMenuUIHandler>& c);

 protected:
  void BindOwnButtons() override;
  void Restart() override;
};
