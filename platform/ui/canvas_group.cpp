#include "platform/ui/canvas_group.h"

REGISTER_CLASS(CanvasGroup);
