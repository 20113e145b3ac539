// Entry point of the game binary, kept apart from main() so tests can drive it.
#pragma once

int GameMain(int argc, char** argv);
