/*
 * Forwards the map input's requests to the game's current view and keeps no state of its own.
 * After production one call refreshes the info panel, the given side's troop list and the country,
 * condition, senka and history displays in turn.
 */
#include "game/mainwin/map_input_view.h"

#include "game/rules/game_view.h"
#include "game/state/game.h"

namespace map_input_view {

void ShowTroop(NRXCGame& game, int table, int index) { game.View().ShowTroopInInfoPanel(table, index); }
void ShowTerrainEffect(NRXCGame& game, int flag) { game.View().ShowTerrainEffectInInfoPanel(flag); }
void EnableTroopList(NRXCGame& game, int enable) { game.View().EnableTroopList(enable); }
void RefreshSelection(NRXCGame& game) { game.View().RefreshSelection(); }
void RefreshAfterProduction(NRXCGame& game, int side) {
  NRXCGameView& view = game.View();
  view.RefreshInfoPanel();
  view.RefreshTroopList(side);
  view.RefreshCountryInfo();
  view.RefreshConditionInfo();
  view.RefreshSenkaInfo();
  view.RefreshHistory();
}
void RefreshInfoPanel(NRXCGame& game) { game.View().RefreshInfoPanel(); }

}  // namespace map_input_view
