// The interstitials the game's phases ask for. The ad manager (ads/) implements them and fills
// the slot when it wakes, so the game manager asks for an advert without depending on the ads.
#pragma once

#include "platform/object/component.h"

class Interstitials : public Component {
 public:
  // Empty until the ad manager wakes and once it is destroyed: then no advert is asked for.
  static inline Ref<Interstitials> interstitials;

  virtual void ShowGameOverAd() = 0;
  virtual void ShowLevelPauseAd() = 0;
  virtual void ShowBackToMenuAd() = 0;
};
