#include "platform/render/render_settings.h"

REGISTER_CLASS(RenderSettings);
