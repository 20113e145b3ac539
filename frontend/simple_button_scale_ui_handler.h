// Makes its object pulse, growing and shrinking without end, while the object is enabled.
#pragma once

#include "platform/object/game_object.h"

class SimpleButtonScaleUIHandler : public Component {
  COMPONENT(SimpleButtonScaleUIHandler)
 public:
  // What each beat grows towards; the shrink takes over a little before it gets there.
  static constexpr Vector3 kPulseScale{1.25f, 1.25f, 1.25f};

  void OnEnable() override;

  Routine ScaleUp_Down();
};
