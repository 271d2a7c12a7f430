// Command 21: civilians aboard are set down next to the troop or under it.
// The execution at the target does the work; this object tests and collects.
#pragma once
#include "game/rules/troop_command.h"

class NRXCTroopCommandCivilianRelease : public NRXCTroopCommand {
 public:
  using NRXCTroopCommand::NRXCTroopCommand;

  bool CanDoAt(int col, int row, int moved) const override;
  void ExecuteAt(uint32_t, int) override { ExecuteNothing(); }

  void CollectTargetHexes(std::vector<NRXCHexPoint>* list, int col, int row) const;
};
