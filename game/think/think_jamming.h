// Action code 31: a troop with a loaded ECM armament jams the best-sighted
// visible enemy of the high-altitude layer (standing order 24: orderCol and
// orderRow the jamming hex, orderArg1 and orderArg2 the target's table and
// index).
#pragma once
#include "game/think/think_proc_action.h"

class NRXCThinkJamming : public NRXCThinkProcAction {
 public:
  NRXCThinkJamming(NRXCGame& game, int side, int troop, int level);
  bool ContinueOrder() override;
  bool FindTarget() override;
  void Execute() override;
  // The enemy troop to jam around (col, row) within the radius; false when
  // none.
  bool ChooseJamTarget(int col, int row, int radius, int* table, int* index) const;

  int ecmSlot = -1;
  int ecmRange = 0;

 private:
  bool Jammable(int table, int index) const;
  bool JammedByOther(int table, int index) const;
};
