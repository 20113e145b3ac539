// Who the game is to the desktop and the ad networks: the identifier (its publisher's prefix
// picks the splash movie and the store links), the name (the window title and the data folder)
// and the version. The engine only carries them; the game's config file sets them.
#pragma once

#include <string>

#include "platform/object/game_object.h"

class ProductIdentity : public Component {
  COMPONENT(ProductIdentity)
 public:
  std::string identifier = "com.tavrick.nightcamp";
  std::string productName = "Night Camp";
  std::string version = "1.0";

  // Hands the identity the loaded config gives to Application; run once the config is loaded
  // and before anything reads Application's identity.
  static void ApplyConfigured();

  static void Describe(auto& c) {
    c.Field("identifier", &ProductIdentity::identifier)
        .NotEmpty()
        .Field("productName", &ProductIdentity::productName)
        .NotEmpty()
        .Field("version", &ProductIdentity::version)
        .NotEmpty();
  }
};
