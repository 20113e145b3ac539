#include "platform/render/light.h"

REGISTER_CLASS(Light);
