// The event log of a game: one 96-byte record per event, in the order the
// events happened, kept in the history companion file of a saved game.
#pragma once
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "game/state/history/history_record.h"

class NRXCGame;
class NRXCCombatPair;
class ktCFile;

// What a recorder of a fight needs of it: the attacker (0) and the target
// (1), where each stood, their units and, for single-unit weapons, their
// strengths on the 0-10 scale before and after.
struct NRXCHistoryFight {
  int table[2] = {-1, -1};
  int index[2] = {-1, -1};
  int col[2] = {0, 0};
  int row[2] = {0, 0};
  int unitsBefore[2] = {0, 0};
  int unitsAfter[2] = {0, 0};
  int strengthBefore[2] = {0, 0};
  int strengthAfter[2] = {0, 0};
  bool attackerSawTarget = false;
};

class NRXCHistory {
 public:
  // Recorders read the troops, sides and sight of this game.
  explicit NRXCHistory(NRXCGame* game = nullptr) : game_(game) {}
  // Moves the records; each object keeps its own lock.
  NRXCHistory(NRXCHistory&& other) noexcept;
  NRXCHistory& operator=(NRXCHistory&& other) noexcept;
  // A copy of record i taken under the log's lock, for readers on another
  // thread than the one that appends (the history window during a computer
  // turn); false when i is not below the count.
  bool CopyRecord(uint32_t i, NRXCHistoryRecord* out) const;
  uint32_t LockedCount() const;

  void SetGame(NRXCGame* game) { game_ = game; }

  uint32_t Count() const { return count_; }
  uint32_t Capacity() const { return static_cast<uint32_t>(records_.size()); }
  // Record i; null when i is not below the count.
  const NRXCHistoryRecord* Get(uint32_t i) const { return i < count_ ? &records_[i] : nullptr; }

  // Appends a copy and returns the new count.
  uint32_t Append(const NRXCHistoryRecord& record);
  // capacity + 1000 zero-filled slots, the records kept.
  void Grow();
  // Count 0; the storage is kept.
  void Clear() {
    std::lock_guard<std::mutex> guard(lock_);
    count_ = 0;
  }

  // u32 record size, u32 count, then the records. File errors throw
  // ktCFileError*.
  void Write(ktCFile& file) const;
  std::vector<uint8_t> ToBytes() const;
  // Replaces the log with the file's. A record size of 0 or above 96, or a
  // count that the rest of the file cannot hold, throws ktCFileError* (read)
  // and leaves the log as it was.
  void Read(ktCFile& file);
  void ReadBytes(const uint8_t* data, size_t size);

  // The recorders, one per kind of event. (table, index) is the troop of
  // participant 0; owner arguments take side + 1, 0 for nobody.
  // An event of one troop and nothing more (produced, pillbox, bridge,
  // jamming, disband, fuel out, reinforcement): its kind and the troop.
  void LogTroopEvent(int kind, int table, int index);
  void LogProduced(int table, int index);
  void LogRepair(int table, int index, int after, int before, int maximum, int owner, int terrainType);
  void LogTransform(int table, int index, int weaponBefore);
  void LogCapture(int table, int index, int after, int before, int owner, int terrainType);
  void LogSupply(int table, int index, bool done);
  void LogRefill(int table, int index, int unitsBefore);
  void LogExchange(int table, int index, int packAfter, int packBefore);
  void LogMerge(int table, int index, int sourceUnits);
  void LogSplit(int table, int index, int sourceUnits);
  void LogPillbox(int table, int index);
  void LogBridge(int table, int index);
  void LogSelfDestruct(const NRXCHistoryFight& fight);
  void LogDestroy(int table, int index, int after, int before, int owner, int terrainType);
  void LogJamming(int table, int index);
  void LogBattle(const NRXCHistoryFight& fight, bool oneWay, bool friendlyFire);
  void LogMineSwept(int table, int index, int col, int row, bool done);
  void LogDisband(int table, int index);
  void LogSeaMineHit(int table, int index, int col, int row, int unitsBefore, int unitsAfter,
                     int strengthBefore, int strengthAfter);
  // table 8 with a building index for a launch from a building.
  void LogMissileLaunch(int table, int index, int targetCol, int targetRow, int slot);
  void LogLandMineHit(int table, int index, int col, int row, int unitsBefore, int unitsAfter,
                      int strengthBefore, int strengthAfter);
  void LogFuelOutCrash(int table, int index);
  void LogFuelOut(int table, int index);
  void LogReinforcement(int table, int index);
  void LogFix(int table, int index, int strengthBefore);
  void LogRoad(int table, int index, int fromCol, int fromRow);
  void LogReinforce(int table, int index, int after, int before, int maximum, int owner, int terrainType);
  void LogGroundAttack(const NRXCHistoryFight& fight, int targetCol, int targetRow, bool friendlyFire);
  void LogMineCleared(int table, int index, int col, int row, bool done);
  void LogTransportDone(int table, int index, int cargoTable, int cargoIndex, int count, int destCol,
                        int destRow);
  // The fights as the attack resolution records them, from its combat pair
  // (the target of a ground attack is the defender entry's hex).
  void LogSelfDestruct(const NRXCCombatPair& pair);
  void LogBattle(const NRXCCombatPair& pair, bool oneWay, bool friendlyFire);
  void LogGroundAttack(const NRXCCombatPair& pair, bool friendlyFire);

 private:
  NRXCHistoryRecord Begin(int kind) const;
  // A record of the kind with the troop as participant 0.
  NRXCHistoryRecord TroopRecord(int kind, int table, int index) const;
  // Participant slot 0 or 1 from a troop; seen where it stands, or at the
  // given hex when atCol is not -1.
  void Fill(NRXCHistoryRecord& r, int slot, int table, int index, int atCol = -1, int atRow = -1) const;
  void FillTarget(NRXCHistoryRecord& r, int col, int row) const;
  void LogDurability(int kind, int table, int index, int after, int before, int maximum, int owner,
                     int terrainType, bool withMaximum);
  void LogMine(int kind, int table, int index, int col, int row, bool done);
  void LogMineHit(int kind, int table, int index, int col, int row, int unitsBefore, int unitsAfter,
                  int strengthBefore, int strengthAfter);
  void LogFight(int kind, const NRXCHistoryFight& fight);

  NRXCGame* game_;
  std::vector<NRXCHistoryRecord> records_;
  uint32_t count_ = 0;
  // Guards records_ and count_ where they change size.
  mutable std::mutex lock_;
};

// The text line of one record as the history export writes it, from the
// view of the progress record's view side.
std::string FormatHistoryLine(const NRXCGame& game, const NRXCHistoryRecord& record);
// "[B]name" when the view side saw participant slot (0 or 1), else "Unknwon".
std::string FormatHistorySide(const NRXCGame& game, const NRXCHistoryRecord& record, int slot);
// The building's owner colour (or "中立") and the terrain name; the terrain
// name alone for terrain that is not a building.
std::string FormatHistoryOwner(const NRXCGame& game, int terrainType, int owner);
