// Turn statistics: the record per turn and its updates during play.
#include "game/state/history/turn_stats.h"

#include <algorithm>
#include <limits>

#include "game/state/game.h"

using namespace nrxc;

static_assert(nrxc::LayoutCheck<NRXCTurnStats, NRXCTurnStats::kSize>(),
              "turn statistics coder must cover its 224 bytes");

void NRXCTurnStats::ToBytes(uint8_t* out) const {
  RecordWriter w(out, kSize);
  Encode(w);
}

void NRXCTurnStats::FromBytes(const uint8_t* in, size_t n) {
  // Input longer than 224 bytes is cut, so extra bytes are ignored.
  RecordReader r(in, std::min(n, kSize));
  Decode(r);
}

namespace {

// Sums stay within 32 bits: a field that would pass the top stays there.
void AddClamped(uint32_t& field, int64_t amount) {
  // The sum is formed in 64 bits, so taking 5 from a field of 3 gives 0 instead of wrapping to a
  // huge count.
  const int64_t v = std::clamp<int64_t>(int64_t{field} + amount, 0, std::numeric_limits<uint32_t>::max());
  field = static_cast<uint32_t>(v);
}

int TerrainIncome(const NRXCGame& game, int terrainType) {
  const NRXCLandType* land = game.Master().LandType(terrainType);
  return land ? land->income : 0;
}

}  // namespace

const NRXCTurnStats* NRXCGame::GetTurnStats(int i) const {
  if (i < 0 || i >= static_cast<int>(turnStats_.size())) return nullptr;
  return &turnStats_[i];
}

// Adds the record that the Stats methods then update through back(); while there is no record they
// do nothing. Units destroyed, units lost and loss value start at 0, as does every field of a side
// out of play.
void NRXCGame::PushTurnStats() {
  NRXCTurnStats record;
  for (int s = 0; s < kSideCount; ++s) {
    if (!IsSideInPlay(s)) continue;
    record.values[s][NRXCTurnStats::kBuildings] = static_cast<uint32_t>(CountSideBuildings(s));
    record.values[s][NRXCTurnStats::kIncome] = GetSideIncome(s);
    record.values[s][NRXCTurnStats::kTroops] = static_cast<uint32_t>(CountTroops(s));
    record.values[s][NRXCTurnStats::kTroopValue] = GetSideTroopValue(s);
  }
  turnStats_.push_back(record);
}

// gainer and loser are side + 1, so owner 3 changes row 2 and owner 0 changes no row. Pass
// loserTerrainType when the loser's building had another type than the gainer's; -1 uses
// terrainType for both. With countsIncome false only the building counts move.
void NRXCGame::StatsMoveBuilding(int gainer, int terrainType, int loser, bool countsIncome,
                                 int loserTerrainType) {
  if (turnStats_.empty()) return;
  NRXCTurnStats& r = turnStats_.back();
  if (loser >= 1 && loser <= kSideCount) {
    AddClamped(r.values[loser - 1][NRXCTurnStats::kBuildings], -1);
    if (countsIncome)
      AddClamped(r.values[loser - 1][NRXCTurnStats::kIncome],
                 -TerrainIncome(*this, loserTerrainType == -1 ? terrainType : loserTerrainType));
  }
  if (gainer >= 1 && gainer <= kSideCount) {
    AddClamped(r.values[gainer - 1][NRXCTurnStats::kBuildings], 1);
    if (countsIncome) AddClamped(r.values[gainer - 1][NRXCTurnStats::kIncome], TerrainIncome(*this, terrainType));
  }
  statsChanged = 1;
}

void NRXCGame::StatsSubtractBuildingIncome(int owner, int terrainType) {
  if (turnStats_.empty()) return;
  if (owner >= 1 && owner <= kSideCount)
    AddClamped(turnStats_.back().values[owner - 1][NRXCTurnStats::kIncome], -TerrainIncome(*this, terrainType));
  statsChanged = 1;
}

void NRXCGame::StatsAddBuildingIncome(int owner, int terrainType) {
  if (turnStats_.empty()) return;
  if (owner >= 1 && owner <= kSideCount)
    AddClamped(turnStats_.back().values[owner - 1][NRXCTurnStats::kIncome], TerrainIncome(*this, terrainType));
  statsChanged = 1;
}

void NRXCGame::StatsAddDamageDealt(int side, int units) {
  if (turnStats_.empty()) return;
  // side counts from 0 here, unlike the owner arguments of the building methods.
  if (side >= 0 && side < kSideCount) AddClamped(turnStats_.back().values[side][NRXCTurnStats::kUnitsDestroyed], units);
  statsChanged = 1;
}

void NRXCGame::StatsAddDamageTaken(int side, int weaponId, int unitsLost, int tenthsLost) {
  if (turnStats_.empty()) return;
  if (side >= 0 && side < kSideCount) {
    uint32_t* f = turnStats_.back().values[side];
    AddClamped(f[NRXCTurnStats::kUnitsLost], unitsLost);
    if (const NRXCWeapon* w = master_.WeaponById(weaponId)) {
      // A negative price counts as 0, so a loss cannot lower the total.
      const int64_t price = std::max<int32_t>(w->price, 0);
      // Multiplying before dividing by 10 keeps the tenths: 2 units per troop at price 100 with 5
      // tenths lost add 100. Dividing 5 by 10 first would give 0.
      AddClamped(f[NRXCTurnStats::kLossValue], int64_t{w->unitsPerTroop} * price * tenthsLost / 10);
    }
  }
  statsChanged = 1;
}

// Overwrites instead of adding, so a repeated call does not count troops twice, and a side that
// has left play drops to 0. The other fields stay as they were.
void NRXCGame::StatsSnapshotTroops() {
  if (turnStats_.empty()) return;
  NRXCTurnStats& r = turnStats_.back();
  for (int s = 0; s < kSideCount; ++s) {
    const bool in = IsSideInPlay(s);
    r.values[s][NRXCTurnStats::kTroops] = in ? static_cast<uint32_t>(CountTroops(s)) : 0;
    r.values[s][NRXCTurnStats::kTroopValue] = in ? GetSideTroopValue(s) : 0;
  }
}
