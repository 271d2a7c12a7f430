// One troop slot (troop tables 0-8) or missile in flight (tables 100-107).
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/state/files/record_io.h"
#include "game/state/state_constants.h"

class NRXCGame;
struct NRXCWeapon;
class NRXCSupplyOrder;

class NRXCTroop {
 public:
  uint8_t appearLow = 0;
  char name[34] = {};
  uint8_t reserved35 = 0;
  uint16_t weaponId = 0;
  uint8_t productionTurns = 0;
  uint8_t col = 0;
  uint8_t row = 0;
  uint8_t pack = 0;
  uint8_t ammo[5] = {};
  uint8_t reserved47 = 0;
  uint16_t fuel = 0;
  uint16_t flags = 0;
  uint16_t experience = 0;
  uint16_t fatigue = 0;
  // 0 empty; index + 1 of a troop of the carrier's table; 0x8000 + index + 1
  // for a troop of the civilian table.
  uint16_t cargo[8] = {};
  uint16_t carrierIndex = 0;
  uint8_t markCol = 0;
  uint8_t markRow = 0;
  uint16_t thinkLink = 0;
  uint16_t carrierStrengthSeen = 0;
  uint16_t targetCol = 0;
  uint16_t targetRow = 0;
  uint16_t leftFrom = 0;
  uint16_t leftKind = 0;
  uint8_t attackCountdown = 0;
  uint8_t jammedBy = 0;
  uint8_t goalMarks = 0;
  uint8_t transportCol = 0;
  uint8_t transportRow = 0;
  uint8_t carrierTable = 0;
  uint8_t appearHigh = 0;
  uint8_t units[10] = {};
  uint8_t reserved105 = 0;
  // The computer player's working fields.
  uint8_t thinkTask = 0;
  uint8_t thinkByte107 = 0;
  uint16_t thinkWord108 = 0;
  uint16_t thinkWord110 = 0;
  uint8_t thinkByte112 = 0;
  uint8_t thinkByte113 = 0;
  uint16_t thinkWord114 = 0;
  uint16_t thinkWord116 = 0;
  // Standing automatic-move order.
  uint8_t autoMoveSet = 0;
  uint8_t autoMoveByte119 = 0;
  uint8_t autoMoveWaypoints[16] = {};  // {col, row} × 8
  uint8_t autoMoveWaypointCount = 0;
  uint8_t autoMoveTargetIsTroop = 0;
  int16_t autoMoveTargetCol = 0;  // or the target troop's side
  int16_t autoMoveTargetRow = 0;  // or the target troop's index
  int16_t autoMoveLeader = 0;
  uint8_t maxUnits = 0;
  uint8_t slotReload[5] = {};
  uint8_t destroyedMark = 0;
  uint8_t reserved151 = 0;
  uint16_t troopNumber = 0;
  int64_t distinction = 0;

  // Appearance word: 0 free, 1 on the map, 2-999 arrives that turn,
  // 1000 campaign carry-over not yet placed.
  int Appearance() const { return appearLow + 256 * appearHigh; }
  void SetAppearance(int word);
  bool IsUsed() const { return Appearance() != nrxc::kAppearFree; }
  bool IsOnMap() const { return Appearance() == nrxc::kAppearOnMap; }
  bool IsMissile() const { return (flags & nrxc::kTroopMissile) != 0; }
  bool IsGoalTroop() const { return (goalMarks & 0x05) != 0; }
  bool IsTransportTroop() const { return (goalMarks & 0x02) != 0; }

  void Clear() { *this = NRXCTroop{}; }
  void ClearThinkState();
  void ClearThinkLink() { thinkLink = 0; }

  int LivingUnits() const;
  int ExperienceLevel() const;

  // ---- Queries: strength, arms, experience (troop_strength.cpp), cargo
  //      (cargo.cpp) and supply (supply_order.cpp). The troop's weapon is
  //      looked up in the game; a troop whose weapon is missing answers 0,
  //      false or -1. ----

  int TotalStrength() const;
  int UnitCount(const NRXCWeapon* weapon) const;
  int StrengthTenths(const NRXCGame& game) const;
  int GetRefillRoom(const NRXCGame& game) const;
  bool HasDamagedUnits(const NRXCGame& game) const;
  int GetStrength(const NRXCGame& game, int slot) const;
  // strengths: ten values, or null for none. causer: the side that caused
  // the change (8 and above: nobody).
  void SetUnitStrengths(NRXCGame& game, int table, const int16_t* strengths, int causer);

  void SelectPack(const NRXCGame& game, int p);
  int FullSlotAmmo(const NRXCGame& game, int s) const;
  bool NeedsFuel(const NRXCGame& game) const;
  bool NeedsAmmo(const NRXCGame& game) const;
  bool HasMissingAmmo(const NRXCGame& game) const;
  bool HasEmptySlotKind6or11(const NRXCGame& game) const;
  int GetSlotKind11Ammo(const NRXCGame& game) const;
  void UseSlotKind11Ammo(const NRXCGame& game, int n);
  int FindSlotKind10(const NRXCGame& game) const;
  int GetMovePoints(const NRXCGame& game) const;
  int GetSecondMovePoints(const NRXCGame& game) const;
  int GetSightRadius(const NRXCGame& game, int layer) const;
  // The altitude layer of the troop's weapon; `noWeapon` when its weapon is
  // not in the master data.
  int Layer(const NRXCGame& game, int noWeapon = nrxc::kLayerGround) const;

  bool CanUseArms(const NRXCGame& game) const;
  bool CanHitLayer(const NRXCGame& game, int c) const;
  int GetBestRange(const NRXCGame& game, int c, int flag, uint16_t wanted, uint16_t refused) const;
  int GetBestRangeDirect(const NRXCGame& game, int c) const { return GetBestRange(game, c, 0, 0, 0x80); }
  int GetBestRangeSpecial(const NRXCGame& game, int c) const { return GetBestRange(game, c, 0, 0x80, 0); }
  int GetBestRangeSplash(const NRXCGame& game, int c, int flag) const { return GetBestRange(game, c, flag, 0x04, 0); }
  int GetBestRangeNoSplash(const NRXCGame& game, int c, int flag) const { return GetBestRange(game, c, flag, 0, 0x04); }
  int FindRangedSlot(const NRXCGame& game, int c, int minRange, int flag, uint16_t wanted, uint16_t refused) const;
  int FindRangedSlotSplash(const NRXCGame& game, int c, int minRange, int flag) const {
    return FindRangedSlot(game, c, minRange, flag, 0x04, 0);
  }
  int FindRangedSlotNoSplash(const NRXCGame& game, int c, int minRange, int flag) const {
    return FindRangedSlot(game, c, minRange, flag, 0, 0x04);
  }
  int GetRangeForSlotKind(const NRXCGame& game, int kind, int only80) const;
  bool CollectFireSlots(const NRXCGame& game, int skipReloading, std::vector<int>* list, int only80) const;
  int GetNextLaunchWait(const NRXCGame& game) const;
  // Turns until the first reloading slot can fire again; 0 when none reloads.
  int TurnsUntilFireReady() const;
  bool CollectSlotsKind12(const NRXCGame& game, std::vector<int>* list) const;
  bool CanSelfDestruct(const NRXCGame& game) const;
  int GetSlotHitValue(const NRXCGame& game, int s, int c) const;

  void SetExperience(int points, int force);
  void AddExperience(int n);
  void AddExperienceForUnits(const NRXCGame& game);
  void AddExperience10(const NRXCGame& game);
  void AddFireExperience(const NRXCGame& game);

  void ClearAutoMove();
  void SetLeftCarrier(int k) { leftKind = 1; leftFrom = static_cast<uint16_t>(k); }
  void SetLeftBuilding(int k) { leftKind = 2; leftFrom = static_cast<uint16_t>(k); }
  int GetOrderTarget() const { return leftKind == 1 ? leftFrom : -1; }
  int GetLeftBuilding() const { return leftKind == 2 ? leftFrom : -1; }
  void LeaveBuilding(int n);
  void LeaveCarrier();
  void MarkActed(NRXCGame& game);
  // side: whose buildings the troop may enter (the third argument of every
  // caller is a side).
  bool CanStopAt(const NRXCGame& game, int col, int row, int side) const;

  // Cargo words.
  // Cargo word k: the carried troop's index + 1 (0 = none); a civilian's
  // word sets *table to the civilian table.
  int CarriedTroop(int k, int* table) const {
    if (k < 0 || k >= nrxc::kCargoWords || cargo[k] == 0) return 0;
    if ((cargo[k] & 0x8000) && table) *table = nrxc::kCivilianSide;
    return cargo[k] & 0x7FFF;
  }
  void SetCarried(int k, int index) { cargo[k] = static_cast<uint16_t>((index + 1) & 0x7FFF); }
  void SetCarriedCivilian(int k, int index) { cargo[k] = static_cast<uint16_t>(((index + 1) & 0x7FFF) | 0x8000); }
  void ClearCarried(int k) { cargo[k] = 0; }
  bool CarriesCivilians() const;
  bool HasRoomFor(const NRXCGame& game, int classBits, int units, int side) const;
  int FreeSlotsFor(const NRXCGame& game, int classBits, int side) const;
  bool CanLoad(const NRXCGame& game, int side, int weaponId) const;
  bool CanCarry(const NRXCGame& game, int table, int index) const;
  int CountCargoDeep(const NRXCGame& game, int side) const;
  bool HoldsInCargo(const NRXCGame& game, int table, int index, int side, int directOnly) const;
  bool CargoDepthAllows(const NRXCGame& game, int table, int index, int side) const;
  bool CanLoadDirect(const NRXCGame& game, int cargoTable, int cargoIndex, int side, int carrierIndex) const;
  bool CanTakeAboard(const NRXCGame& game, int cargoTable, int cargoIndex, int side, int carrierIndex, int col,
                     int row, int moveTest) const;
  bool CanLoadInto(const NRXCGame& game, int cargoTable, int cargoIndex, int carrierSide, int carrierIndex,
                   int excludedTable, int excludedIndex) const;
  void CollectLoadTargets(const NRXCGame& game, std::vector<uint32_t>* list, int cargoTable, int cargoIndex,
                          int carrierTable, int carrierIndex) const;
  bool LoadTroop(const NRXCGame& game, int table, int index, int side);
  void UnloadTroop(int table, int index);
  void MoveCargoWith(NRXCGame& game, int table);
  int FindCargoOfType(const NRXCGame& game, int side, int weaponType) const;
  bool FindTransportTarget(const NRXCGame& game, int* col, int* row, int side) const;
  bool CarrierLostStrength(const NRXCGame& game);

  // Supply.
  void FillSupplyOrder(const NRXCGame& game, NRXCSupplyOrder* order) const;
  int SlotSupplyPrice(const NRXCGame& game, int s) const;
  bool CanSupplyTroop(const NRXCGame& game, int table, int index, int col, int row) const;
  int GetSupplyStock(const NRXCGame& game) const;
  void UseSupplyStock(const NRXCGame& game, int n);
  bool CarrierHasSupply(const NRXCGame& game) const;
  bool CanRefuelOnCarrier(const NRXCGame& game) const;
  // A troop of the side next to (col, row), or on it with stacking, that can
  // supply this troop (side, index); -1 when none.
  int FindSupplier(const NRXCGame& game, int side, int index, int col, int row) const;
  // The supply request of this troop, (side, index) (supply phase and supply
  // command): from its carrier and the building under it, then from a
  // supplier next to it. The supply command's supply from a neighbouring
  // supplier only. Both live with the supply sources of the rules engine.
  void CheckSupplyFunds(NRXCGame& game, int side, int index);
  void SupplyFromNeighbour(NRXCGame& game, int side, int index);

  // Record image of the files: kTroopRecordSize bytes.
  void ToBytes(uint8_t* out) const;
  // Zero-fills, then takes the first n bytes (an older, shorter record leaves
  // the later fields 0).
  void FromBytes(const uint8_t* in, size_t n);
  // A fresh troop of each of `count` records of `recordSize` bytes, one
  // after another, into out[0..count).
  static void FromBytesRun(const uint8_t* in, size_t recordSize, size_t count, NRXCTroop* out);

  constexpr void Encode(nrxc::RecordWriter& w) const;
  constexpr void Decode(nrxc::RecordReader& r);
};

// A 32-bit troop reference: table (or column) in the low 16 bits, slot index
// (or row) in the high 16 bits.
constexpr uint32_t MakeTroopRef(int table, int index) {
  return (static_cast<uint32_t>(index) << 16) | (static_cast<uint32_t>(table) & 0xFFFF);
}
constexpr int TroopRefTable(uint32_t ref) { return static_cast<int>(ref & 0xFFFF); }
constexpr int TroopRefIndex(uint32_t ref) { return static_cast<int>(ref >> 16); }

// Experience level 0-5 of a number of points.
int ExperienceLevel(int points);

// Points from which experience level 0-5 starts, its bonus percent (100-150)
// and its grade letter.
int ExperienceThreshold(int level);
int ExperienceBonusPercent(int level);
const char* ExperienceGradeName(int level);
// Percent of the way from the level's floor to the next (100 at level 5),
// and the same as points / 10 done and spanned.
int ExperienceProgress(int points);
void ExperienceProgressParts(int points, int* done, int* span);
// A campaign's experience gain: n / divisor rounded up, at least 1.
int CampaignExperienceScale(int n, int divisor);
int TroopExperienceLevel(const NRXCGame& game, int table, int index);
// Whether the cargo may board the carrier (carrierSide, carrierIndex) at
// (col, row), or where the carrier's outermost carrier stands when col is
// -1: classes 0xE1 board anywhere, the others where that carrier may enter
// (moveTest 1) or stop (moveTest 0).
bool CanBoardAt(const NRXCGame& game, int carrierSide, int carrierIndex, int cargoTable, int cargoIndex, int col,
                int row, int moveTest);
