// Hex addressing: (col, row) on offset rows, odd rows shifted right by half a
// hex; directions 0 west, 1 south-west, 2 south-east, 3 east, 4 north-east,
// 5 north-west.
#pragma once
#include "game/state/hex_pos.h"

// The neighbour of (col, row) in direction d on a map of width × height; d
// outside 0-5 gives the hex itself; a neighbour off the map is (-1, -1).
void HexNeighbor(NRXCHexPoint* out, int col, int row, int d, int width, int height);

// Number of hex steps between two hexes.
int HexDistance(const NRXCHexPoint& a, const NRXCHexPoint& b);

// The direction opposite to d (0-5).
constexpr int OppositeDirection(int d) { return (d + 3) % 6; }
