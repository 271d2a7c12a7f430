// Action codes 37 and 38: a troop at half its units or below merges with an
// own partner within twice (37) or once (38) its move points.
#pragma once
#include "game/think/think_proc_action.h"

class NRXCThinkMergeFar : public NRXCThinkProcAction {
 public:
  NRXCThinkMergeFar(NRXCGame& game, int side, int troop, int level, int radiusFactor = 2)
      : NRXCThinkProcAction(game, side, troop, level), radiusFactor(radiusFactor) {}
  bool FindTarget() override { return ChoosePartner(); }
  void Execute() override;
  bool ChoosePartner();

  int approachCol = -1;
  int approachRow = -1;
  int partnerId = -1;
  int partnerValue = -1;
  int radiusFactor;
};

class NRXCThinkMergeNear : public NRXCThinkMergeFar {
 public:
  NRXCThinkMergeNear(NRXCGame& game, int side, int troop, int level) : NRXCThinkMergeFar(game, side, troop, level, 1) {}
};
