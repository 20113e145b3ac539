#include "platform/ui/canvas.h"

REGISTER_CLASS(Canvas);
