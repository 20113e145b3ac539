/*
 * Registers the base class of drawn elements; its pointer flag is in the header.
 */
#include "platform/ui/graphic.h"

#include "platform/reflect/class_info.h"

REGISTER_CLASS(Graphic);
