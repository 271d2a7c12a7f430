// What the transport, supply and engineering actions of the computer player
// share: the living test of a troop, a transport's region kinds, the quiet
// or active state of a region, the far-base flags of the running think
// procedure and the friendly-building trip of an emptied transport.
#pragma once
#include <cstdint>

#include "game/think/think_constants.h"

class NRXCGame;
class NRXCThinkProcAction;
struct NRXCThinkRegionRecord;
class NRXCTroop;
struct NRXCWeapon;

// On the map, arrived and not in production.
bool ThinkTroopAlive(const NRXCGame& game, int side, int index);

// Region kind bits a transport works in (0 for a ground transport).
int TransportRegionMask(const NRXCWeapon& weapon);

// A region is active while it holds buildings of other sides, unowned
// buildings or troops of sides not allied with the region map's side.
bool IsRegionActive(const NRXCThinkRegionRecord& region);

// The region label of a hex on the action's area map (0 = none) and the
// record of a label (null for 0 or a label the map does not have).
int ThinkRegionAt(const NRXCGame& game, const NRXCThinkProcAction& action, int col, int row);
const NRXCThinkRegionRecord* ThinkRegionRecord(const NRXCGame& game, const NRXCThinkProcAction& action, int label);

// The terrain's supply mask (its fuel classes) holds the platform class.
bool TerrainSuppliesClass(const NRXCGame& game, int terrainType, int platformClass);
// The fuel word of the troop's present pack (0 without a weapon).
int ThinkPackFuel(const NRXCGame& game, const NRXCTroop& troop);
// The move value of the troop's present pack.
int ThinkPackMove(const NRXCGame& game, const NRXCTroop& troop);

// Set by the think procedure for its turn: whether the side has a sea or an
// air base far from its capital.
struct NRXCThinkFarBases {
  uint8_t sea = 0;
  uint8_t air = 0;
};
NRXCThinkFarBases& ThinkFarBases();

// The friendly-building trip (order 17): choose a random own or allied
// building that supplies the troop (at least two such buildings counting
// the one it stands on), and go there, storing itself when it arrives this
// turn and may.
bool FindFriendlyBuildingOrder(NRXCGame& game, NRXCThinkProcAction& action);
void GoToFriendlyBuilding(NRXCGame& game, NRXCThinkProcAction& action);

