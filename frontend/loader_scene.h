// The loader scene's component: turns a restart from an end screen into a fresh load of the
// main scene that starts gameplay at once.
#pragma once

#include "platform/object/game_object.h"

class LoaderScene : public Component {
  COMPONENT(LoaderScene)
 public:
  void Start() override;
};
