/*
 * Each callback only invokes its own event, passing the component and the event's field name.
 */
#include "frontend/enable_disable_handler.h"

#include "platform/reflect/class_info.h"

void EnableDisableHandler::OnEnable() {
  enableActions.Invoke(this, "enableActions");
}

void EnableDisableHandler::OnDisable() {
  disableActions.Invoke(this, "disableActions");
}

REGISTER_CLASS(EnableDisableHandler);
