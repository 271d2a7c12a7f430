// Command 15: a temporary bridge laid on a bridging hex next to the troop.
#pragma once
#include "game/rules/troop_command.h"

class NRXCTroopCommandBridge : public NRXCTroopCommand {
 public:
  using NRXCTroopCommand::NRXCTroopCommand;

  bool CanDoAt(int col, int row, int moved) const override;
  // target: the bridge hex; extra: the packed hex the bridge leads on to.
  void ExecuteAt(uint32_t target, int extra) override;

  // Neighbours of (col, row) a bridge can be laid on.
  void CollectTargetHexes(std::vector<NRXCHexPoint>* list, int col, int row) const;
  // The three far-side hexes of a bridge on (col, row) approached from
  // (fromCol, fromRow): where the map window lets the bridge lead.
  void CollectFarSideHexes(std::vector<NRXCHexPoint>* list, int fromCol, int fromRow, int col, int row) const;
};

// Piece number of a bridge joining direction i (towards the builder) and j.
int BridgePieceFor(int i, int j);
