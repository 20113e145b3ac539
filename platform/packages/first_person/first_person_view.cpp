#include "platform/packages/first_person/first_person_view.h"

#include "platform/app/application.h"
#include "platform/input/input.h"
#include "platform/packages/first_person/fps_player.h"
#include "platform/reflect/class_info.h"
#include "platform/ui/ui_layout.h"

REGISTER_CLASS(FirstPersonView);

bool FirstPersonView::InPlay() const {
  FPSPlayer* player = FPSPlayer::player.get();
  // A view on no object (the field table's sample instance) is in no play.
  if (!gameObject() || !isActiveAndEnabled() || !player || !player->isActiveAndEnabled() ||
      !player->TakesInput())
    return false;
  Vector2 screen = UiLayout::ScreenSize();
  return PointerDispatch::Raycast({screen.x / 2, screen.y / 2}).target == this;
}

void FirstPersonView::LateUpdate() {
  bool inPlay = InPlay();
  if (!inPlay)
    releasedByPlayer_ = false;  // coming back to play from a screen over it locks again
  else if (locked_ && Input::GetKeyDown(KeyCode::Escape))
    releasedByPlayer_ = true;
  SetLocked(inPlay && !releasedByPlayer_);
}

void FirstPersonView::OnDisable() {
  SetLocked(false);
}

void FirstPersonView::SetLocked(bool locked) {
  if (locked == locked_) return;
  locked_ = locked;
  Cursor::lockState = locked ? CursorLockMode::Locked : CursorLockMode::None;
  Cursor::visible = !locked;
}
