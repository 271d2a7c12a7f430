// The map input outside the action phase: production on a hex, the
// campaign's deployment of carry-over troops, and the hidden edit mode's
// operations on the hex of its popup.
#include <cstdio>
#include <vector>

#include "game/mainwin/deploy_choice_dialog.h"
#include "game/mainwin/map_input.h"
#include "game/mainwin/map_window.h"
#include "game/mainwin/map_window_constants.h"
#include "game/rules/action_state.h"
#include "game/mainwin/map_input_view.h"
#include "game/rules/carry_over_placement.h"
#include "game/state/game.h"
#include "game/windows/production_window.h"

using namespace nrxc;

// Runs production on a clicked hex for the side whose turn it is. The click is dropped when that
// side has no deploy capability there, and nothing is refreshed unless RunProduction reports a
// result and the game is still running afterwards.
void NRXCMapInput::OnProductionClick(int col, int row) {
  NRXCGame& g = Game();
  const int side = g.Progress().currentSide;
  if (g.GetDeployCapability(col, row, side, 1, 0) == 0) return;
  const bool produced = map_->Host().RunProduction(map_, col, row);
  if (!produced || !g.gameRunning) return;
  // Under kRuleStorage only the clicked cell is marked. Otherwise the intercept maps are rebuilt
  // first and the whole map is marked.
  if (g.RuleOption(kRuleStorage)) {
    if (NRXCMapCellBits* bits = g.GetMapCellBits()) bits->Set(col, row);
  } else {
    g.RebuildInterceptMaps();
    if (NRXCMapCellBits* bits = g.GetMapCellBits()) bits->SetAll();
  }
  map_input_view::RefreshAfterProduction(g, side);
  map_->RedrawAll(false);
  map_->InvalidateMap(false);
  g.Action().unsaved = 0;
  const NRXCSide* s = g.GetSide(side);
  // A limit of 0 or less means no limit. With a limit of 5, the notice appears once troopsProduced
  // reaches 5. The troop list is disabled while the message box is open.
  if (g.RuleOption(kRuleProductionLimit) && s->productionLimit > 0 && s->troopsProduced >= s->productionLimit) {
    map_input_view::EnableTroopList(g, 0);
    MessageBoxA(map_->handle, "生産制限数に達しました。\n以降生産フェイズはスキップされます。", "報告", MB_OK);
    map_input_view::EnableTroopList(g, 1);
  }
}

// Marks every hex that can take the troop with kHexReach. DeployAt accepts only marked hexes, and
// EndDeployMode removes the marks.
void NRXCMapInput::BeginDeployMode(int troop) {
  NRXCGame& g = Game();
  deployMode = true;
  deployTroop = troop;
  // The deploy area's hexes where this troop may stand or be stored.
  std::vector<NRXCHexPoint> area;
  g.CollectDeployHexes(area);
  for (const NRXCHexPoint& p : area)
    if (g.CanDeployCarryOverAt(troop, p.col, p.row)) g.SetHexFlag(p.col, p.row, kHexReach);
  Redraw();
}

void NRXCMapInput::DeployAt(int col, int row) {
  NRXCGame& g = Game();
  // A click on an unmarked hex leaves the mode running, so another hex can still be chosen.
  if (!(g.HexFlags(col, row) & kHexReach)) return;
  const int side = g.CampaignSide() % kSideCount;
  // An index outside the carry-over list gives a null troop and so a null weapon. Both flags then
  // stay false and the mode ends with nothing placed.
  const NRXCTroop* t = deployTroop >= 0 && deployTroop < g.GetCarryOverCount() ? g.GetCarryOverTroop(deployTroop) : nullptr;
  const NRXCWeapon* w = t ? g.Master().WeaponById(t->weaponId) : nullptr;
  bool canStand = false, canStore = false;
  if (w) {
    // Standing needs a move cost of at least 1 and a free layer; a troop in a different layer of
    // the hex does not block it.
    canStand = g.MoveCost(col, row, w->moveType) >= 1 && !g.IsHexLayerOccupied(col, row, w->Layer());
    const NRXCBuilding* b = g.BuildingAt(col, row);
    // Building owners are stored as side + 1, so side 0 matches owner 1.
    canStore = b && b->owner == side + 1 && b->CanGarrison(g, side, WeaponPlatformClass(*w));
  }
  // The player is asked only when both are possible. Choice 1 stands the troop on the hex and any
  // other value stores it, leaving exactly one flag set.
  if (canStand && canStore) {
    int place = 1;
    NRXCDeployChoiceDialog dialog(map_);
    dialog.DoModal();
    place = dialog.choice;
    canStand = place == 1;
    canStore = place != 1;
  }
  // Where the troop can neither stand nor be stored nothing is placed, and
  // the deployment window hears that nothing was.
  bool placed = false;
  if (canStand || canStore) placed = g.CarryOverPlacement().PlaceCarryOverTroop(side, deployTroop, col, row, canStand ? 0 : 1);
  if (placed) {
    if (NRXCMapCellBits* bits = g.GetMapCellBits()) bits->SetAll();
    map_->RedrawAll(false);
  }
  EndDeployMode(placed ? 1 : 0);
}

// Leaves deploy mode and reports 1 or 0 to the deployment window, if there is one. The message is
// posted, not sent, so this returns without waiting for the window to handle it.
void NRXCMapInput::EndDeployMode(int placed) {
  deployMode = false;
  deployTroop = 0;
  Game().ClearHexFlagAll(kHexReach);
  Redraw();
  if (deployWindow) PostMessageA(deployWindow, kDeployWindowDone, static_cast<WPARAM>(placed), 0);
}

// ---- Debug edit mode ----

void NRXCMapInput::DebugPlaceTroop(int side) {
  NRXCGame& g = Game();
  int col, row;
  // The hex comes from the stored popup point, not from where the mouse is now.
  map_->ClientToHex(debugMenuPoint.x, debugMenuPoint.y, &col, &row);
  if (!g.Map().IsOnMap(col, row)) return;
  const bool placed = map_->Host().RunPlacement(map_, col, row, side);
  if (!placed) return;
  if (NRXCMapCellBits* bits = g.GetMapCellBits()) bits->Set(col, row);
  map_input_view::RefreshInfoPanel(g);
  map_->RedrawAll(false);
  map_->InvalidateMap(false);
}

// Sets every troop on the popup's hex to n tenths of full strength, for n from 1 to 10.
void NRXCMapInput::DebugSetUnits(int n) {
  NRXCGame& g = Game();
  int col, row;
  map_->ClientToHex(debugMenuPoint.x, debugMenuPoint.y, &col, &row);
  if (!g.Map().IsOnMap(col, row) || n < 1 || n > 10) return;
  std::vector<NRXCHexTroopRef> list;
  g.ListHexTroops(col, row, &list);
  for (const NRXCHexTroopRef& r : list) {
    NRXCTroop* t = g.Troops().GetTroop(r.table, r.index);
    const NRXCWeapon* w = t ? g.Master().WeaponById(t->weaponId) : nullptr;
    if (!w) continue;
    const int full = w->strengthPerUnit;
    // A single-unit troop has its one strength value scaled: n = 3 with a full strength of 50
    // gives 15. Otherwise the first n of ten slots are filled and the rest emptied, so n = 3
    // leaves three full units.
    if (t->UnitCount(w) == 1) {
      t->units[0] = static_cast<uint8_t>(n * full / 10);
    } else {
      for (int j = 0; j < 10; ++j) t->units[j] = static_cast<uint8_t>(j < n ? full : 0);
    }
    t->SetExperience(600, 0);
  }
  Redraw();
}

void NRXCMapInput::DebugSetFuel(int n) {
  NRXCGame& g = Game();
  int col, row;
  map_->ClientToHex(debugMenuPoint.x, debugMenuPoint.y, &col, &row);
  if (!g.Map().IsOnMap(col, row) || n < 0 || n > 10) return;
  std::vector<NRXCHexTroopRef> list;
  g.ListHexTroops(col, row, &list);
  for (const NRXCHexTroopRef& r : list) {
    NRXCTroop* t = g.Troops().GetTroop(r.table, r.index);
    const NRXCWeapon* w = t ? g.Master().WeaponById(t->weaponId) : nullptr;
    // The pack number indexes the weapon's packs, so a troop with one out of range is skipped.
    if (!w || t->pack >= kWeaponPackCount) continue;
    // Multiplying before dividing keeps the fraction: n = 3 with 45 fuel gives 13, while 3 / 10
    // first would give 0.
    t->fuel = static_cast<uint16_t>(n * w->packs[t->pack].fuel / 10);
  }
  Redraw();
}

void NRXCMapInput::DebugDestroyBuilding() {
  NRXCGame& g = Game();
  int col, row;
  map_->ClientToHex(debugMenuPoint.x, debugMenuPoint.y, &col, &row);
  if (!g.Map().IsOnMap(col, row)) return;
  const int b = g.FindBuildingAt(col, row);
  if (b < 0) return;
  NRXCBuilding& building = *g.GetBuilding(b);
  const NRXCLandType* land = g.Master().LandType(building.terrainType);
  // Land of kind 12 keeps a durability of 1; any other kind, or an unknown terrain type, drops to
  // 0.
  building.durability = land && land->kind == 12 ? 1 : 0;
  for (NRXCGarrisonSlot& slot : building.garrison) {
    if (slot.side == 0) continue;
    // Slot sides are 1-based with 0 for empty, while troop tables start at 0. Both values are
    // copied because the slot is cleared before the troop is destroyed, so the garrison no longer
    // refers to it by then.
    const int table = slot.side - 1, index = slot.index;
    slot.side = 0;
    slot.index = 0;
    g.DestroyTroop(table, index, 0);
  }
  if (g.RuleOption(kRuleRuinedOwner)) building.owner = 0;
  if (NRXCMapCellBits* bits = g.GetMapCellBits()) bits->Set(col, row);
  Redraw();
}
