/*
 * Registers RenderSettings, making its static fields known to the class table.
 */
#include "platform/render/render_settings.h"

#include "platform/reflect/class_info.h"

REGISTER_CLASS(RenderSettings);
