// Operations of neighbouring parts of the game that the begin and end of an
// action run: the display marks, the sight and interception maps, the
// buildings' supply links. Each forwards to its owner's operation; where
// that does not exist yet the least form is here.
#pragma once
#include <cstdint>

class NRXCGame;
class NRXCBuilding;

namespace nrxc {

// Clears `bits` of every hex's display word; a hex that changes is marked
// for redraw.
void ClearDisplayFlagsAll(NRXCGame& game, uint16_t bits);
void RebuildInterceptMapsOf(NRXCGame& game);
void RefreshCurrentSideSearchOf(NRXCGame& game);
void UpdateBuildingLinksOf(NRXCGame& game, int side);
// A building that has an owner now adds its sight to the owner's.
void AddBuildingSightOf(NRXCGame& game, const NRXCBuilding& building);
// Marks every hex for the map window's next redraw.
void MarkWholeMapForRedraw(NRXCGame& game);

}  // namespace nrxc
