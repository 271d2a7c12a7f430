#include "game/state/game_progress.h"

#include <algorithm>

#include "game/state/game.h"
#include "game/state/files/record_file.h"

using nrxc::RecordReader;
using nrxc::RecordWriter;

constexpr void NRXCGameProgress::Encode(RecordWriter& w) const {
  w.U16(0, turn);
  w.U16(2, phase);
  w.U16(4, currentSide);
  w.Bytes(6, reserved6, 2);
  w.U8(8, viewSide);
  w.U8(9, gameResult);
  w.U8(10, fromScenarioMap);
  w.U8(11, reserved11);
  w.U16(12, originRoot);
  w.U16(14, originNode);
  w.Bytes(16, reserved16, 6);
  w.U16(22, gameKind);
  w.Bytes(24, turnOrder, 8);
  w.Bytes(32, reserved32, 2);
  w.U8(34, capitalMask);
  w.U8(35, headquartersMask);
  w.U16s(36, goalTroopsAtStart);
  w.U16s(54, transportUnitsAtStart);
  w.U16s(72, transportUnitsDelivered);
  w.U16s(90, transportUnitsLost);
  w.Bytes(108, reserved108, 16);
  for (size_t s = 0; s < 8; ++s) w.Bytes(124 + 260 * s, anthemNames[s], 260);
  w.Bytes(2204, nextTurnOrder, 8);
  w.Bytes(2212, reserved2212, 128);
  w.Bytes(2340, campaignPath, 260);
  w.U16(2600, campaignMapIndex);
}

constexpr void NRXCGameProgress::Decode(RecordReader& r) {
  turn = r.U16(0);
  phase = r.U16(2);
  currentSide = r.U16(4);
  r.Bytes(6, reserved6, 2);
  viewSide = r.U8(8);
  gameResult = r.U8(9);
  fromScenarioMap = r.U8(10);
  reserved11 = r.U8(11);
  originRoot = r.U16(12);
  originNode = r.U16(14);
  r.Bytes(16, reserved16, 6);
  gameKind = r.U16(22);
  r.Bytes(24, turnOrder, 8);
  r.Bytes(32, reserved32, 2);
  capitalMask = r.U8(34);
  headquartersMask = r.U8(35);
  r.U16s(36, goalTroopsAtStart);
  r.U16s(54, transportUnitsAtStart);
  r.U16s(72, transportUnitsDelivered);
  r.U16s(90, transportUnitsLost);
  r.Bytes(108, reserved108, 16);
  for (size_t s = 0; s < 8; ++s) r.Bytes(124 + 260 * s, anthemNames[s], 260);
  r.Bytes(2204, nextTurnOrder, 8);
  r.Bytes(2212, reserved2212, 128);
  r.Bytes(2340, campaignPath, 260);
  campaignMapIndex = r.U16(2600);
}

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
    const int count = game.GetTroopCount(t);
    for (int i = 0; i < count; ++i) {
      const NRXCTroop& troop = *game.GetTroop(t, i);
      if (!troop.IsUsed()) continue;
      if (troop.IsGoalTroop()) ++goalTroopsAtStart[t];
      if (troop.IsTransportTroop())
        transportUnitsAtStart[t] = static_cast<uint16_t>(transportUnitsAtStart[t] + troop.LivingUnits());
    }
  }
}

void NRXCGameProgress::RecordStartMasks(const NRXCGame& game) {
  for (int s = 0; s < nrxc::kSideCount; ++s) {
    const int count = game.GetTroopCount(s);
    for (int i = 0; i < count; ++i) {
      const NRXCTroop& troop = *game.GetTroop(s, i);
      if (!troop.IsUsed()) continue;
      const NRXCWeapon* weapon = game.WeaponById(troop.weaponId);
      if (weapon && weapon->weaponType == nrxc::kWeaponTypeHeadquarters) {
        headquartersMask = static_cast<uint8_t>(headquartersMask | (1 << s));
        break;
      }
    }
  }
  // The building a hex holds is the first one standing there.
  const auto& buildings = game.Buildings();
  for (size_t i = 0; i < buildings.size(); ++i) {
    const NRXCBuilding& b = buildings[i];
    if (b.owner == 0 || b.owner > nrxc::kSideCount || !game.IsOnMap(b.col, b.row)) continue;
    if (game.FindBuildingAt(b.col, b.row) != static_cast<int>(i)) continue;
    const NRXCLandType* land = game.LandType(game.EffectiveTerrain(b.col, b.row));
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
  RecordReader r(in, std::min(n, nrxc::kProgressRecordSize));
  Decode(r);
}

void NRXCScenarioOrigin::Set(NRXCGameProgress& progress, uint16_t root, uint16_t node) {
  progress.fromScenarioMap = 1;
  progress.originRoot = root;
  progress.originNode = node;
}
