// Small questions the computer's escort, objective and movement actions ask
// about troops: alive and present, who carries whom, turns to a cost.
#pragma once

class NRXCGame;
class NRXCTroop;
struct NRXCWeapon;

// The troop when its record is in use on the map and not in production;
// null otherwise (also for a table or index out of range).
const NRXCTroop* AliveTroop(const NRXCGame& game, int side, int index);
NRXCTroop* AliveTroop(NRXCGame& game, int side, int index);
// The troop's weapon, null when the troop or its weapon is missing.
const NRXCWeapon* TroopWeapon(const NRXCGame& game, int side, int index);
// (carrierSide, carrier) holds (side, troop) in its cargo, nested cargo too.
bool IsCarriedByTroop(const NRXCGame& game, int side, int troop, int carrierSide, int carrier);
// Turns to cover a cost with the move points, rounded up; 999 without move
// points.
int TurnsForCost(int cost, int movePoints);
// The troop's sight radius in its weapon's main sight layer, from the weapon
// record (not the troop's current sight).
int MainSightRadius(const NRXCWeapon& weapon);
// The room the troop has left for cargo: a supply troop's supply stock,
// another troop's free carry slots of any class.
int CargoRoom(const NRXCGame& game, const NRXCTroop& troop, int side);
// The supplier can take the troop (side, index) in for supply wherever they
// meet: its supply test without a hex.
bool CanTakeIn(const NRXCGame& game, const NRXCTroop& supplier, int side, int index);
