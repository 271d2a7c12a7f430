// What the map input asks of the main window through the game's view of it
// (kept apart: the view's header and the map window's name one record alike).
#pragma once

class NRXCGame;

namespace map_input_view {
void ShowTroop(NRXCGame& game, int table, int index);
void ShowTerrainEffect(NRXCGame& game, int flag);
void EnableTroopList(NRXCGame& game, int enable);
void RefreshSelection(NRXCGame& game);
void RefreshAfterProduction(NRXCGame& game, int side);
void RefreshInfoPanel(NRXCGame& game);
}  // namespace map_input_view
