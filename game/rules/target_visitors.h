// Area searches for what a troop may strike from a hex: troops in range,
// ground points for indirect fire, and missile targets.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "game/rules/hex_visitor.h"

class NRXCMoveRange;

// Troops that the troop (side, troop) may attack from the centre. Run with
// the troop's longest slot range (GetMaxSlotRange); results carry value =
// ring and value2 = index << 16 | table, and `targets` the same references.
class NRXCAttackTargetVisitor : public NRXCHexVisitor {
 public:
  // filterTable: only troops of that table (-1: any).
  NRXCAttackTargetVisitor(NRXCGame& game, int side, int troop, int col, int row, int moved, int filterTable = -1);
  ~NRXCAttackTargetVisitor() override;
  void Visit(int col, int row) override;
  int RunFromCentre();

  int side;
  int troop;
  int fromCol;
  int fromRow;
  int moved;
  int filterTable;
  std::vector<uint32_t> targets;

 protected:
  // The sea reach of the troop's torpedoes from the centre, when it has any.
  std::unique_ptr<NRXCMoveRange> seaRange_;
};

// The targets one armament slot reaches (the map window's range display):
// radius the slot's range, rings 0 and 1 left out when it cannot fire
// adjacent.
class NRXCAttackRangeVisitor : public NRXCAttackTargetVisitor {
 public:
  NRXCAttackRangeVisitor(NRXCGame& game, int side, int troop, int col, int row, int moved, int slot);
  int RunForSlot();
  int slot;
};

// Structures one armament slot may destroy from the centre: the slot's range
// and adjacency, the destroy command's hex test.
class NRXCDestroyRangeVisitor : public NRXCAttackRangeVisitor {
 public:
  NRXCDestroyRangeVisitor(NRXCGame& game, int side, int troop, int slot, int col, int row, int moved);
  void Visit(int col, int row) override;
};

// The first target in range ends the walk.
class NRXCFirstRangeTargetVisitor : public NRXCAttackTargetVisitor {
 public:
  using NRXCAttackTargetVisitor::NRXCAttackTargetVisitor;
  void Visit(int col, int row) override;
};

// Ground points a troop may fire at (indirect fire at a hex): mark mode sets
// display flag 4, else the first one is found and ends the walk.
class NRXCGroundTargetVisitor : public NRXCHexVisitor {
 public:
  NRXCGroundTargetVisitor(NRXCGame& game, int side, int testValue, bool markMode);
  void Visit(int col, int row) override;

  int side;
  int testValue;
  bool markMode;
  uint8_t found = 0;
  int foundCol = -1;
  int foundRow = -1;
};

// Hexes a missile of weapon `weaponId` launched at (col, row) may strike.
// Mode 0: the first target (the walk stops); otherwise every target, and
// buildings as targets (rule option 15). Mark mode sets display flag 4.
class NRXCMissileTargetVisitor : public NRXCHexVisitor {
 public:
  NRXCMissileTargetVisitor(NRXCGame& game, int side, int weaponId, int col, int row, int mode, bool markMode);
  ~NRXCMissileTargetVisitor() override;
  void Visit(int col, int row) override;
  int End() override;
  // Runs around the launch hex with the missile's range.
  int RunFromLaunch();

  int side;
  int weaponId;
  int launchCol;
  int launchRow;
  int mode;
  bool markMode;
  int missileRange = 0;
  int accepted = 0;

 private:
  bool Accepts(int col, int row) const;
  bool AreaEffect() const;
  bool NextToAlliedGroundTroop(int col, int row) const;
  std::unique_ptr<NRXCMoveRange> range_;
};

// Structures the troop (table, troop) may destroy by fire from the centre
// (the destroy command's hex test); run with the troop's longest range
// against buildings, only slots that fire after a move when moved.
class NRXCDestroyTargetVisitor : public NRXCHexVisitor {
 public:
  NRXCDestroyTargetVisitor(NRXCGame& game, int table, int troop, int col, int row, int moved);
  NRXCDestroyTargetVisitor(const NRXCGame& game, int table, int troop, int col, int row, int moved)
      : NRXCDestroyTargetVisitor(const_cast<NRXCGame&>(game), table, troop, col, row, moved) {}
  void Visit(int col, int row) override;
  // Walks once (when the troop has such a range) and tells whether any hex
  // was found.
  bool Found();

  int table;
  int troop;
  int fromCol;
  int fromRow;
  int moved;

 private:
  bool walked_ = false;
};

// Troops of sides hostile to the moving troop that can intercept it at the
// ring's distance: value = distance, value2 = index << 16 | table; End sorts
// them nearest first.
class NRXCInterceptorVisitor : public NRXCHexVisitor {
 public:
  NRXCInterceptorVisitor(NRXCGame& game, int table, int troop);
  void Visit(int col, int row) override;
  int End() override;
  int movingSide;
  int layer = 0;
  int targetClass = 0;
};

// The flight range of a missile weapon: the fuel of its first pack, its
// move points when it carries no fuel.
int MissileFlightRange(const NRXCGame& game, int weaponId);
