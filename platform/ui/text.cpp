/*
 * Registers the text label's class; its defaults and field table are in the header.
 */
#include "platform/ui/text.h"

#include "platform/reflect/class_info.h"

REGISTER_CLASS(Text);
