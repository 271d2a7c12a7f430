/*
 * Thin free functions over the game object that keep no state of their own; apart from the redraw
 * marking, each is a single call to a game method.
 */
#include "game/rules/action_links.h"

#include "game/rules/action_state.h"
#include "game/state/game.h"

namespace nrxc {

void ClearDisplayFlagsAll(NRXCGame& game, uint16_t bits) { game.ClearHexFlagAll(bits); }

void RebuildInterceptMapsOf(NRXCGame& game) { game.RebuildInterceptMaps(); }
void RefreshCurrentSideSearchOf(NRXCGame& game) { game.RefreshCurrentSideSearch(); }
void AddBuildingSightOf(NRXCGame& game, const NRXCBuilding& building) { game.AddBuildingSight(building); }

void UpdateBuildingLinksOf(NRXCGame& game, int side) { game.UpdateBuildingLinks(side); }

void MarkWholeMapForRedraw(NRXCGame& game) {
  // Without cell bits nothing is marked.
  if (NRXCMapCellBits* bits = game.GetMapCellBits()) bits->SetAll();
}

}  // namespace nrxc
