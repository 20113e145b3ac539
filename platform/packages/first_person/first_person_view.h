// The player's view of the world in play: an invisible raycast target stretched under the HUD's
// buttons. While the player takes input and nothing is drawn over the centre of the view, the
// cursor is locked for looking around; a pause or end screen, a dialog, an advert or a loading
// overlay over it frees the cursor. Esc frees it as well, and a click on the view (or a return
// to play from a screen over it) locks it again. A click that reaches the view never fires.
#pragma once

#include "platform/ui/graphic.h"
#include "platform/ui/pointer_dispatch.h"

class FirstPersonView : public Graphic, public PointerTarget {
  COMPONENT(FirstPersonView)
 public:
  // The player plays: takes input, and the pointer at the screen's centre reaches this view.
  bool InPlay() const;

  void OnPointerDown(const PointerEvent&) override { releasedByPlayer_ = false; }
  void LateUpdate() override;
  void OnDisable() override;

  static void Describe(auto& c) {
    DescribeGraphic(c);
    c.Property("inPlay", &FirstPersonView::InPlay);
  }

 private:
  void SetLocked(bool locked);
  bool releasedByPlayer_ = false;
  bool locked_ = false;  // the view holds the cursor locked (it frees only what it locked)
};
