// The hex index of the building list: each hex's occupancy keeps the index
// + 1 of the first building standing on it, so that FindBuildingAt is one
// look instead of a search of the list. Whatever adds buildings or empties
// the list goes through these, or rebuilds the index after it.
#pragma once

class NRXCGame;
class NRXCBuilding;

// Appends the building and indexes its hex (unless an earlier building
// stands there already); returns its index.
int AddBuilding(NRXCGame& game, const NRXCBuilding& building);

// Empties the list and the index of every hex.
void ClearBuildings(NRXCGame& game);

// The index anew from the list: after the list was replaced whole.
void IndexBuildings(NRXCGame& game);

// The first building on the hex by a search of the whole list, -1 when none;
// what the index must answer.
int FindBuildingByScan(const NRXCGame& game, int col, int row);
