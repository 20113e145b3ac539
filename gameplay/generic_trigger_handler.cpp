/*
 * Registers the class; the trigger handling itself is inherited from TriggerHandlerBase.
 */
#include "gameplay/generic_trigger_handler.h"

REGISTER_CLASS(GenericTriggerHandler);
