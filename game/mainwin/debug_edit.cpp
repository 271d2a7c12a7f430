#include "game/mainwin/debug_edit.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <vector>

#include "game/editors/rule_setting_dialog.h"
#include "game/mainwin/map_input.h"
#include "game/mainwin/map_window.h"
#include "game/mainwin/map_input_view.h"
#include "game/state/environment.h"
#include "game/state/game.h"
#include "game/state/master/weapon.h"

using namespace nrxc;

namespace {

const char* const kSideItems[8] = {"青国部隊", "赤国部隊", "緑国部隊", "黄国部隊",
                                   "紫国部隊", "水国部隊", "橙国部隊", "桃国部隊"};

}  // namespace

NRXCDebugEditMenu::NRXCDebugEditMenu() {
  popup_ = CreatePopupMenu();
  HMENU place = CreatePopupMenu(), units = CreatePopupMenu(), fuel = CreatePopupMenu();
  for (int s = 0; s < 8; ++s) AppendMenuA(place, MF_STRING, kPlaceFirst + s, kSideItems[s]);
  for (int n = 1; n <= 10; ++n) {
    char text[16];
    std::snprintf(text, sizeof text, "%d機", n);
    AppendMenuA(units, MF_STRING, kUnitsFirst + n - 1, text);
  }
  for (int n = 0; n <= 10; ++n) {
    char text[16];
    std::snprintf(text, sizeof text, "%d%%", n * 10);
    AppendMenuA(fuel, MF_STRING, kFuelFirst + n, text);
  }
  AppendMenuA(popup_, MF_POPUP, reinterpret_cast<UINT_PTR>(place), "部隊配置");
  AppendMenuA(popup_, MF_POPUP, reinterpret_cast<UINT_PTR>(units), "部隊機数");
  AppendMenuA(popup_, MF_POPUP, reinterpret_cast<UINT_PTR>(fuel), "部隊燃料");
  AppendMenuA(popup_, MF_STRING, kDestroyBuilding, "建物破壊");
}

NRXCDebugEditMenu::~NRXCDebugEditMenu() {
  if (popup_) DestroyMenu(popup_);
}

void OpenDebugEditMenu(NRXCMapInput* input, int x, int y) {
  input->debugMenu = std::make_unique<NRXCDebugEditMenu>();
  NRXCMapWindow* map = input->Map();
  POINT p{x, y};
  ClientToScreen(map->handle, &p);
  TrackPopupMenu(input->debugMenu->Handle(), TPM_LEFTALIGN | TPM_RIGHTBUTTON, p.x, p.y, 0, map->handle, nullptr);
}

bool DebugEditCommand(NRXCMapInput* input, UINT id) {
  if (id >= NRXCDebugEditMenu::kPlaceFirst && id < NRXCDebugEditMenu::kPlaceFirst + 8) {
    input->DebugPlaceTroop(static_cast<int>(id - NRXCDebugEditMenu::kPlaceFirst));
  } else if (id == NRXCDebugEditMenu::kDestroyBuilding) {
    input->DebugDestroyBuilding();
  } else if (id >= NRXCDebugEditMenu::kUnitsFirst && id <= NRXCDebugEditMenu::kUnitsLast) {
    input->DebugSetUnits(static_cast<int>(id - 40110));
  } else if (id >= NRXCDebugEditMenu::kFuelFirst && id <= NRXCDebugEditMenu::kFuelLast) {
    input->DebugSetFuel(static_cast<int>(id - NRXCDebugEditMenu::kFuelFirst));
  } else {
    return false;
  }
  return true;
}

// The placement window's operation: a full troop of the weapon with its
// default pack, free of cost, appended to the side's table and put on the hex.
bool NRXCGame::DebugPlaceWeaponTroop(int col, int row, int side, int weaponId) {
  if (side < 0 || side >= kSideCount || !IsOnMap(col, row)) return false;
  const NRXCWeapon* w = WeaponById(weaponId);
  if (!w) return false;
  if (CountTroops(side) >= GetSide(side)->troopLimit) return false;
  if (MoveCost(col, row, w->moveType) == 0) return false;
  // A troop already standing in that layer keeps its place.
  if (IsHexLayerOccupied(col, row, w->layer)) return false;
  const int index = GetTroopCount(side) < kTroopSlots ? GetTroopCount(side) : FindFreeTroopSlot(side);
  NRXCTroop* dest = index >= 0 ? GetTroop(side, index) : nullptr;
  if (!dest) return false;
  NRXCTroop t;
  t.SetAppearance(kAppearOnMap);
  std::copy(std::begin(w->name), std::end(w->name), std::begin(t.name));
  t.weaponId = static_cast<uint16_t>(weaponId);
  const int units = std::clamp<int>(w->unitsPerTroop, 1, 10);
  for (int u = 0; u < units; ++u) t.units[u] = w->strengthPerUnit;
  t.maxUnits = static_cast<uint8_t>(units);
  t.col = static_cast<uint8_t>(col);
  t.row = static_cast<uint8_t>(row);
  const int number = FindFreeTroopNumber(side);
  t.troopNumber = static_cast<uint16_t>(number < 0 ? 0 : number);
  *dest = t;
  dest->SelectPack(*this, w->defaultPack < kWeaponPackCount ? w->defaultPack : 0);
  dest->SetExperience(0, 1);
  if (index >= GetTroopCount(side)) SetTroopCount(side, index + 1);
  SetHexTroop(col, row, w->layer, side + 1, index);
  return true;
}

bool IsRuleEditRequest(const NRXCGame& game) { return IsDebugEditMode(game) && (GetKeyState(VK_SHIFT) & 0x8000) != 0; }

int EditRunningGameRules(ktCWindow* owner, NRXCGame& game) {
  NRXCRuleSet rules = RuleSetOfBlock(game.ruleBlock);
  const int result = RunRuleSettingDialog(owner, rules, NRXCRuleSettingDialog::kModeChoose);
  if (result == 1) CopyRuleSetToBlock(rules, game.ruleBlock);
  return result;
}
