// A coin display: rereads the stored balance every 0.5 s while enabled, so a change made on any
// screen shows within half a second without a notification.
#pragma once

#include "platform/object/game_object.h"

class Text;

class CurrenyUpdateUIHandler : public Component {
  COMPONENT(CurrenyUpdateUIHandler)
 public:
  Ref<Text> CurrencyText;

  void OnEnable() override;
  void OnDisable() override;

  static void Describe(ClassBuilder<CurrenyUpdateUIHandler>& c);

 private:
  Routine UpdateCurrencyUI();
};
