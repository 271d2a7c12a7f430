// Command 7: a damaged structure next to the troop or under it is repaired up to
// its destruction durability.
#pragma once
#include "game/rules/troop_command.h"

class NRXCTroopCommandRepair : public NRXCTroopCommand {
 public:
  using NRXCTroopCommand::NRXCTroopCommand;

  bool CanDoAt(int col, int row, int moved) const override;
  // target: the structure's hex.
  void ExecuteAt(uint32_t target, int extra) override;

  void CollectTargetHexes(std::vector<NRXCHexPoint>* list, int col, int row) const;
};
