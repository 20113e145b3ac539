// The loading overlay ("Loading-Screen"): covers the screen for a random 2 to 3.5 s while the
// menu or gameplay is built, cycles its indicator boxes, and tells the game when it is gone.
#pragma once

#include <vector>

#include "platform/object/game_object.h"

class LoadingHandler : public Component {
  COMPONENT(LoadingHandler)
 public:
  std::vector<Ref<GameObject>> FilledBoxes;

  void OnEnable() override;
  void OnDisable() override;

  Routine LoadingScreen();
  Routine wait();

  static void Describe(ClassBuilder<LoadingHandler>& c);

 private:
  void LightOnly(size_t box);
};
