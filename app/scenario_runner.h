// Runs a parsed scenario against the real game, headless, on virtual time.
#pragma once

#include <ostream>

#include "app/scenario_script.h"
#include "platform/app/runtime.h"

// Exit code: 0 every expectation held, 1 one failed or the game faulted, 2 the game could not
// start. The one failure line goes to `err`, the summary to `out`.
int RunScenario(const Script& script, const LaunchOptions& options, std::ostream& out,
                std::ostream& err);
