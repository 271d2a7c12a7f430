// Command 6: the troop's ECM blinds the enemy troops around it until their
// side's next turn (rule "索敵").
#pragma once
#include "game/rules/troop_command.h"

class NRXCTroopCommandJam : public NRXCTroopCommand {
 public:
  using NRXCTroopCommand::NRXCTroopCommand;

  bool CanDoAt(int col, int row, int moved) const override;
  void ExecuteAt(uint32_t target, int extra) override;
};
