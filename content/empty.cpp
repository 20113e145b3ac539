// Placeholder translation unit until the game content lands.
