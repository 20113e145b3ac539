// The launch splash: plays the publisher's movie chosen by the application identifier, waits
// for the game manager, enters the main menu state and loads the main scene.
#pragma once

#include <string>
#include <string_view>

#include "platform/object/game_object.h"

class VideoSplashScreen : public Component {
  COMPONENT(VideoSplashScreen)
 public:
  void Awake() override;

  Routine VideoSplash();

  // The movie for an identifier: the first of "tavrick", "quorin", "wicko" it contains, or
  // empty when it contains none.
  static std::string MovieFor(std::string_view identifier);
};
