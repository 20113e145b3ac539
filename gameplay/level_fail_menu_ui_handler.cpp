/*
 * Registers the fail screen, whose behaviour comes from CoinScreen, constructed with
 * LevelEnd::Failed.
 */
#include "gameplay/level_fail_menu_ui_handler.h"

#include "platform/reflect/class_info.h"

REGISTER_CLASS(LevelFailMenuUIHandler);
