// What the my-troop window keeps beside its list boxes: the stored my
// troops and, in registration mode, the candidates of the running game's
// human sides, each as entries of views filtered by layer and weapon type
// and sorted in four orders; registering, overwriting and deleting records.
// The candidates are copies of the game's troops, refilled and at their
// base weapon, so that opening the window changes nothing in the game.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/state/troops/troop.h"
#include "windows.h"

class NRXCGame;
struct NRXCMyTroop;
struct NRXCWeapon;

struct NRXCMyTroopEntry {
  uint8_t mark = 0;     // candidate: registered; stored: registered in this opening
  int32_t slot = -1;    // my-troop slot, -1 for none
  int32_t side = -1;    // the troop's side, -1 for none
  int32_t troop = -1;   // its index in the side's troop table, -1 for none
  bool operator==(const NRXCMyTroopEntry&) const = default;
};
using NRXCMyTroopView = std::vector<NRXCMyTroopEntry>;

enum class NRXCMyTroopOrder { kType = 0, kExperience = 1, kName = 2, kPrice = 3 };

class NRXCMyTroopLists {
 public:
  static constexpr int kSideCount = 8;
  static constexpr int kLayerCount = 6;
  static constexpr uint8_t kAllLayers = 0x3F;
  static constexpr int kStandardWeaponLimit = 5000;
  static constexpr int kHeadquartersType = 39;
  static constexpr int kWarheadType = 34;
  static constexpr int kDeleteNamesShown = 10;

  // The local time as the window reads it for new ids.
  using Clock = std::function<SYSTEMTIME()>;

  explicit NRXCMyTroopLists(NRXCGame& game);

  // ---- The two sets of entries ----
  // A person's side in play that has not lost (result code at most 100).
  static bool IsRegistrableSide(const NRXCGame& game, int side);
  static bool AnyRegistrableSide(const NRXCGame& game);
  // Copies every alive, placed troop of the registrable sides, refilled and
  // at its base weapon; a troop whose weapon was a standard weapon (id below
  // 5000) other than a headquarters is a candidate. False when no side has
  // a candidate.
  bool BuildCandidates();
  // One entry for every slot in use, in slot order.
  void BuildStored();
  int FirstRegistrableSide() const;
  bool SideHasCandidates(int side) const { return side >= 0 && side < kSideCount && !candidates_[side].empty(); }

  // ---- Views ----
  // Entries whose weapon's layer bit is in the mask and whose type is the
  // combo's (data 0: every type), sorted ascending by `order`.
  void RebuildCandidateView(int side, uint8_t layers, int typeData, NRXCMyTroopOrder order);
  void RebuildStoredView(uint8_t layers, int typeData, NRXCMyTroopOrder order);
  // The selection sort of the window's lists: live entries first.
  void SortCandidates(NRXCMyTroopView& view, NRXCMyTroopOrder order) const;
  void SortStored(NRXCMyTroopView& view, NRXCMyTroopOrder order) const;

  // ---- What a row shows ----
  // The troop copy of a candidate (null when gone), the record of a slot
  // (null when out of range), and the weapon of either (null when unknown).
  const NRXCTroop* CandidateTroop(const NRXCMyTroopEntry& e) const;
  const NRXCMyTroop* StoredRecord(const NRXCMyTroopEntry& e) const;
  const NRXCWeapon* CandidateWeapon(const NRXCMyTroopEntry& e) const;
  const NRXCWeapon* StoredWeapon(const NRXCMyTroopEntry& e) const;
  bool CandidateLive(const NRXCMyTroopEntry& e) const;
  bool StoredLive(const NRXCMyTroopEntry& e) const;
  // Bonus percent of the level × living units × weapon price / 100.
  int CandidatePrice(const NRXCMyTroopEntry& e) const;
  int StoredPrice(const NRXCMyTroopEntry& e) const;
  std::string CandidateName(const NRXCMyTroopEntry& e) const;
  std::string StoredName(const NRXCMyTroopEntry& e) const;

  // ---- Registration ----
  int RecordsInUse() const;
  int Capacity() const;
  // k selected unregistered candidates fit into the store.
  bool Fits(int k) const { return k > 0 && k + RecordsInUse() <= Capacity(); }
  // The stored entry of the same troop (its my-troop id, and its weapon or
  // the weapon's base), searched over the whole store; -1 for none.
  int FindTwin(const NRXCMyTroopEntry& candidate) const;
  // YYYYMMDDhhmmss of the clock, raised by 1 while a stored record has it.
  int64_t NewId() const;
  // The record of a candidate: its id (or a new one), name, weapon, pack,
  // stocks, experience and units; `number` its record number.
  NRXCMyTroop MakeRecord(const NRXCMyTroopEntry& candidate, int number) const;
  // Stores a candidate in the first free slot (false when the store is
  // full) or over the twin's slot (keeping its record number), and marks
  // it registered in both lists.
  bool Register(const NRXCMyTroopEntry& candidate, int twinSlot);
  // The question for deleting a group of stored entries: the first ten
  // names, each on a line, then "上記の" or "他N", then the tail.
  std::string DeleteQuestion(const std::vector<NRXCMyTroopEntry>& group, bool registeredNow) const;
  // Clears a stored entry's slot, gives its candidate back its mark 0 and
  // drops it from the full stored list.
  void Delete(const NRXCMyTroopEntry& stored);

  void SetClock(Clock clock) { clock_ = std::move(clock); }

  NRXCMyTroopView candidateView;
  NRXCMyTroopView storedView;
  const NRXCMyTroopView& Candidates(int side) const { return candidates_[side]; }
  const NRXCMyTroopView& Stored() const { return stored_; }

 private:
  bool Passes(const NRXCWeapon* w, uint8_t layers, int typeData) const;
  void MarkCandidate(int side, int troop, uint8_t mark);

  NRXCGame& game_;
  NRXCMyTroopView candidates_[kSideCount];
  NRXCMyTroopView stored_;
  // The copies the candidates show, by side and troop index.
  std::vector<NRXCTroop> copies_[kSideCount];
  Clock clock_;
};
