#include "gameplay/simple_trigger_handler.h"

REGISTER_CLASS(SimpleTriggerHandler);
