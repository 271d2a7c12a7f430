// Command 8: a sound structure next to the troop or under it is reinforced up to
// its terrain's maximum durability (rule "補強").
#pragma once
#include "game/rules/troop_command.h"

class NRXCTroopCommandReinforce : public NRXCTroopCommand {
 public:
  using NRXCTroopCommand::NRXCTroopCommand;

  bool CanDoAt(int col, int row, int moved) const override;
  // target: the structure's hex.
  void ExecuteAt(uint32_t target, int extra) override;

  void CollectTargetHexes(std::vector<NRXCHexPoint>* list, int col, int row) const;
};
