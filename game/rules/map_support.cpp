// Small operations of the map window and the rule-set editor: the route
// preview, display-flag tests, the marked-hex list and the rule switches.
#include "classlib/profile.h"
#include "game/rules/action_state.h"
#include "game/rules/move_range.h"
#include "game/rules/rules_constants.h"
#include "game/state/game.h"

using namespace nrxc;

namespace {

constexpr uint16_t kFlags0B = 0x0B;
constexpr uint16_t kFlags1C04 = 0x1C04;

}  // namespace

void NRXCGame::MarkRouteTo(int col, int row, int direct) {
  if (!troops_.IsTroopTable(Action().actingSide) || Action().actingTroop < 0 || Action().actingTroop >= kTroopSlots || !map_.IsOnMap(col, row)) return;
  const NRXCTroop& t = *troops_.GetTroop(Action().actingSide, Action().actingTroop);
  if (col == t.col && row == t.row && routeLegs.empty()) {
    // SetHexFlag leaves a word alone when one of the bits is set already.
    SetHexFlag(col, row, kHexShowSelected);
    SetHexFlag(col, row, kHexShowHead);
    return;
  }
  std::vector<NRXCHexPoint> path;
  if (direct == 1) {
    path.push_back({col, row});
  } else if (actingRange) {
    // The route cost and the reach cost are one measure: the safe way where
    // the range has one to the hex, else the plain way.
    actingRange->FindPath(col, row, &path, -1);
  }
  if (path.empty()) return;
  NRXCHexPoint start{t.col, t.row};
  if (!routeLegs.empty()) start = {routeLegs.back().col, routeLegs.back().row};
  ClearHexFlag(start.col, start.row, kHexShowHead);
  SetHexFlag(start.col, start.row, kHexShowRoute);
  for (const NRXCHexPoint& p : path) SetHexFlag(p.col, p.row, kHexShowRoute);
  SetHexFlag(col, row, kHexShowHead);
}

bool NRXCGame::IsHexReachableMarked(int col, int row) const { return (HexFlags(col, row) & 0xFF & kFlags0B) != 0; }

bool NRXCGame::IsHexTargetMarked(int col, int row) const { return (HexFlags(col, row) & kFlags1C04) != 0; }

int NRXCGame::AddMarkedHex(int col, int row) {
  const int before = MarkedHexCount();
  markedHexes_.push_back((static_cast<uint32_t>(row & 0xFFFF) << 16) | static_cast<uint32_t>(col & 0xFFFF));
  return before;
}

bool NRXCGame::GetMarkedHex(int i, int* col, int* row) const {
  if (i < 0 || i >= MarkedHexCount()) return false;
  *col = static_cast<int16_t>(markedHexes_[i] & 0xFFFF);
  *row = static_cast<int16_t>(markedHexes_[i] >> 16);
  return true;
}

bool NRXCGame::NoTroopPlaced() const {
  for (int table = 0; table < kTroopTableCount; ++table)
    for (int i = 0; i < troops_.GetTroopCount(table); ++i) {
      const NRXCTroop& t = *troops_.GetTroop(table, i);
      if (t.IsUsed() && !(t.flags & kTroopOffMapMask)) return false;
    }
  return true;
}

bool NRXCGame::NoCarrierUsed() const {
  for (int table = 0; table < kTroopTableCount; ++table)
    for (int i = 0; i < troops_.GetTroopCount(table); ++i) {
      const NRXCTroop& t = *troops_.GetTroop(table, i);
      if (t.IsUsed() && (t.flags & kTroopInBuilding)) return false;
    }
  return true;
}

ktCProfile NRXCGame::MakeEnvironmentKey(const char* key) { return ktCProfile("Environment", key); }
