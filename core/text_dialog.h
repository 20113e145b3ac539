// The in-game modal text dialog as the game manager opens it. The dialog's handler (frontend/)
// implements it; the "Dialoug Popup" template carries that handler.
#pragma once

#include <string>

#include "platform/object/component.h"

class TextDialog : public Component {
 public:
  virtual void DialougPopInit(const std::string& Heading, const std::string& Message) = 0;
};
