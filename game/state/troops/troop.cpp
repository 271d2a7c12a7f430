/*
 * Stores and restores troop slots as 162-byte file records and holds a few small helpers on troop
 * state. One field list drives the writer, the reader and the whole-record reader, so a field
 * added there reaches all of them. Loading many records goes through FromBytesRun, which picks the
 * reader by record size.
 */
#include "game/state/troops/troop.h"

#include <algorithm>

using nrxc::RecordReader;
using nrxc::RecordWriter;

namespace {

// The troop record's fields at their offsets, for both coders.
template <class Coder, class Self>
constexpr void TroopFields(Coder& c, Self& t) {
  c.U8(0, t.appearLow);
  c.Bytes(1, t.name, 34);
  c.U8(35, t.reserved35);
  c.U16(36, t.weaponId);
  c.U8(38, t.productionTurns);
  c.U8(39, t.col);
  c.U8(40, t.row);
  c.U8(41, t.pack);
  c.Bytes(42, t.ammo, 5);
  c.U8(47, t.reserved47);
  c.U16(48, t.fuel);
  c.U16(50, t.flags);
  c.U16(52, t.experience);
  c.U16(54, t.fatigue);
  c.U16s(56, t.cargo);
  c.U16(72, t.carrierIndex);
  c.U8(74, t.markCol);
  c.U8(75, t.markRow);
  c.U16(76, t.thinkLink);
  c.U16(78, t.carrierStrengthSeen);
  c.U16(80, t.targetCol);
  c.U16(82, t.targetRow);
  c.U16(84, t.leftFrom);
  c.U16(86, t.leftKind);
  c.U8(88, t.attackCountdown);
  c.U8(89, t.jammedBy);
  c.U8(90, t.goalMarks);
  c.U8(91, t.transportCol);
  c.U8(92, t.transportRow);
  c.U8(93, t.carrierTable);
  c.U8(94, t.appearHigh);
  c.Bytes(95, t.units, 10);
  c.U8(105, t.reserved105);
  c.U8(106, t.thinkTask);
  c.U8(107, t.thinkByte107);
  c.U16(108, t.thinkWord108);
  c.U16(110, t.thinkWord110);
  c.U8(112, t.thinkByte112);
  c.U8(113, t.thinkByte113);
  c.U16(114, t.thinkWord114);
  c.U16(116, t.thinkWord116);
  c.U8(118, t.autoMoveSet);
  c.U8(119, t.autoMoveByte119);
  c.Bytes(120, t.autoMoveWaypoints, 16);
  c.U8(136, t.autoMoveWaypointCount);
  c.U8(137, t.autoMoveTargetIsTroop);
  c.I16(138, t.autoMoveTargetCol);
  c.I16(140, t.autoMoveTargetRow);
  c.I16(142, t.autoMoveLeader);
  c.U8(144, t.maxUnits);
  c.Bytes(145, t.slotReload, 5);
  c.U8(150, t.destroyedMark);
  c.U8(151, t.reserved151);
  c.U16(152, t.troopNumber);
  // Offset 154 is not a multiple of eight, so the object's memory layout need not match the
  // record; copy fields one by one, not the object as a block.
  c.I64(154, t.distinction);
}

}  // namespace

constexpr void NRXCTroop::Encode(RecordWriter& w) const { TroopFields(w, *this); }

constexpr void NRXCTroop::Decode(RecordReader& r) { TroopFields(r, *this); }

static_assert(nrxc::LayoutCheck<NRXCTroop, nrxc::kTroopRecordSize>(),
              "troop record coder must cover its 162 bytes at their offsets");

// Splits the word over two fields that lie apart in the record: 1000 is stored as low 232 and high
// 3. Bits above the sixteenth are lost.
void NRXCTroop::SetAppearance(int word) {
  appearLow = static_cast<uint8_t>(word & 0xFF);
  appearHigh = static_cast<uint8_t>((word >> 8) & 0xFF);
}

// thinkLink is left as it is; ClearThinkLink resets that one.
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

// Counts the entries above 0, whatever their strength, and does not add them up.
int NRXCTroop::LivingUnits() const {
  return static_cast<int>(std::count_if(std::begin(units), std::end(units), [](uint8_t u) { return u > 0; }));
}

// Counts the floors reached, so a floor itself belongs to the higher level: 999 points give 2 and
// 1000 give 3.
int ExperienceLevel(int points) {
  static constexpr int kFloors[] = {200, 500, 1000, 1700, 2500};
  int level = 0;
  for (int floor : kFloors)
    if (points >= floor) ++level;
  return level;
}

// The leading :: is needed because the member's name hides the free function.
int NRXCTroop::ExperienceLevel() const { return ::ExperienceLevel(experience); }

void NRXCTroop::ToBytes(uint8_t* out) const {
  RecordWriter w(out, nrxc::kTroopRecordSize);
  Encode(w);
}

void NRXCTroop::FromBytes(const uint8_t* in, size_t n) {
  RecordReader r(in, std::min(n, nrxc::kTroopRecordSize));
  Decode(r);
}

void NRXCTroop::FromBytesRun(const uint8_t* in, size_t recordSize, size_t count, NRXCTroop* out) {
  // The step between records stays recordSize while at most 162 bytes of each are read, so longer
  // records have their tail skipped and shorter ones take the FromBytes path.
  const size_t n = std::min(recordSize, nrxc::kTroopRecordSize);
  for (size_t i = 0; i < count; ++i, in += recordSize) {
    NRXCTroop troop;
    if (n == nrxc::kTroopRecordSize) {
      nrxc::WholeRecordReader r(in);
      TroopFields(r, troop);
    } else {
      troop.FromBytes(in, n);
    }
    out[i] = troop;
  }
}
