// Runs the flashlight's battery down while its beam is on and it is in hand: a fixed step off
// the cell gauge and the beam every frame; an empty cell leaves the beam dark.
#pragma once

#include "platform/object/game_object.h"
#include "platform/reflect/describe.h"

class BatteryCellHandler : public Component {
  COMPONENT(BatteryCellHandler)
 public:
  void Update() override;

  static void Describe(auto& c) { c.EnabledProperty(); }
};
