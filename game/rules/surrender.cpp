// A person's side gives up.
#include <algorithm>

#include "game/rules/action_links.h"
#include "game/rules/action_state.h"
#include "game/rules/game_view.h"
#include "game/state/game.h"

using namespace nrxc;

namespace {
constexpr int kNoticeSurrender = 3;
}

// Does not declare the defeat itself: it brings the board into the state of a side without its
// capital and lets CheckVictory draw the conclusion. A side number out of range changes nothing.
void NRXCGame::SurrenderSide(int side) {
  if (side < 0 || side >= kSideCount) return;
  NRXCGameView& view = View();
  if (view.IsMainWindowShown()) {
    view.EnableTroopList(0);
    view.ShowGameEnd(side, kNoticeSurrender);
    view.EnableTroopList(1);
  }
  NRXCGameProgress& progress = Progress();
  int col = 0, row = 0;
  GetSideCentre(side, &col, &row);
  const int at = FindBuildingAt(col, row);
  if ((progress.capitalMask & (1u << side)) && at >= 0) {
    NRXCBuilding& b = *GetBuilding(at);
    // Counted before the building is changed, because the call reads the old terrain type and
    // condition. Owners are one-based here, so side 2 is passed as 3.
    StatsMoveBuilding(0, b.terrainType, side + 1, b.IsIntact(), -1);
    // A negative terrain number means there is no such terrain; the building then keeps its type
    // and loses only owner and garrison.
    if (const NRXCLandType* city = master_.bigCityTerrain >= 0 ? master_.LandType(master_.bigCityTerrain) : nullptr) {
      NRXCMapCell* cell = map_.MapCell(col, row);
      cell->terrain = static_cast<uint8_t>(master_.bigCityTerrain);
      map_.TerrainChanged();
      cell->tile = city->tilePicture;
      b.terrainType = static_cast<uint8_t>(master_.bigCityTerrain);
      // Caps without repairing: with a city limit of 200, a value of 300 drops to 200 and a
      // damaged 150 stays 150.
      b.captureDurability = std::min(b.captureDurability, city->captureDurability);
      b.durability = std::min(b.durability, city->destructionDurability);
    }
    b.owner = 0;
    for (NRXCGarrisonSlot& g : b.garrison) {
      if (g.side == 0) continue;
      const int table = g.side - 1, index = g.index;
      // The slot is emptied before the troop is destroyed, so the garrison never names a destroyed
      // troop.
      g = NRXCGarrisonSlot{};
      DestroyTroop(table, index, 0);
    }
    if (NRXCHexOccupancy* o = map_.HexOccupancy(col, row))
      for (int l = 0; l < NRXCHexOccupancy::kLayers; ++l) {
        if (o->reservedTable[l] == 0) continue;
        NRXCHexTroopRef ref{};
        // Looked up before the reservation is cleared, while the layer still has its entry.
        const bool has = GetHexTroop2(col, row, l, &ref);
        o->reservedTable[l] = o->reservedIndex[l] = 0;
        if (has && ref.table >= 0) DestroyTroop(ref.table, ref.index, 0);
      }
  } else if (!(progress.capitalMask & (1u << side))) {
    // Without a capital it had none to lose: marking it makes the check
    // below find a side that has lost its capital.
    progress.capitalMask = static_cast<uint8_t>(progress.capitalMask | (1u << side));
  }
  victoryCheckFlags |= 0x01;
  CheckVictory(0);
  RebuildInterceptMapsOf(*this);
  // Links are rebuilt for the side whose turn it is, which need not be the one that gave up.
  if (Action().buildingLinksDirty) UpdateBuildingLinksOf(*this, progress.currentSide);
  MarkWholeMapForRedraw(*this);
  view.RefreshInfoPanel();
  view.RequestRedraw(nullptr);
  view.RefreshInfoPanelTroop();
  view.RefreshTroopList(0);
  view.RefreshInfoPanelCell();
  view.RefreshCountryInfo();
  view.RefreshSenkaInfo();
}
