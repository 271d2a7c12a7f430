#include "game/rules/action_links.h"

#include "game/rules/action_state.h"
#include "game/state/game.h"

namespace nrxc {

void ClearDisplayFlagsAll(NRXCGame& game, uint16_t bits) { game.ClearHexFlagAll(bits); }

void RebuildInterceptMapsOf(NRXCGame& game) { game.RebuildInterceptMaps(); }
void RefreshCurrentSideSearchOf(NRXCGame& game) { game.RefreshCurrentSideSearch(); }
void AddBuildingSightOf(NRXCGame& game, const NRXCBuilding& building) { game.AddBuildingSight(building); }

// Without supply lines (rule option 38) every building is usable; the
// network flood of the supply part decides with them.
void UpdateBuildingLinksOf(NRXCGame& game, int) {
  if (!game.RuleOption(kRuleSupplyLines))
    for (NRXCBuilding& b : game.Buildings()) b.linkFlags = static_cast<uint16_t>(b.linkFlags | 1);
  game.Action().buildingLinksDirty = 0;
}

void MarkWholeMapForRedraw(NRXCGame& game) {
  if (NRXCMapCellBits* bits = game.GetMapCellBits()) bits->SetAll();
}

}  // namespace nrxc
