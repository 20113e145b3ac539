// The camp goal: reached, it shows the completed notices and the save panel, then opens the
// tower stage (creature out, night vision available) and stores stage 1.
#pragma once

#include "platform/object/game_object.h"

class CampTrigger : public Component {
  COMPONENT(CampTrigger)
 public:
  void OnTriggerEnter(Collider& other) override;
  Routine wait();
};
