// How far a computer side's turn has come, and the display request that
// tells the main window; the destroyed-troop window's list order.
#pragma once
#include <cstdint>
#include <vector>

#include "game/state/state_constants.h"

class ktCEvent;
class NRXCGame;

// The troops of the side thinking that have acted, counted as the computer
// plays them; each step of 4 % or more is shown.
class NRXCThinkProgress {
 public:
  explicit NRXCThinkProgress(const NRXCGame& game) : game_(game) {}
  void StartThinkProgress(int side);
  void StepThinkProgress();
  int ThinkProgressTotal() const { return thinkTotal_; }
  int ThinkProgressDone() const { return thinkDone_; }
  int ThinkProgressShown() const { return thinkShown_; }

 private:
  const NRXCGame& game_;
  int thinkTotal_ = 0;
  int thinkDone_ = 0;
  int thinkShown_ = 0;
};

// The order in which the destroyed-troop window lists each side's entries.
class NRXCDestroyedTroopOrder {
 public:
  explicit NRXCDestroyedTroopOrder(const NRXCGame& game) : game_(game) {}
  // The destroyed-troop window's sort column (0-3) and descending flag.
  int destroyedSortColumn = 0;
  uint8_t destroyedSortDescending = 0;
  // Side's list order: references with the side in the low 16 bits and the
  // entry (0-99) in the high 16 bits.
  std::vector<uint32_t>& DestroyedOrder(int side) { return destroyedOrder_[side]; }
  const std::vector<uint32_t>& DestroyedOrder(int side) const { return destroyedOrder_[side]; }
  // The references (side, 0) to (side, 99) in entry order for every side.
  void ResetDestroyedOrder();
  void SortTroopList(int side);
  // Whether reference a lists before b in column `column` (0-3).
  bool DestroyedTroopBefore(int column, uint32_t a, uint32_t b) const;

 private:
  const NRXCGame& game_;
  std::vector<uint32_t> destroyedOrder_[nrxc::kSideCount];
};

// The main window's progress handler: (value, 1 when the request carries an
// event the handler must release).
using ThinkProgressHandler = void (*)(int value, int withEvent);
void SetThinkProgressHandler(ThinkProgressHandler handler);

// With an event: the event waits in the progress slot and WM_USER+121
// (value, 1) is posted to the main window. Without: the handler is called at
// once with (value, 0).
void RequestThinkProgress(int value, ktCEvent* event);
// Signals and clears the event of the progress slot, if any.
void ReleaseThinkProgressWait();
