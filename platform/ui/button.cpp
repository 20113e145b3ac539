/*
 * Registers the push button and gives its click a result: a refused click returns the reason from
 * Usable and runs no listeners.
 */
#include "platform/ui/button.h"

#include "platform/reflect/class_info.h"

REGISTER_CLASS(Button);

Status Button::Click() {
  if (Status usable = Usable(); !usable) return usable;
  onClick.Invoke(this, "onClick");
  return {};
}
