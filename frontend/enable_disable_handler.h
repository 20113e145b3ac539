// Runs actions configured in the scene when its object is enabled and when it is disabled.
#pragma once

#include "platform/object/game_object.h"
#include "platform/ui/ui_event.h"

class EnableDisableHandler : public Component {
  COMPONENT(EnableDisableHandler)
 public:
  UIEvent<> enableActions;
  UIEvent<> disableActions;

  void OnEnable() override;
  void OnDisable() override;
};
