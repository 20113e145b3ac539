#include "platform/ui/text.h"

REGISTER_CLASS(Text);
