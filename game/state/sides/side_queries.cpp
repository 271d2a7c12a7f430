// Counts, values, income and funds of the sides.
#include <algorithm>
#include <limits>

#include "game/state/game.h"

using namespace nrxc;

namespace {

uint32_t ClampU32(int64_t v) {
  if (v < 0) return 0;
  if (v > std::numeric_limits<uint32_t>::max()) return std::numeric_limits<uint32_t>::max();
  return static_cast<uint32_t>(v);
}

}  // namespace

// An eliminated side keeps its controller but has inPlay 2, so both fields are tested.
bool NRXCGame::IsSideInPlay(int s) const {
  if (s < 0 || s >= kSideCount) return false;
  return sides_[s].controller != kControllerNone && sides_[s].inPlay == 1;
}

bool NRXCGame::IsUserSide(int s) const {
  return s >= 0 && s < kSideCount && sides_[s].controller == kControllerUser;
}

int NRXCGame::CountTroops(int t) const {
  if (t < 0 || t >= kTroopTableCount) return 0;
  const int count = troops_.GetTroopCount(t);
  int n = 0;
  for (int i = 0; i < count; ++i) n += troops_.GetTroop(t, i)->IsUsed();
  return n;
}

int NRXCGame::CountTroopsOnMap(int t) const {
  if (t < 0 || t >= kTroopTableCount) return 0;
  const int count = troops_.GetTroopCount(t);
  int n = 0;
  for (int i = 0; i < count; ++i) n += troops_.GetTroop(t, i)->IsOnMap();
  return n;
}

int NRXCGame::CountLivingUnits(int t) const {
  if (!troops_.IsTroopTable(t)) return 0;
  const int count = troops_.GetTroopCount(t);
  int n = 0;
  for (int i = 0; i < count; ++i) {
    const NRXCTroop* troop = troops_.GetTroop(t, i);
    if (troop->IsOnMap()) n += troop->LivingUnits();
  }
  return n;
}

// Counts only troops on the map, at list price per living unit; a weapon missing from the master
// data or without a positive price adds nothing. The sum is 64-bit and saturates at the end
// instead of wrapping.
uint32_t NRXCGame::GetSideTroopValue(int s) const {
  if (s < 0 || s >= kSideCount) return 0;
  const int count = troops_.GetTroopCount(s);
  int64_t value = 0;
  for (int i = 0; i < count; ++i) {
    const NRXCTroop* troop = troops_.GetTroop(s, i);
    if (!troop->IsOnMap()) continue;
    const NRXCWeapon* weapon = master_.WeaponById(troop->weaponId);
    if (weapon && weapon->price > 0) value += int64_t{troop->LivingUnits()} * weapon->price;
  }
  return ClampU32(value);
}

// Owners are stored as side + 1 with 0 for nobody, so without the test for negative sides, -1
// would count the unowned buildings. Ruined buildings count here, though they earn nothing in
// GetSideIncome.
int NRXCGame::CountSideBuildings(int s) const {
  if (s < 0) return 0;
  return static_cast<int>(std::count_if(buildings_.begin(), buildings_.end(),
                                        [s](const NRXCBuilding& b) { return b.owner == s + 1; }));
}

uint32_t NRXCGame::GetSideIncome(int s) const {
  if (mapHeader.BuildingIncome() != 1 || s < 0) return 0;
  int64_t income = 0;
  for (const NRXCBuilding& b : buildings_) {
    if (b.owner != s + 1 || b.ruined == 1) continue;
    if (const NRXCLandType* land = master_.LandType(b.terrainType)) income += land->income;
  }
  return ClampU32(income);
}

// Takes at most what the side has and returns the rest: paying 800 out of 500 leaves 0 and adds
// 500 to totalSpent. The result does not tell a short payment from an exact one, so a caller that
// cares must compare the funds first.
uint32_t NRXCGame::PayFunds(int s, int64_t amount) {
  if (s < 0 || s >= kSideCount) return 0;
  NRXCSide& side = sides_[s];
  const uint32_t old = side.funds;
  // A negative price pays nothing rather than adding money.
  const int64_t paid = std::clamp<int64_t>(amount, 0, old);
  side.funds = static_cast<uint32_t>(old - paid);
  side.totalSpent += static_cast<uint64_t>(paid);
  // Sounds only when this payment crosses the threshold, and only for the user side whose turn it
  // is. With the alarm at 1000, going from 1200 to 900 sounds it; a further payment from 900 is
  // silent.
  if (environment.playMoneyAlarm && s == progress_.currentSide && IsUserSide(s) &&
      int64_t{side.funds} < environment.moneyAlarm && int64_t{old} >= environment.moneyAlarm &&
      playSoundEffect)
    playSoundEffect(kMoneyAlarmSoundEffect);
  return side.funds;
}

// The sum is capped at fundsMax and floored at 0: 900 plus 300 with a maximum of 1000 gives 1000.
// A negative amount lowers the funds without touching totalSpent.
uint32_t NRXCGame::AddFunds(int s, int64_t amount) {
  if (s < 0 || s >= kSideCount) return 0;
  NRXCSide& side = sides_[s];
  const int64_t funds = std::min<int64_t>(int64_t{side.funds} + amount, side.fundsMax);
  side.funds = ClampU32(funds);
  return side.funds;
}

// Layers up to 2 use the air share, 3 the land share and the rest the sea share. A share of 33
// with a limit of 50 gives (1650 + 99) / 100 = 17, while a share of 0 stays 0.
int NRXCSide::ProductionQuota(int layer) const {
  const int share = layer <= 2 ? airShare : layer == 3 ? landShare : seaShare;
  return (share * troopLimit + 99) / 100;
}

int NRXCGame::CountSideTroopsOnMap(int table) const {
  int count = 0;
  for (int i = 0; i < troops_.GetTroopCount(table); ++i) {
    const NRXCTroop* t = troops_.GetTroop(table, i);
    if (t && t->IsOnMap() && !(t->flags & nrxc::kTroopInProduction)) ++count;
  }
  return count;
}

int NRXCGame::CountSideTroopsOffMap(int table) const {
  int count = 0;
  for (int i = 0; i < troops_.GetTroopCount(table); ++i) {
    const NRXCTroop* t = troops_.GetTroop(table, i);
    if (t && t->IsUsed() && ((t->flags & nrxc::kTroopInProduction) || !t->IsOnMap())) ++count;
  }
  return count;
}

const char* NRXCGame::AiPolicyName(int i) const {
  if (i < 0 || i >= kAiPolicyCount) return "";
  return kAiPolicyNames[i];
}

// Point 0 is A and 1 is B; for B the offsets come to bytes 3, 4 and 9. Any other index returns an
// empty point.
NRXCGame::EvacuationPoint NRXCGame::GetEvacuationPoint(int i) const {
  if (i < 0 || i > 1) return {};
  const uint8_t* b = civilianBlock_.data();
  return {b[kCivilianEvacuationAt + 2 * i], b[kCivilianEvacuationAt + 2 * i + 1], b[kCivilianEvacuationOnAt + i] != 0};
}

// Column and row are stored even when the point is switched off. Each must fit a byte, which the
// map side limit of 255 ensures for hexes on the map.
void NRXCGame::SetEvacuationPoint(int i, int col, int row, bool on) {
  if (i < 0 || i > 1) return;
  uint8_t* b = civilianBlock_.data();
  b[kCivilianEvacuationAt + 2 * i] = static_cast<uint8_t>(col);
  b[kCivilianEvacuationAt + 2 * i + 1] = static_cast<uint8_t>(row);
  b[kCivilianEvacuationOnAt + i] = on ? 1 : 0;
}
