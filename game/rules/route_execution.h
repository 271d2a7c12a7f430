// Carrying out a troop command: the acting troop walks its route hex by hex
// (borders, mines, interceptions, zones of control), then the command takes
// effect where the walk ended.
#pragma once
#include <cstdint>
#include <vector>

#include "game/state/map/hex.h"

class NRXCGame;

// route: the hexes after the troop's own up to the destination. p1 and p2
// as the code needs them (packed hexes: column low 16 bits, row high).
void ExecuteTroopCommand(NRXCGame& game, const std::vector<NRXCHexPoint>& route, int finalCol, int finalRow, int code,
                         int32_t p1, int32_t p2, int attackAfterMove);
// The computer's way in: the route from the acting range (its second-move
// points with useSecondMove).
void ExecuteAutoCommand(NRXCGame& game, int col, int row, int code, int32_t p1, int32_t p2, int useSecondMove);

// Interceptions of a moving troop (table 100 + side for a missile).
std::vector<uint32_t> CollectInterceptors(NRXCGame& game, int table, int troop);
void InterceptMovingTroop(NRXCGame& game, int table, int troop, int code, const std::vector<uint32_t>& interceptors);
void RunInterceptions(NRXCGame& game, int table, int troop, int code);
bool CanInterceptAt(const NRXCGame& game, int table, int troop, int distance, int layer, int targetClass);
void RememberInterceptor(NRXCGame& game, int table, int troop);
bool HasIntercepted(const NRXCGame& game, int table, int troop);

// Mines of (col, row) strike at most `most` living units of the troop.
void TriggerMines(NRXCGame& game, int col, int row, int table, int troop, int most);
// The mines notice for a person's side, then the strike; the walk's step.
void EnterMinefield(NRXCGame& game, int col, int row, int table, int troop, int most);
// A hidden enemy next to (col, row) that will ambush the acting troop.
void CheckEncounter(NRXCGame& game, int col, int row);
// No enemy zone of control stops the acting troop on (col, row).
bool IsClearOfEnemyZoc(NRXCGame& game, int col, int row);
// The entry into a treaty partner's territory between two neighbouring
// hexes breaks the treaty; true when it did.
bool BreakTreatyOnEntry(NRXCGame& game, int side, int fromCol, int fromRow, int toCol, int toRow);
// The territory-entry notice (event 13) of side into owner's territory.
void ShowTerritoryEntry(NRXCGame& game, int side, int owner);

// Road building along the route of command 17.
bool BuildRoadStep(NRXCGame& game, NRXCHexPoint from, NRXCHexPoint to);
void FinishRoadBuilding(NRXCGame& game);

// The walked path animated on the map window (with the troop's sound).
void ShowMovePath(NRXCGame& game, const std::vector<NRXCHexPoint>& path, int sound, int code);
void AnimateMovePath(NRXCGame& game, const std::vector<NRXCHexPoint>& path, int sound, int keepMark);
