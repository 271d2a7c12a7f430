// Command 5: a structure next to the troop or under it is damaged or
// destroyed, by demolition or by the troop's arms (rule "爆撃"); also what
// a missile does to the structure it strikes.
#pragma once
#include "game/rules/troop_command.h"

class NRXCTroopCommandDestroy : public NRXCTroopCommand {
 public:
  using NRXCTroopCommand::NRXCTroopCommand;

  bool CanDoAt(int col, int row, int moved) const override;
  // extra: the armament slot used, -1 for a demolition without arms.
  void ExecuteAt(uint32_t target, int extra) override;

  void CollectTargetHexes(std::vector<NRXCHexPoint>* list, int col, int row) const;
  // A pillbox levelled to wasteland; a road on the hex goes with it.
  void DemolishAt(int col, int row);

 private:
  void DestroyBuilding(int building, int col, int row, int slot);
  void DestroyStructure(int col, int row, int slot);
  // The ground-layer troop of a hex goes with its structure; the acting
  // troop only leaves the hex.
  void TakeGroundTroop(int col, int row);
  void UseShot(int slot);
  void BreakTerritoryTreaty(int col, int row);
};
