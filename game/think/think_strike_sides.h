// Which sides the computer's strikes may aim at.
#pragma once

class NRXCGame;

// Bit i for every side i (0-7) other than `side` that plays (has a
// controller and is in the game) and is hostile to it.
int HostileSidesInPlay(const NRXCGame& game, int side);
