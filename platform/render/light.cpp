/*
 * Registers Light, whose field table is built from its Describe.
 */
#include "platform/render/light.h"

#include "platform/reflect/class_info.h"

REGISTER_CLASS(Light);
