/*
 * Only registers the class; the trigger behaviour is inherited from TriggerHandlerBase.
 */
#include "gameplay/simple_trigger_handler.h"

#include "platform/reflect/class_info.h"

REGISTER_CLASS(SimpleTriggerHandler);
