// A fill gauge that scene controls top up in small steps; while watched it is checked every
// 0.1 s and fires FillingComplete once it is nearly full.
#pragma once

#include "platform/object/game_object.h"
#include "platform/ui/ui_event.h"

class Image;

class SimpleFillAmount_Handler : public Component {
  COMPONENT(SimpleFillAmount_Handler)
 public:
  Ref<Image> FillingImage;
  UIEvent<> FillingComplete;

  void FillAmountAdder();
  void FillingAmountStatus(bool temp);
  void StartFilling();
  Routine FillingStatus();

  static void Describe(ClassBuilder<SimpleFillAmount_Handler>& c);

 private:
  bool disableFillAmount = false;
};
