#include "platform/ui/graphic.h"

REGISTER_CLASS(Graphic);
