/*
 * Converts a side to and from its packed record of 162 bytes. One template lists the fields with
 * their offsets, and Encode and Decode both run it, so writing and reading cannot drift apart.
 * ToBytes and FromBytes apply them to a plain buffer, and the layout is checked at compile time.
 */
#include "game/state/sides/side.h"

#include <algorithm>

using nrxc::RecordReader;
using nrxc::RecordWriter;

namespace {

// The side record's fields at their offsets, for both coders.
template <class Coder, class Self>
constexpr void SideFields(Coder& c, Self& t) {
  // Each offset is the previous offset plus the previous size, without alignment gaps: funds takes
  // bytes 50 to 53. A changed width would shift every later field.
  c.Bytes(0, t.name, 42);
  c.U8(42, t.thinkLevel);
  c.U8(43, t.controller);
  c.U8(44, t.allianceMask);
  c.U8(45, t.productTypeId);
  c.U8(46, t.anthem);
  c.U8(47, t.reserved47);
  c.U16(48, t.troopLimit);
  c.U32(50, t.funds);
  c.U16(54, t.inPlay);
  c.U16(56, t.result);
  c.U8(58, t.priceRate);
  c.Bytes(59, t.reserved59, 17);
  c.U16(76, t.thinkOpponent);
  c.U16(78, t.capitalCol);
  c.U16(80, t.capitalRow);
  c.Bytes(82, t.reserved82, 4);
  c.U32(86, t.unitsEvacuated);
  c.U32(90, t.productionSpent);
  c.U32(94, t.troopsDestroyed);
  c.U32(98, t.troopsLost);
  c.U32(102, t.buildingsCaptured);
  c.Bytes(106, t.reserved106, 4);
  c.U16(110, t.troopsProduced);
  c.U16(112, t.productionLimit);
  c.Bytes(114, t.reserved114, 4);
  c.U8(118, t.goalCapture);
  c.U8(119, t.goalDestroy);
  c.U8(120, t.goalTransport);
  c.U8(121, t.goalFlags);
  c.U8(122, t.turnLimitOutcome);
  c.U8(123, t.reserved123);
  c.U64(124, t.fundsAtStart);
  c.U64(132, t.totalSpent);
  c.U32(140, t.unitsAtStart);
  c.U32(144, t.unitsLost);
  c.U32(148, t.initialFunds);
  c.U8(152, t.treatyMask);
  c.U8(153, t.reserved153);
  c.U32(154, t.fundsMax);
  c.U8(158, t.productionRatioSet);
  c.U8(159, t.airShare);
  c.U8(160, t.landShare);
  c.U8(161, t.seaShare);
}

}  // namespace

constexpr void NRXCSide::Encode(RecordWriter& w) const { SideFields(w, *this); }

constexpr void NRXCSide::Decode(RecordReader& r) { SideFields(r, *this); }

static_assert(nrxc::LayoutCheck<NRXCSide, nrxc::kSideRecordSize>(),
              "side record coder must cover its 162 bytes at their offsets");

// The caller's buffer must have room for a whole record of 162 bytes.
void NRXCSide::ToBytes(uint8_t* out) const {
  RecordWriter w(out, nrxc::kSideRecordSize);
  Encode(w);
}

void NRXCSide::FromBytes(const uint8_t* in, size_t n) {
  // Input beyond one record is ignored.
  RecordReader r(in, std::min(n, nrxc::kSideRecordSize));
  Decode(r);
  // A larger stored limit is cut to the number of troop slots, so encoding the side again need not
  // give back the same bytes.
  if (troopLimit > nrxc::kTroopSlots) troopLimit = nrxc::kTroopSlots;
}

const char* const kAiPolicyNames[kAiPolicyCount] = {"侵攻重視", "防御重視", "攻防均等"};
