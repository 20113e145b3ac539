// The game playing itself as a player would: from launch through the menus into a new game,
// through the levels stage by stage (pausing once, dying once), then to the character screen
// to watch a rewarded video and buy a character. Headless, on virtual time, on the real input
// path: axes and keys for walking and looking, button clicks for the menus.
#pragma once

#include <ostream>

#include "platform/app/runtime.h"

struct AutoplayOptions {
  int levels = 10;           // the first N levels are played
  double stepSeconds = 120;  // virtual seconds a stage of a level or a menu step may take
};

// 0 when every level asked for was completed and the menu errands were done; 1 otherwise,
// with the reason on `err`; 2 when the game could not start. Events and the summary go to
// `out`, the real time the run took to `err`.
int RunAutoplay(const AutoplayOptions& options, const LaunchOptions& launch, std::ostream& out,
                std::ostream& err);
