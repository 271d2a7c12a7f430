// Troop tables, troop order, destroyed troops and the small record lists of
// the game object.
#include <algorithm>

#include "game/state/game.h"

using namespace nrxc;

int NRXCGame::SideTroopLimit(int s) const {
  if (s < 0 || s >= kSideCount) return kCivilianTroopLimit;
  return std::min<int>(sides_[s].troopLimit, kTroopSlots);
}

void NRXCGame::AppendDestroyedTroop(int side, const NRXCDestroyedTroop& entry) {
  if (side < 0 || side >= kSideCount) return;
  auto& list = troops_.destroyed[side];
  if (list.empty()) return;
  auto free = std::find_if(list.begin(), list.end(), [](const NRXCDestroyedTroop& e) { return e.IsFree(); });
  if (free == list.end()) {
    std::move(list.begin() + 1, list.end(), list.begin());
    free = list.end() - 1;
  }
  *free = entry;
}

void NRXCGame::RecordDestroyedTroop(int table, int index) {
  if (table < 0 || table >= kSideCount || index < 0 || index >= kTroopSlots) return;
  const NRXCTroop& troop = *troops_.GetTroop(table, index);
  NRXCDestroyedTroop entry;
  entry.turn = static_cast<uint8_t>(progress_.turn & 0xFF);
  entry.troopNumber = static_cast<uint8_t>(troop.troopNumber & 0xFF);
  std::copy(std::begin(troop.name), std::end(troop.name), std::begin(entry.name));
  entry.weaponId = troop.weaponId;
  entry.col = troop.col;
  entry.row = troop.row;
  for (int s = 0; s < kSideCount; ++s)
    if (IsTroopSeenBy(s, table, index)) entry.seenBy = static_cast<uint8_t>(entry.seenBy | (1u << s));
  AppendDestroyedTroop(table, entry);
}

namespace {

void RemoveHexRecord(std::vector<NRXCHexRecord>& list, int col, int row) {
  auto it = std::find_if(list.begin(), list.end(),
                         [&](const NRXCHexRecord& r) { return r.col == col && r.row == row; });
  if (it != list.end()) list.erase(it);
}

}  // namespace

void NRXCGame::RemoveKind7Hex(int col, int row) { RemoveHexRecord(map_.kind7Hexes, col, row); }

void NRXCGame::RemoveKind10Hex(int col, int row) { RemoveHexRecord(map_.kind10Hexes, col, row); }

void NRXCGame::GetVictoryFlags(uint8_t out[40]) const {
  for (int s = 0; s < kSideCount; ++s) {
    const NRXCSide& side = sides_[s];
    uint8_t* p = out + 5 * s;
    p[0] = side.goalCapture;
    p[1] = side.goalDestroy;
    p[2] = side.goalTransport;
    p[3] = side.goalFlags;
    p[4] = side.turnLimitOutcome;
  }
}

void NRXCGame::SetVictoryFlags(const uint8_t in[40]) {
  for (int s = 0; s < kSideCount; ++s) {
    NRXCSide& side = sides_[s];
    const uint8_t* p = in + 5 * s;
    side.goalCapture = p[0];
    side.goalDestroy = p[1];
    side.goalTransport = p[2];
    side.goalFlags = p[3];
    side.turnLimitOutcome = p[4];
  }
}

bool NRXCGame::SideHasTransportTarget(int table) const {
  const int count = troops_.GetTroopCount(table);
  for (int i = 0; i < count; ++i)
    if (troops_.GetTroop(table, i)->goalMarks & 0x02) return true;
  return false;
}

void NRXCGame::SetRuleSet(int i, const NRXCRuleSet& ruleSet) {
  if (i < 0 || i >= static_cast<int>(master_.ruleSets.size())) return;
  NRXCRuleSet& target = master_.ruleSets[i];
  target.name = ruleSet.name;
  target.date = ruleSet.date;
  target.time = ruleSet.time;
  target.ruleClass = ruleSet.ruleClass;
  std::copy(std::begin(ruleSet.options), std::end(ruleSet.options), std::begin(target.options));
}
