#include "game/state/troops/troop.h"

#include <algorithm>

using nrxc::RecordReader;
using nrxc::RecordWriter;

constexpr void NRXCTroop::Encode(RecordWriter& w) const {
  w.U8(0, appearLow);
  w.Bytes(1, name, 34);
  w.U8(35, reserved35);
  w.U16(36, weaponId);
  w.U8(38, productionTurns);
  w.U8(39, col);
  w.U8(40, row);
  w.U8(41, pack);
  w.Bytes(42, ammo, 5);
  w.U8(47, reserved47);
  w.U16(48, fuel);
  w.U16(50, flags);
  w.U16(52, experience);
  w.U16(54, fatigue);
  w.U16s(56, cargo);
  w.U16(72, carrierIndex);
  w.U8(74, markCol);
  w.U8(75, markRow);
  w.U16(76, thinkLink);
  w.U16(78, carrierStrengthSeen);
  w.U16(80, targetCol);
  w.U16(82, targetRow);
  w.U16(84, leftFrom);
  w.U16(86, leftKind);
  w.U8(88, attackCountdown);
  w.U8(89, jammedBy);
  w.U8(90, goalMarks);
  w.U8(91, transportCol);
  w.U8(92, transportRow);
  w.U8(93, carrierTable);
  w.U8(94, appearHigh);
  w.Bytes(95, units, 10);
  w.U8(105, reserved105);
  w.U8(106, thinkTask);
  w.U8(107, thinkByte107);
  w.U16(108, thinkWord108);
  w.U16(110, thinkWord110);
  w.U8(112, thinkByte112);
  w.U8(113, thinkByte113);
  w.U16(114, thinkWord114);
  w.U16(116, thinkWord116);
  w.U8(118, autoMoveSet);
  w.U8(119, autoMoveByte119);
  w.Bytes(120, autoMoveWaypoints, 16);
  w.U8(136, autoMoveWaypointCount);
  w.U8(137, autoMoveTargetIsTroop);
  w.I16(138, autoMoveTargetCol);
  w.I16(140, autoMoveTargetRow);
  w.I16(142, autoMoveLeader);
  w.U8(144, maxUnits);
  w.Bytes(145, slotReload, 5);
  w.U8(150, destroyedMark);
  w.U8(151, reserved151);
  w.U16(152, troopNumber);
  w.I64(154, distinction);
}

constexpr void NRXCTroop::Decode(RecordReader& r) {
  appearLow = r.U8(0);
  r.Bytes(1, name, 34);
  reserved35 = r.U8(35);
  weaponId = r.U16(36);
  productionTurns = r.U8(38);
  col = r.U8(39);
  row = r.U8(40);
  pack = r.U8(41);
  r.Bytes(42, ammo, 5);
  reserved47 = r.U8(47);
  fuel = r.U16(48);
  flags = r.U16(50);
  experience = r.U16(52);
  fatigue = r.U16(54);
  r.U16s(56, cargo);
  carrierIndex = r.U16(72);
  markCol = r.U8(74);
  markRow = r.U8(75);
  thinkLink = r.U16(76);
  carrierStrengthSeen = r.U16(78);
  targetCol = r.U16(80);
  targetRow = r.U16(82);
  leftFrom = r.U16(84);
  leftKind = r.U16(86);
  attackCountdown = r.U8(88);
  jammedBy = r.U8(89);
  goalMarks = r.U8(90);
  transportCol = r.U8(91);
  transportRow = r.U8(92);
  carrierTable = r.U8(93);
  appearHigh = r.U8(94);
  r.Bytes(95, units, 10);
  reserved105 = r.U8(105);
  thinkTask = r.U8(106);
  thinkByte107 = r.U8(107);
  thinkWord108 = r.U16(108);
  thinkWord110 = r.U16(110);
  thinkByte112 = r.U8(112);
  thinkByte113 = r.U8(113);
  thinkWord114 = r.U16(114);
  thinkWord116 = r.U16(116);
  autoMoveSet = r.U8(118);
  autoMoveByte119 = r.U8(119);
  r.Bytes(120, autoMoveWaypoints, 16);
  autoMoveWaypointCount = r.U8(136);
  autoMoveTargetIsTroop = r.U8(137);
  autoMoveTargetCol = r.I16(138);
  autoMoveTargetRow = r.I16(140);
  autoMoveLeader = r.I16(142);
  maxUnits = r.U8(144);
  r.Bytes(145, slotReload, 5);
  destroyedMark = r.U8(150);
  reserved151 = r.U8(151);
  troopNumber = r.U16(152);
  distinction = r.I64(154);
}

static_assert(nrxc::LayoutCheck<NRXCTroop, nrxc::kTroopRecordSize>(),
              "troop record coder must cover its 162 bytes at their offsets");

void NRXCTroop::SetAppearance(int word) {
  appearLow = static_cast<uint8_t>(word & 0xFF);
  appearHigh = static_cast<uint8_t>((word >> 8) & 0xFF);
}

void NRXCTroop::ClearThinkState() {
  thinkTask = 0;
  thinkByte107 = 0;
  thinkWord108 = 0;
  thinkWord110 = 0;
  thinkByte112 = 0;
  thinkByte113 = 0;
  thinkWord114 = 0;
  thinkWord116 = 0;
}

int NRXCTroop::LivingUnits() const {
  return static_cast<int>(std::count_if(std::begin(units), std::end(units), [](uint8_t u) { return u > 0; }));
}

int ExperienceLevel(int points) {
  static constexpr int kFloors[] = {200, 500, 1000, 1700, 2500};
  int level = 0;
  for (int floor : kFloors)
    if (points >= floor) ++level;
  return level;
}

int NRXCTroop::ExperienceLevel() const { return ::ExperienceLevel(experience); }

void NRXCTroop::ToBytes(uint8_t* out) const {
  RecordWriter w(out, nrxc::kTroopRecordSize);
  Encode(w);
}

void NRXCTroop::FromBytes(const uint8_t* in, size_t n) {
  RecordReader r(in, std::min(n, nrxc::kTroopRecordSize));
  Decode(r);
}
