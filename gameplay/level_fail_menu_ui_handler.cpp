#include "gameplay/level_fail_menu_ui_handler.h"

REGISTER_CLASS(LevelFailMenuUIHandler);
