// Destination choices the computer's actions share: a building to refuel or
// be repaired at, a step toward a far hex, the hostile sides in random
// order, the buildings open to capture, an air transport's drop hex,
// whether a troop gets to a building first and whether an aircraft should
// leave its carrier.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

class NRXCGame;
class NRXCMoveRange;
class NRXCThinkProcAction;

// A growable list of {position (row << 16 | column), value, id} entries:
// room for 10 at first, 10 more whenever it is full.
class NRXCHexList {
 public:
  struct Entry {
    int32_t position = 0;
    int32_t value = 0;
    int32_t id = 0;
  };
  NRXCHexList() = default;
  NRXCHexList(const NRXCHexList&) = delete;
  NRXCHexList& operator=(const NRXCHexList&) = delete;

  void Add(int col, int row, int value, int id);
  void Swap(int i, int j);
  void FreeItems();
  const Entry& At(int i) const { return items[i]; }
  static int Col(const Entry& e) { return e.position & 0xFFFF; }
  static int Row(const Entry& e) { return (e.position >> 16) & 0xFFFF; }
  // Ascending by value; among equal values the last one scanned is placed
  // first.
  void SelectionSortByValue();

  int capacity = 0;
  int count = 0;
  int growth = 10;
  std::unique_ptr<Entry[]> items;
};

class NRXCThinkSupplySearch {
 public:
  NRXCThinkSupplySearch(NRXCGame& game, int side, bool preferNonProductionSite)
      : side(side), preferNonProductionSite(preferNonProductionSite), game_(game) {}
  // The building (0-based) where the troop refuels, or with wantRepair is
  // repaired; -1 when none costs at most its fuel.
  int FindBuilding(int troop, const NRXCMoveRange& range, bool wantRepair);

  int side;
  uint8_t preferNonProductionSite;

 private:
  NRXCGame& game_;
};

// The operations of an action object: its side, troop and knownRange.
bool ArrivesBeforeOthers(NRXCGame& game, NRXCThinkProcAction& action, int buildingRef, int turns, int cost);
void PickStepTowards(NRXCGame& game, NRXCThinkProcAction& action, const NRXCMoveRange& range, int troop, int col,
                     int row, int capitalSide, int* outCol, int* outRow);
void ListHostileSidesShuffled(NRXCGame& game, NRXCThinkProcAction& action, std::vector<int>* list);
int CollectOpenBuildings(NRXCGame& game, NRXCThinkProcAction& action, NRXCHexList* list);
void ChooseDropHex(NRXCGame& game, NRXCThinkProcAction& action);
bool MayLeaveCarrier(NRXCGame& game, NRXCThinkProcAction& action);
