// Shakes its object's rotation about the z axis for a second every five seconds, to draw the
// eye to a button.
#pragma once

#include "platform/object/game_object.h"

class ButtonShake : public Component {
  COMPONENT(ButtonShake)
 public:
  void Start() override;

  Routine ShakeButton();
  // One shake now, as each of the routine's; for a reason to look that cannot wait five seconds.
  void Shake();
};
