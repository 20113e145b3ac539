// The game binary: parses the command line and runs the game headless or in a window.
#include <signal.h>

#include "app/game_main.h"
#include "platform/prefs/prefs.h"

namespace {
// Runs before any static constructor and before main, so that from the program's first
// instruction SIGINT and SIGTERM wait, blocked, for the watcher that main starts (which saves
// and exits with 128 + signal) instead of ending the game by their default action.
void BlockQuitSignals(int, char**, char**) {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  sigprocmask(SIG_BLOCK, &signals, nullptr);
}
[[maybe_unused]] __attribute__((section(".preinit_array"),
                                used)) void (*const blockQuitSignals)(int, char**,
                                                                      char**) = BlockQuitSignals;
}  // namespace

int main(int argc, char** argv) {
  // Before any thread starts, so every thread inherits the blocked signals.
  PlayerPrefs::InstallSignalSave();
  return GameMain(argc, argv);
}
