// Makes its object pulse, growing and shrinking without end, while the object is enabled.
#pragma once

#include "platform/object/game_object.h"

class SimpleButtonScaleUIHandler : public Component {
  COMPONENT(SimpleButtonScaleUIHandler)
 public:
  void OnEnable() override;

  Routine ScaleUp_Down();
};
