/*
 * Registers the canvas group's class; its fields and their defaults are in the header.
 */
#include "platform/ui/canvas_group.h"

#include "platform/reflect/class_info.h"

REGISTER_CLASS(CanvasGroup);
