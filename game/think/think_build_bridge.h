// Action code 26: an engineer lays a bridge from its region toward the bank
// of another region (order 21), unless the far bank is already near by
// land or lies in the same region.
#pragma once
#include "game/think/think_proc_action.h"

class NRXCThinkBuildBridge : public NRXCThinkProcAction {
 public:
  using NRXCThinkProcAction::NRXCThinkProcAction;
  bool ContinueOrder() override;
  bool FindTarget() override;
  void Execute() override;
  bool IsWorthBridging(int workCol, int workRow, int farCol, int farRow) const;

  // A far bank reached overland at this cost or less needs no bridge.
  static constexpr int kOverlandCost = 11;
  // Engineering material a bridge needs at least.
  static constexpr int kMaterial = 3;
};
