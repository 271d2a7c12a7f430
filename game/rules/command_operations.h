// Command steps at the target that change more than the acting troop:
// capture (3), merge (9), split (10), civilian pick-up and release (20, 21)
// with the delivery of transported troops, and missile launch (2).
#pragma once

class NRXCGame;

// The troop taken out of its hex layer when the layer names it, and put
// into it.
void TakeOffHex(NRXCGame& game, int table, int index);
void PlaceOnHex(NRXCGame& game, int table, int index);

void CaptureBuilding(NRXCGame& game);
// The acting troop gives units so that the target has `unitsAfter`.
void MergeIntoTroop(NRXCGame& game, int targetTable, int targetIndex, int unitsAfter, int secondMove, int cost);
// `units` of the acting troop become a new troop on (col, row); its index,
// or -1 (no free record, or it did not survive).
int SplitActingTroop(NRXCGame& game, int col, int row, int units, int secondMove, int cost);
void PickUpCivilian(NRXCGame& game, int col, int row);
void ReleaseCivilian(NRXCGame& game, int col, int row);
// A transported troop (and, first, what it carries) that arrived on
// (col, row) at its destination leaves the map delivered.
void DeliverCivilian(NRXCGame& game, int table, int index, int col, int row);
// A missile of weapon `weapon` from the acting troop's slot at (col, row);
// the missile's index in its side's missile table, or -1 when the table is
// full.
int LaunchMissile(NRXCGame& game, int col, int row, int weapon, int slot);
