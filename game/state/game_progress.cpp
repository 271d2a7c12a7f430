/*
 * Keeps the turn, phase and start summaries of a game and turns them into the fixed 2602-byte
 * progress record and back. One field list, ProgressFields, drives both directions, so a save and
 * a load cannot disagree about an offset. Reset clears the whole object, so start counts, start
 * masks and a scenario origin have to be filled in after it. The start summaries are taken from
 * the game's troop tables and building list, which must therefore be loaded first.
 */
#include "game/state/game_progress.h"

#include <algorithm>

#include "game/state/game.h"
#include "game/state/files/record_file.h"

using nrxc::RecordReader;
using nrxc::RecordWriter;

namespace {

// The progress record's fields at their offsets, for both coders.
template <class Coder, class Self>
constexpr void ProgressFields(Coder& c, Self& t) {
  // The coder decides the direction: a RecordWriter takes each field from t, a RecordReader stores
  // into it. Reserved bytes are carried too, so they survive a load and save and the layout check
  // finds no gap.
  c.U16(0, t.turn);
  c.U16(2, t.phase);
  c.U16(4, t.currentSide);
  c.Bytes(6, t.reserved6, 2);
  c.U8(8, t.viewSide);
  c.U8(9, t.gameResult);
  c.U8(10, t.fromScenarioMap);
  c.U8(11, t.reserved11);
  c.U16(12, t.originRoot);
  c.U16(14, t.originNode);
  c.Bytes(16, t.reserved16, 6);
  c.U16(22, t.gameKind);
  c.Bytes(24, t.turnOrder, 8);
  c.Bytes(32, t.reserved32, 2);
  c.U8(34, t.capitalMask);
  c.U8(35, t.headquartersMask);
  // Nine 16-bit counts take 18 bytes, which is why the next array begins at 36 + 18 = 54.
  c.U16s(36, t.goalTroopsAtStart);
  c.U16s(54, t.transportUnitsAtStart);
  c.U16s(72, t.transportUnitsDelivered);
  c.U16s(90, t.transportUnitsLost);
  c.Bytes(108, t.reserved108, 16);
  // Each name has a fixed 260-byte slot: index 2 starts at 124 + 520 = 644, and the eighth ends at
  // 2204, where nextTurnOrder begins.
  for (size_t s = 0; s < 8; ++s) c.Bytes(124 + 260 * s, t.anthemNames[s], 260);
  c.Bytes(2204, t.nextTurnOrder, 8);
  c.Bytes(2212, t.reserved2212, 128);
  c.Bytes(2340, t.campaignPath, 260);
  c.U16(2600, t.campaignMapIndex);
}

}  // namespace

constexpr void NRXCGameProgress::Encode(RecordWriter& w) const { ProgressFields(w, *this); }

constexpr void NRXCGameProgress::Decode(RecordReader& r) { ProgressFields(r, *this); }

static_assert(nrxc::LayoutCheck<NRXCGameProgress, nrxc::kProgressRecordSize>(),
              "progress record coder must cover its 2602 bytes at their offsets");

void NRXCGameProgress::Reset() {
  Clear();
  phase = nrxc::kPhaseMissile;
  viewSide = nrxc::kCivilianSide;
  gameResult = 0;
}

void NRXCGameProgress::CountStartGoals(const NRXCGame& game) {
  for (int t = 0; t < nrxc::kTroopTableCount; ++t) {
    goalTroopsAtStart[t] = 0;
    transportUnitsAtStart[t] = 0;
    transportUnitsDelivered[t] = 0;
    transportUnitsLost[t] = 0;
    const int count = game.Troops().GetTroopCount(t);
    for (int i = 0; i < count; ++i) {
      const NRXCTroop& troop = *game.Troops().GetTroop(t, i);
      if (!troop.IsUsed()) continue;
      // Goal troops are counted as troops, transport troops by their living units: a transport
      // troop with 4 living units adds 1 here if it is also a goal troop, and 4 below.
      if (troop.IsGoalTroop()) ++goalTroopsAtStart[t];
      if (troop.IsTransportTroop())
        transportUnitsAtStart[t] = static_cast<uint16_t>(transportUnitsAtStart[t] + troop.LivingUnits());
    }
  }
}

void NRXCGameProgress::RecordStartMasks(const NRXCGame& game) {
  for (int s = 0; s < nrxc::kSideCount; ++s) {
    const int count = game.Troops().GetTroopCount(s);
    for (int i = 0; i < count; ++i) {
      const NRXCTroop& troop = *game.Troops().GetTroop(s, i);
      if (!troop.IsUsed()) continue;
      const NRXCWeapon* weapon = game.Master().WeaponById(troop.weaponId);
      if (weapon && weapon->weaponType == nrxc::kWeaponTypeHeadquarters) {
        // Bit s stands for side s. One headquarters troop settles the bit, so the rest of the
        // table is skipped.
        headquartersMask = static_cast<uint8_t>(headquartersMask | (1 << s));
        break;
      }
    }
  }
  // The building a hex holds is the first one standing there.
  const auto& buildings = game.Buildings();
  for (size_t i = 0; i < buildings.size(); ++i) {
    const NRXCBuilding& b = buildings[i];
    // Owners are 1-based with 0 for nobody, so an owner of 3 sets bit 2 below.
    if (b.owner == 0 || b.owner > nrxc::kSideCount || !game.Map().IsOnMap(b.col, b.row)) continue;
    if (game.FindBuildingAt(b.col, b.row) != static_cast<int>(i)) continue;
    const NRXCLandType* land = game.Master().LandType(game.EffectiveTerrain(b.col, b.row));
    if (land && land->kind == nrxc::kTerrainKindCapital)
      capitalMask = static_cast<uint8_t>(capitalMask | (1 << (b.owner - 1)));
  }
}

void NRXCGameProgress::Write(ktCFile& file) const {
  nrxc::WriteRecordBlock(file, this, 1, nrxc::kProgressRecordSize);
}

void NRXCGameProgress::Read(ktCFile& file) { nrxc::ReadRecordBlock(file, this, 1, nrxc::kProgressRecordSize); }

void NRXCGameProgress::ToBytes(uint8_t* out) const {
  RecordWriter w(out, nrxc::kProgressRecordSize);
  Encode(w);
}

void NRXCGameProgress::FromBytes(const uint8_t* in, size_t n) {
  Clear();
  // Input longer than the record is cut here, so extra bytes are never decoded.
  RecordReader r(in, std::min(n, nrxc::kProgressRecordSize));
  Decode(r);
}

void NRXCScenarioOrigin::Set(NRXCGameProgress& progress, uint16_t root, uint16_t node) {
  progress.fromScenarioMap = 1;
  progress.originRoot = root;
  progress.originNode = node;
}
