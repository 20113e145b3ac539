// The game binary: parses the command line and runs the game headless or in a window.
#include "app/game_main.h"

int main(int argc, char** argv) { return GameMain(argc, argv); }
