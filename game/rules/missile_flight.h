// A missile's step towards its target, and the base test of aircraft.
#pragma once

class NRXCGame;

// Flies the acting missile one step towards (col, row); true when it is on
// the hex or next to it afterwards.
bool MoveMissileToward(NRXCGame& game, int col, int row);
// An aircraft may not simply stay on (col, row): no base of its class and
// no supplying building there. False for troops that are not aircraft.
bool IsUnsafeForAircraft(const NRXCGame& game, int table, int index, int col, int row);
