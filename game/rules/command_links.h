// Sight marks that troop commands add as troops move, buildings change hands
// and ECM blinds the enemy. Each is the sight grid's own operation; kept
// here in its least form until the sight maps are built whole.
#pragma once

class NRXCGame;

namespace nrxc {

// The troop's sight in each layer around (col, row), for its side (a
// missile counts for its side); redraw marks the hexes for the map window.
void AddTroopSightAt(NRXCGame& game, int col, int row, int table, int index, bool redraw);
// A building with an owner that stands marks its terrain's sight radius of
// each layer for its owner.
void AddBuildingSightOf(NRXCGame& game, int building);
// The hex becomes seen by the side in all six layers.
void MarkHexSeen(NRXCGame& game, int side, int col, int row);
// With rule "索敵": what the sides not allied with the current side see is
// rebuilt from their buildings and troops (after a jamming).
void RefreshHostileSightOf(NRXCGame& game);

}  // namespace nrxc
