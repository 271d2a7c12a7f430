// The history log: storage, companion file and the recorders.
#include "game/state/history/history.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "classlib/file.h"
#include "game/state/game.h"

using namespace nrxc;

static_assert(nrxc::LayoutCheck<NRXCHistoryRecord, NRXCHistoryRecord::kSize>(),
              "history record coder must cover its 96 bytes at their offsets");

void NRXCHistoryRecord::ToBytes(uint8_t* out) const {
  RecordWriter w(out, kSize);
  Encode(w);
}

void NRXCHistoryRecord::FromBytes(const uint8_t* in, size_t n) {
  RecordReader r(in, std::min(n, kSize));
  Decode(r);
}

// ---- Storage ----

NRXCHistory::NRXCHistory(NRXCHistory&& other) noexcept : game_(other.game_) {
  // A mutex cannot be moved, so each log keeps its own and only the contents change hands. The
  // source's count must drop to 0 along with its storage, or its readers would index an empty
  // vector.
  std::lock_guard<std::mutex> guard(other.lock_);
  records_ = std::move(other.records_);
  count_ = other.count_;
  other.count_ = 0;
}

NRXCHistory& NRXCHistory::operator=(NRXCHistory&& other) noexcept {
  // Needed before locking: on self-assignment the same mutex would be locked twice.
  if (this == &other) return *this;
  // Taking both locks in one step avoids a deadlock when two threads assign the same two logs in
  // opposite directions.
  std::scoped_lock guard(lock_, other.lock_);
  game_ = other.game_;
  records_ = std::move(other.records_);
  count_ = other.count_;
  other.count_ = 0;
  return *this;
}

// Hands out a copy rather than a reference, because an Append on another thread may resize the
// vector and move the records. An index at or past the count returns false and leaves *out
// untouched.
bool NRXCHistory::CopyRecord(uint32_t i, NRXCHistoryRecord* out) const {
  std::lock_guard<std::mutex> guard(lock_);
  if (i >= count_) return false;
  *out = records_[i];
  return true;
}

uint32_t NRXCHistory::LockedCount() const {
  std::lock_guard<std::mutex> guard(lock_);
  return count_;
}

uint32_t NRXCHistory::Append(const NRXCHistoryRecord& record) {
  std::lock_guard<std::mutex> guard(lock_);
  // The vector's size is the room available and count_ the part in use, so slots from count_ on
  // are blank. An empty log grows on its first append.
  if (count_ >= records_.size()) records_.resize(records_.size() + kHistoryGrowStep);
  records_[count_] = record;
  // Returns the new count, so the record just stored is at the returned value minus 1.
  return ++count_;
}

void NRXCHistory::Grow() {
  std::lock_guard<std::mutex> guard(lock_);
  records_.resize(records_.size() + kHistoryGrowStep);
}

// ---- Companion file ----

namespace {

// A count beyond this is a damaged file, whatever its size claims.
constexpr uint32_t kMaxHistoryRecords = 4'000'000;

// Writes the low byte first whatever the machine's byte order: 96 becomes 60 00 00 00 in hex.
void PutU32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

uint32_t GetU32(const uint8_t* p) {
  // Each byte is widened to unsigned before the shift, so a top byte of 0x80 or more does not run
  // into a sign bit.
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

[[noreturn]] void Refuse() { throw new ktCFileError(ktCFileError::kRead, nullptr); }

// Checks the two header words against the bytes that follow them and reads
// the records; throws before anything of the caller's changes.
std::vector<NRXCHistoryRecord> ParseRecords(const uint8_t* header, const uint8_t* body, uint64_t bodySize,
                                            uint32_t* countOut) {
  const uint32_t size = GetU32(header);
  const uint32_t count = GetU32(header + 4);
  // Records shorter than the present layout are accepted and longer ones refused. With a count of
  // 0 the size word does not matter.
  if (count > 0 && (size == 0 || size > NRXCHistoryRecord::kSize)) Refuse();
  if (count > kMaxHistoryRecords || uint64_t{count} * size > bodySize) Refuse();
  // Rounds up to whole grow steps: with a step of 100, 101 records would get room for 200. A count
  // of 0 gives no room at all, which Append copes with.
  const uint32_t capacity = (count + kHistoryGrowStep - 1) / kHistoryGrowStep * kHistoryGrowStep;
  std::vector<NRXCHistoryRecord> records(capacity);
  // The stride is the size stated in the header, not kSize, so shorter records are still found at
  // their right places.
  for (uint32_t i = 0; i < count; ++i) records[i].FromBytes(body + uint64_t{i} * size, size);
  *countOut = count;
  return records;
}

}  // namespace

std::vector<uint8_t> NRXCHistory::ToBytes() const {
  // Eight header bytes, the record size and the count, come before the records; the unused slots
  // beyond count_ are not written.
  std::vector<uint8_t> out(8 + size_t{count_} * NRXCHistoryRecord::kSize);
  PutU32(out.data(), kHistoryRecordSize);
  PutU32(out.data() + 4, count_);
  for (uint32_t i = 0; i < count_; ++i) records_[i].ToBytes(out.data() + 8 + size_t{i} * NRXCHistoryRecord::kSize);
  return out;
}

void NRXCHistory::Write(ktCFile& file) const {
  const std::vector<uint8_t> bytes = ToBytes();
  file.Write(bytes.data(), static_cast<DWORD>(bytes.size()));
}

void NRXCHistory::ReadBytes(const uint8_t* data, size_t size) {
  if (size < 8) Refuse();
  uint32_t count = 0;
  // Parsing goes into a local vector before the lock is taken, so a refused file leaves the log as
  // it was and readers are not held up meanwhile. After the swap the old records are released when
  // the local vector goes, which is after the lock is let go.
  std::vector<NRXCHistoryRecord> records = ParseRecords(data, data + 8, size - 8, &count);
  std::lock_guard<std::mutex> guard(lock_);
  records_.swap(records);
  count_ = count;
}

void NRXCHistory::Read(ktCFile& file) {
  uint8_t header[8];
  if (file.Read(header, 8) != 8) Refuse();
  const DWORD position = file.Seek(0, FILE_CURRENT);
  const DWORD fileSize = file.GetSize();
  // Guards the unsigned subtraction, which would wrap to a huge number if the position were past
  // the end.
  const uint64_t rest = fileSize > position ? fileSize - position : 0;
  const uint32_t size = GetU32(header);
  const uint32_t count = GetU32(header + 4);
  // Only the bytes the header claims are read: a file that lies about its
  // count is refused before anything is allocated.
  const uint64_t claimed = uint64_t{count} * std::min<uint32_t>(size, NRXCHistoryRecord::kSize + 1);
  // The smaller of the claim and what is left: a header claiming 10 records of 96 bytes with 500
  // bytes left reads 500, and ParseRecords then refuses because 960 exceeds it. Bytes after the
  // claimed records stay unread in the file.
  std::vector<uint8_t> body(static_cast<size_t>(std::min<uint64_t>(claimed, rest)));
  if (!body.empty() && file.Read(body.data(), static_cast<DWORD>(body.size())) != body.size()) Refuse();
  uint32_t n = 0;
  std::vector<NRXCHistoryRecord> records = ParseRecords(header, body.data(), body.size(), &n);
  std::lock_guard<std::mutex> guard(lock_);
  records_.swap(records);
  count_ = n;
}

// ---- Recorders ----

namespace {

// Missile tables are numbered from kMissileTableBase by side, so base + 3 and table 3 both give
// side 3.
int TableSide(int table) { return table >= kMissileTableBase ? table - kMissileTableBase : table; }

// Checks only the ranges of table and index, not whether the slot is in use. The recorders call it
// before they look a troop up.
bool ValidTroop(const NRXCGame&, int table, int index) {
  return NRXCTroopTables::IsTroopTable(table) && index >= 0 && index < kTroopSlots;
}

int UnitCountOf(const NRXCWeapon* weapon, const NRXCTroop& troop) {
  if (!weapon) return 0;
  int n = weapon->unitsPerTroop;
  // A warhead troop may hold more living units than its weapon entry states; the larger number is
  // then its full count.
  if (weapon->weaponType == kWeaponTypeWarhead) n = std::max(n, troop.LivingUnits());
  return n;
}

int TotalStrengthOf(const NRXCTroop& troop) {
  int sum = 0;
  for (uint8_t u : troop.units) sum += u;
  return sum;
}

uint32_t Words(int high, int low) {
  // Packs two values into one word: Words(10, 7) is 0x000A0007. The masks keep a negative low
  // value from spilling into the high half; -1 becomes 0xFFFF.
  return (static_cast<uint32_t>(high) & 0xFFFF) << 16 | (static_cast<uint32_t>(low) & 0xFFFF);
}

}  // namespace

// Sets only the kind and the turn, and works without a game, in which case the turn keeps its
// default.
NRXCHistoryRecord NRXCHistory::Begin(int kind) const {
  NRXCHistoryRecord r;
  r.kind = static_cast<uint8_t>(kind);
  if (game_) r.turn = game_->Progress().turn;
  return r;
}

// Copies one troop into slot 0 or slot 1 of the record. Without a game or with an index out of
// range it changes nothing, so the record is still logged, only with that slot blank. Name, weapon
// and sight are taken as they are at this moment, so a recorder has to run while the troop's data
// is still in its table.
void NRXCHistory::Fill(NRXCHistoryRecord& r, int slot, int table, int index, int atCol, int atRow) const {
  if (!game_ || !ValidTroop(*game_, table, index)) return;
  const NRXCTroop& troop = *game_->Troops().GetTroop(table, index);
  const int side = TableSide(table);
  r.turn = game_->Progress().turn;
  // Position is shared by both slots, so a second Fill replaces the hex of the first. Recorders
  // that need another hex set it after their last Fill.
  r.col = troop.col;
  r.row = troop.row;
  // The mask gathers the sides involved, one bit each, over both calls. It has eight bits, so side
  // 8 gets none.
  if (side < 8) r.sideMask = static_cast<uint8_t>(r.sideMask | (1u << side));
  uint8_t seen = 0;
  for (int v = 0; v < kSideCount; ++v) {
    if (!game_->IsSideInPlay(v)) continue;
    // An atCol of -1 asks about the troop where it stands now; otherwise sight is judged for the
    // hex given, as a fight passes it.
    const bool sees = atCol == -1 ? game_->IsTroopSeenBy(v, table, index)
                                  : game_->IsTroopSeenAt(v, table, index, atCol, atRow);
    if (sees) seen = static_cast<uint8_t>(seen | (1u << v));
  }
  if (slot == 0) {
    r.side0 = static_cast<uint8_t>(side);
    std::memcpy(r.name0, troop.name, NRXCHistoryRecord::kNameSize);
    r.weapon0 = troop.weaponId;
    r.seen0 = seen;
  } else {
    r.side1 = static_cast<uint8_t>(side);
    std::memcpy(r.name1, troop.name, NRXCHistoryRecord::kNameSize);
    r.weapon1 = troop.weaponId;
    r.seen1 = seen;
  }
}

NRXCHistoryRecord NRXCHistory::TroopRecord(int kind, int table, int index) const {
  NRXCHistoryRecord r = Begin(kind);
  Fill(r, 0, table, index);
  return r;
}

void NRXCHistory::LogTroopEvent(int kind, int table, int index) { Append(TroopRecord(kind, table, index)); }

void NRXCHistory::LogProduced(int table, int index) { LogTroopEvent(kHistProduced, table, index); }

void NRXCHistory::LogDurability(int kind, int table, int index, int after, int before, int maximum, int owner,
                                int terrainType, bool withMaximum) {
  NRXCHistoryRecord r = TroopRecord(kind, table, index);
  // The value before goes in the high half and the value after in the low half: 40 falling to 25
  // gives 0x00280019.
  r.detail = Words(before, after);
  // There is no second troop here, so slot 1's fields are reused: side1 holds the maximum, and
  // weapon1 the owner in its high byte and the terrain in its low byte. Owner 3 on terrain 20
  // gives 0x0314.
  if (withMaximum) r.side1 = static_cast<uint8_t>(maximum);
  r.weapon1 = static_cast<uint16_t>((owner & 0xFF) << 8 | (terrainType & 0xFF));
  // Adds the building's owner to the sides involved. Owners count from 1, so owner 3 sets bit 2;
  // owner 0 sets nothing.
  if (owner >= 1 && owner <= 8) r.sideMask = static_cast<uint8_t>(r.sideMask | (1u << (owner - 1)));
  Append(r);
}

void NRXCHistory::LogRepair(int table, int index, int after, int before, int maximum, int owner, int terrainType) {
  LogDurability(kHistRepair, table, index, after, before, maximum, owner, terrainType, true);
}

void NRXCHistory::LogReinforce(int table, int index, int after, int before, int maximum, int owner,
                               int terrainType) {
  LogDurability(kHistReinforce, table, index, after, before, maximum, owner, terrainType, true);
}

void NRXCHistory::LogCapture(int table, int index, int after, int before, int owner, int terrainType) {
  // No maximum is recorded for a capture, so the 0 passed for it is not stored and side1 keeps its
  // default.
  LogDurability(kHistCapture, table, index, after, before, 0, owner, terrainType, false);
}

void NRXCHistory::LogDestroy(int table, int index, int after, int before, int owner, int terrainType) {
  LogDurability(kHistDestroy, table, index, after, before, 0, owner, terrainType, false);
}

void NRXCHistory::LogTransform(int table, int index, int weaponBefore) {
  NRXCHistoryRecord r = TroopRecord(kHistTransform, table, index);
  Fill(r, 1, table, index);
  // Has to follow the second Fill, which puts the current weapon in both slots. Afterwards weapon0
  // is the weapon the troop has now and weapon1 the one passed in as its former weapon.
  r.weapon1 = static_cast<uint16_t>(weaponBefore);
  Append(r);
}

void NRXCHistory::LogSupply(int table, int index, bool done) {
  NRXCHistoryRecord r = TroopRecord(kHistSupply, table, index);
  r.detail = done ? 1 : 0;
  Append(r);
}

void NRXCHistory::LogRefill(int table, int index, int unitsBefore) {
  NRXCHistoryRecord r = TroopRecord(kHistRefill, table, index);
  if (game_ && ValidTroop(*game_, table, index)) {
    const NRXCTroop& troop = *game_->Troops().GetTroop(table, index);
    const int living = troop.LivingUnits();
    r.detail = Words(unitsBefore, living);
    // weapon1 serves as a flag here: 1 when the living units reach the troop's full count, 0 when
    // some are still lacking.
    r.weapon1 = living >= UnitCountOf(game_->Master().WeaponById(troop.weaponId), troop) ? 1 : 0;
  }
  Append(r);
}

void NRXCHistory::LogExchange(int table, int index, int packAfter, int packBefore) {
  NRXCHistoryRecord r = TroopRecord(kHistExchange, table, index);
  r.detail = Words(packBefore, packAfter);
  Append(r);
}

void NRXCHistory::LogMerge(int table, int index, int sourceUnits) {
  NRXCHistoryRecord r = TroopRecord(kHistMerge, table, index);
  // A source count of -1 is kept as a word of all ones, which ordinary small counts cannot
  // produce: 3 source units and 8 living give 0x00030008.
  if (sourceUnits == -1)
    r.detail = 0xFFFFFFFFu;
  else if (game_ && ValidTroop(*game_, table, index))
    r.detail = Words(sourceUnits, game_->Troops().GetTroop(table, index)->LivingUnits());
  Append(r);
}

void NRXCHistory::LogSplit(int table, int index, int sourceUnits) {
  LogMerge(table, index, sourceUnits);
  records_[count_ - 1].kind = kHistSplit;
}

void NRXCHistory::LogPillbox(int table, int index) { LogTroopEvent(kHistPillbox, table, index); }

void NRXCHistory::LogBridge(int table, int index) { LogTroopEvent(kHistBridge, table, index); }

void NRXCHistory::LogJamming(int table, int index) { LogTroopEvent(kHistJamming, table, index); }

void NRXCHistory::LogDisband(int table, int index) { LogTroopEvent(kHistDisband, table, index); }

void NRXCHistory::LogFuelOutCrash(int table, int index) { LogTroopEvent(kHistFuelOutCrash, table, index); }

void NRXCHistory::LogFuelOut(int table, int index) { LogTroopEvent(kHistFuelOut, table, index); }

void NRXCHistory::LogReinforcement(int table, int index) { LogTroopEvent(kHistReinforcement, table, index); }

void NRXCHistory::LogFight(int kind, const NRXCHistoryFight& fight) {
  NRXCHistoryRecord r = Begin(kind);
  // Slot 0 is the attacker and slot 1 the target. Because the target is filled second, the
  // record's hex is the target's whenever its reference is valid.
  Fill(r, 0, fight.table[0], fight.index[0], fight.col[0], fight.row[0]);
  Fill(r, 1, fight.table[1], fight.index[1], fight.col[1], fight.row[1]);
  // One byte per count, the target in the high half and each count before above the count after.
  // An attacker going from 10 to 8 and a target from 6 to 3 give 0x06030A08.
  r.detail = (static_cast<uint32_t>(fight.unitsBefore[1] & 0xFF) << 24) |
             (static_cast<uint32_t>(fight.unitsAfter[1] & 0xFF) << 16) |
             (static_cast<uint32_t>(fight.unitsBefore[0] & 0xFF) << 8) |
             static_cast<uint32_t>(fight.unitsAfter[0] & 0xFF);
  uint32_t strengths = 0;
  for (int p = 0; p < 2; ++p) {
    if (!game_ || !ValidTroop(*game_, fight.table[p], fight.index[p])) continue;
    const NRXCWeapon* w = game_->Master().WeaponById(game_->Troops().GetTroop(fight.table[p], fight.index[p])->weaponId);
    // Strength is recorded just for troops of a single unit, whose damage the unit counts cannot
    // show. For others that half of the word stays 0.
    if (!w || w->unitsPerTroop != 1) continue;
    const uint32_t word = ((fight.strengthBefore[p] & 0xFF) << 8) | (fight.strengthAfter[p] & 0xFF);
    // The attacker takes the low half, the target the high half: a lone attacker falling from 100
    // to 60 gives 0x643C.
    strengths |= word << (16 * p);
  }
  r.detail2 = strengths;
  const int attackerSide = TableSide(fight.table[0]);
  // Adds the attacker's own bit even if the sight test made in Fill, at the time of logging, did
  // not set it.
  if (fight.attackerSawTarget && attackerSide >= 0 && attackerSide < 8)
    r.seen1 = static_cast<uint8_t>(r.seen1 | (1u << attackerSide));
  Append(r);
}

void NRXCHistory::LogSelfDestruct(const NRXCHistoryFight& fight) { LogFight(kHistSelfDestruct, fight); }

void NRXCHistory::LogBattle(const NRXCHistoryFight& fight, bool oneWay, bool friendlyFire) {
  LogFight(friendlyFire ? kHistMisfire : kHistBattle, fight);
  NRXCHistoryRecord& r = records_[count_ - 1];
  if (!oneWay) return;
  r.oneWay = 1;
  const int attackerSide = TableSide(fight.table[0]);
  // Takes the attacker's side out of the sides involved when it fired one way at a target it had
  // not seen. LogFight's Fill had set that bit.
  if (!fight.attackerSawTarget && attackerSide >= 0 && attackerSide < 8)
    r.sideMask = static_cast<uint8_t>(r.sideMask & ~(1u << attackerSide));
}

void NRXCHistory::LogMine(int kind, int table, int index, int col, int row, bool done) {
  NRXCHistoryRecord r = TroopRecord(kind, table, index);
  // Replaces the troop's own hex, set by Fill, with the hex of the mine. side1 is free, since no
  // second troop is involved, and carries the outcome as 1 or 0.
  r.col = static_cast<uint8_t>(col);
  r.row = static_cast<uint8_t>(row);
  r.side1 = done ? 1 : 0;
  Append(r);
}

void NRXCHistory::LogMineSwept(int table, int index, int col, int row, bool done) {
  LogMine(kHistMineSwept, table, index, col, row, done);
}

void NRXCHistory::LogMineCleared(int table, int index, int col, int row, bool done) {
  LogMine(kHistMineCleared, table, index, col, row, done);
}

void NRXCHistory::LogMineHit(int kind, int table, int index, int col, int row, int unitsBefore, int unitsAfter,
                             int strengthBefore, int strengthAfter) {
  NRXCHistoryRecord r = TroopRecord(kind, table, index);
  r.col = static_cast<uint8_t>(col);
  r.row = static_cast<uint8_t>(row);
  r.detail = Words(unitsAfter, unitsBefore);
  if (game_ && ValidTroop(*game_, table, index)) {
    const NRXCWeapon* w = game_->Master().WeaponById(game_->Troops().GetTroop(table, index)->weaponId);
    // As with fights, strength counts just for single-unit troops: 100 falling to 60 gives 0x643C,
    // and other troops leave detail2 at its default.
    if (w && w->unitsPerTroop == 1)
      r.detail2 = static_cast<uint32_t>((strengthBefore & 0xFF) << 8 | (strengthAfter & 0xFF));
  }
  Append(r);
}

void NRXCHistory::LogSeaMineHit(int table, int index, int col, int row, int unitsBefore, int unitsAfter,
                                int strengthBefore, int strengthAfter) {
  LogMineHit(kHistSeaMine, table, index, col, row, unitsBefore, unitsAfter, strengthBefore, strengthAfter);
}

void NRXCHistory::LogLandMineHit(int table, int index, int col, int row, int unitsBefore, int unitsAfter,
                                 int strengthBefore, int strengthAfter) {
  LogMineHit(kHistLandMine, table, index, col, row, unitsBefore, unitsAfter, strengthBefore, strengthAfter);
}

// Describes a target hex in slot 1, which otherwise holds a troop. The record's own hex is left
// alone, so it remains that of whoever fired. Without a game the name is the one thing written.
void NRXCHistory::FillTarget(NRXCHistoryRecord& r, int col, int row) const {
  std::memset(r.name1, 0, sizeof r.name1);
  // Column 5 and row 12 give "  5, 12". The buffer is zeroed first because the whole name goes
  // into the record, including what lies behind the text.
  std::snprintf(r.name1, sizeof r.name1, "%3d,%3d", col, row);
  if (!game_) return;
  const NRXCBuilding* building = game_->BuildingAt(col, row);
  if (building) {
    // A side1 of 8 marks a building, with its owner and terrain packed in weapon1; 0 marks open
    // ground, with the bare terrain number. The mark is needed because an unowned building's
    // packed value looks just like a terrain number.
    r.side1 = 8;
    r.weapon1 = static_cast<uint16_t>(building->owner << 8 | building->terrainType);
    if (building->owner >= 1 && building->owner <= 8)
      r.sideMask = static_cast<uint8_t>(r.sideMask | (1u << (building->owner - 1)));
  } else {
    r.side1 = 0;
    // A hex off the map has no cell to read, so its terrain is recorded as 0.
    r.weapon1 = game_->Map().IsOnMap(col, row) ? game_->Map().MapCell(col, row)->terrain : 0;
  }
}

void NRXCHistory::LogMissileLaunch(int table, int index, int targetCol, int targetRow, int slot) {
  NRXCHistoryRecord r = Begin(kHistMissileLaunch);
  // With this table number the index names a building, not a troop, so it is checked against the
  // building count and Fill is not used. Slot 0 then has no name, and weapon0 holds owner and
  // terrain.
  if (table == kCivilianSide) {
    if (game_ && index >= 0 && index < game_->GetBuildingCount()) {
      const NRXCBuilding& b = *game_->GetBuilding(index);
      r.col = static_cast<uint8_t>(b.col);
      r.row = static_cast<uint8_t>(b.row);
      r.side0 = b.owner ? 8 : 0;
      r.weapon0 = static_cast<uint16_t>(b.owner << 8 | b.terrainType);
      if (b.owner >= 1 && b.owner <= 8) r.sideMask = static_cast<uint8_t>(r.sideMask | (1u << (b.owner - 1)));
    }
  } else {
    Fill(r, 0, table, index);
    // Records the ammunition the slot holds at the time of logging; a slot number out of range
    // leaves the detail at its default.
    if (game_ && ValidTroop(*game_, table, index) && slot >= 0 && slot < kWeaponSlotCount)
      r.detail = game_->Troops().GetTroop(table, index)->ammo[slot];
  }
  FillTarget(r, targetCol, targetRow);
  Append(r);
}

void NRXCHistory::LogFix(int table, int index, int strengthBefore) {
  NRXCHistoryRecord r = TroopRecord(kHistFix, table, index);
  if (game_ && ValidTroop(*game_, table, index)) {
    const NRXCTroop& troop = *game_->Troops().GetTroop(table, index);
    const int now = TotalStrengthOf(troop);
    r.detail = Words(strengthBefore, now);
    const NRXCWeapon* w = game_->Master().WeaponById(troop.weaponId);
    // A flag for fully repaired: 10 units of strength 10 need a total of 100. An unknown weapon
    // gives 0.
    r.weapon1 = (w && now >= UnitCountOf(w, troop) * w->strengthPerUnit) ? 1 : 0;
  }
  Append(r);
}

void NRXCHistory::LogRoad(int table, int index, int fromCol, int fromRow) {
  NRXCHistoryRecord r = TroopRecord(kHistRoad, table, index);
  // The hex the troop came from, row in the high half and column in the low half: column 12, row 5
  // gives 0x0005000C. The record's own hex is where the troop stands now.
  r.detail = Words(fromRow, fromCol);
  Append(r);
}

void NRXCHistory::LogGroundAttack(const NRXCHistoryFight& fight, int targetCol, int targetRow,
                                  bool friendlyFire) {
  NRXCHistoryRecord r = Begin(friendlyFire ? kHistGroundMisfire : kHistGroundAttack);
  Fill(r, 0, fight.table[0], fight.index[0], fight.col[0], fight.row[0]);
  // One troop takes part, so the low 16 bits are enough: 10 units falling to 8 give 0x0A08.
  r.detail = static_cast<uint32_t>((fight.unitsBefore[0] & 0xFF) << 8 | (fight.unitsAfter[0] & 0xFF));
  FillTarget(r, targetCol, targetRow);
  Append(r);
}

void NRXCHistory::LogTransportDone(int table, int index, int cargoTable, int cargoIndex, int count, int destCol,
                                   int destRow) {
  NRXCHistoryRecord r = TroopRecord(kHistTransportDone, table, index);
  Fill(r, 1, cargoTable, cargoIndex);
  // Must come after both Fill calls, each of which stores its troop's own position, so that the
  // record shows the destination.
  r.col = static_cast<uint8_t>(destCol);
  r.row = static_cast<uint8_t>(destRow);
  r.detail = static_cast<uint32_t>(count);
  Append(r);
}
