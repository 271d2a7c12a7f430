#include "game/state/sides/side.h"

#include <algorithm>

using nrxc::RecordReader;
using nrxc::RecordWriter;

constexpr void NRXCSide::Encode(RecordWriter& w) const {
  w.Bytes(0, name, 42);
  w.U8(42, thinkLevel);
  w.U8(43, controller);
  w.U8(44, allianceMask);
  w.U8(45, productTypeId);
  w.U8(46, anthem);
  w.U8(47, reserved47);
  w.U16(48, troopLimit);
  w.U32(50, funds);
  w.U16(54, inPlay);
  w.U16(56, result);
  w.U8(58, priceRate);
  w.Bytes(59, reserved59, 17);
  w.U16(76, thinkOpponent);
  w.U16(78, capitalCol);
  w.U16(80, capitalRow);
  w.Bytes(82, reserved82, 4);
  w.U32(86, unitsEvacuated);
  w.U32(90, productionSpent);
  w.U32(94, troopsDestroyed);
  w.U32(98, troopsLost);
  w.U32(102, buildingsCaptured);
  w.Bytes(106, reserved106, 4);
  w.U16(110, troopsProduced);
  w.U16(112, productionLimit);
  w.Bytes(114, reserved114, 4);
  w.U8(118, goalCapture);
  w.U8(119, goalDestroy);
  w.U8(120, goalTransport);
  w.U8(121, goalFlags);
  w.U8(122, turnLimitOutcome);
  w.U8(123, reserved123);
  w.U64(124, fundsAtStart);
  w.U64(132, totalSpent);
  w.U32(140, unitsAtStart);
  w.U32(144, unitsLost);
  w.U32(148, initialFunds);
  w.U8(152, treatyMask);
  w.U8(153, reserved153);
  w.U32(154, fundsMax);
  w.U8(158, productionRatioSet);
  w.U8(159, airShare);
  w.U8(160, landShare);
  w.U8(161, seaShare);
}

constexpr void NRXCSide::Decode(RecordReader& r) {
  r.Bytes(0, name, 42);
  thinkLevel = r.U8(42);
  controller = r.U8(43);
  allianceMask = r.U8(44);
  productTypeId = r.U8(45);
  anthem = r.U8(46);
  reserved47 = r.U8(47);
  troopLimit = r.U16(48);
  funds = r.U32(50);
  inPlay = r.U16(54);
  result = r.U16(56);
  priceRate = r.U8(58);
  r.Bytes(59, reserved59, 17);
  thinkOpponent = r.U16(76);
  capitalCol = r.U16(78);
  capitalRow = r.U16(80);
  r.Bytes(82, reserved82, 4);
  unitsEvacuated = r.U32(86);
  productionSpent = r.U32(90);
  troopsDestroyed = r.U32(94);
  troopsLost = r.U32(98);
  buildingsCaptured = r.U32(102);
  r.Bytes(106, reserved106, 4);
  troopsProduced = r.U16(110);
  productionLimit = r.U16(112);
  r.Bytes(114, reserved114, 4);
  goalCapture = r.U8(118);
  goalDestroy = r.U8(119);
  goalTransport = r.U8(120);
  goalFlags = r.U8(121);
  turnLimitOutcome = r.U8(122);
  reserved123 = r.U8(123);
  fundsAtStart = r.U64(124);
  totalSpent = r.U64(132);
  unitsAtStart = r.U32(140);
  unitsLost = r.U32(144);
  initialFunds = r.U32(148);
  treatyMask = r.U8(152);
  reserved153 = r.U8(153);
  fundsMax = r.U32(154);
  productionRatioSet = r.U8(158);
  airShare = r.U8(159);
  landShare = r.U8(160);
  seaShare = r.U8(161);
}

static_assert(nrxc::LayoutCheck<NRXCSide, nrxc::kSideRecordSize>(),
              "side record coder must cover its 162 bytes at their offsets");

void NRXCSide::ToBytes(uint8_t* out) const {
  RecordWriter w(out, nrxc::kSideRecordSize);
  Encode(w);
}

void NRXCSide::FromBytes(const uint8_t* in, size_t n) {
  RecordReader r(in, std::min(n, nrxc::kSideRecordSize));
  Decode(r);
  if (troopLimit > nrxc::kTroopSlots) troopLimit = nrxc::kTroopSlots;
}

const char* const kAiPolicyNames[kAiPolicyCount] = {"侵攻重視", "防御重視", "攻防均等"};
