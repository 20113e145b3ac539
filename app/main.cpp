// The game binary: parses the command line and runs the game headless or in a window.
#include "app/game_main.h"
#include "platform/prefs/prefs.h"

int main(int argc, char** argv) {
  // Before any thread starts, so every thread inherits the blocked signals.
  PlayerPrefs::InstallSignalSave();
  return GameMain(argc, argv);
}
