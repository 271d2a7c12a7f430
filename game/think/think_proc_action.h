// The action base of the computer player: one object per try of one action
// code for one troop. The protocol is can-act, continue the standing order
// or find a new target, then execute; MoveAndAct turns a far target into
// this turn's step and gives the troop command at its end.
#pragma once
#include <cstdint>
#include <vector>

class NRXCGame;
class NRXCMoveRange;
class NRXCThinkAreaMap;

// A move put off until the table walk is done: the arguments of the
// MoveAndAct call that could not be made at once.
struct NRXCThinkDeferredEntry {
  uint16_t side = 0;
  uint16_t troop = 0;
  int32_t col = 0;
  int32_t row = 0;
  int32_t mode = 0;
  int32_t a = 0;
  int32_t b = 0;
};

// The deferred list of the running think procedure (phase thread only).
std::vector<NRXCThinkDeferredEntry>& ThinkDeferredList();

// Air-landing state of the troop being decided: 0 no constraint, 1 a
// building in reach supplies it, 2 an own carrier with room in reach, 3 an
// own troop in reach can take it in.
int AirLandingState();
void SetAirLandingState(int state);
void ComputeAirLandingState(NRXCGame& game, int side, int troop, const NRXCMoveRange* plainRange);

// Moves the followers of a troop along with it (from the requested target
// toward the end hex); the follower family plugs itself in here.
using NRXCThinkFollowerHook = void (*)(NRXCGame& game, int side, int troop, int level, int targetCol, int targetRow,
                                      int endCol, int endRow);
void SetThinkFollowerHook(NRXCThinkFollowerHook hook);

class NRXCThinkProcAction {
 public:
  NRXCThinkProcAction(NRXCGame& game, int side, int troop, int level);
  virtual ~NRXCThinkProcAction() = default;
  NRXCThinkProcAction(const NRXCThinkProcAction&) = delete;
  NRXCThinkProcAction& operator=(const NRXCThinkProcAction&) = delete;

  virtual bool CanAct();
  virtual bool ContinueOrder() { return false; }
  virtual bool FindTarget() { return false; }
  virtual void Execute() {}

  // The protocol; true when the troop is finished for the current row.
  bool Run();

  // Moves toward (col, row) as far as this turn allows and gives the mode's
  // command at the end hex; a move that cannot be made now is deferred.
  void MoveAndAct(int col, int row, int mode, int a, int b);
  // Cuts a far target down to this turn's end hex over the range; (-1, -1)
  // when even the first step is outside the known hexes.
  void ClipRoute(const NRXCMoveRange& range, int movePoints, int secondMovePoints, int* col, int* row) const;
  bool UsesSecondMove(int col, int row) const;
  bool CanReachFuelAfter(int endCol, int endRow, int fuelLeft) const;
  bool IsMinedInShip() const;
  // Moves an own troop that blocks the route out of the way (or stores it);
  // true when it went and the acting troop still exists.
  bool MakeWay(int blockerTroop);
  // A road may be laid toward the hex: territory allowed at this level and
  // some step of the route takes a road piece.
  bool CanLayRoadOnRoute(int col, int row) const;
  static bool IsCarrierLeader(const NRXCGame& game, int side, int troop);
  // Capture-capable infantry, a carrying troop of layer 2 or higher, or a
  // carrier leading followers.
  bool LeadsFollowers() const;
  // A troop off the map is only marked acted; else it steps onto its own hex.
  void StandStill();
  // The command a move mode gives at the end hex (0 = none).
  int CommandForMode(int mode) const;
  // Where a move of the mode may end for the troop's cargo: a supplier with
  // stock off a building ends only where it takes in no troop next to it
  // (kAutoEndNoOneToSupply), a troop without cargo room only where no
  // supplier next to it takes it in (kAutoEndNoSupplier); moves, captures,
  // stores and resupply moves end anywhere (kAutoEndAnywhere).
  int CargoSituation(int mode) const;

  // Counters over the side's present troops not in production.
  int FindJoinInfantryOrder(int target, int weaponType) const;
  int CountDefendOrders(int target, int typeGroup) const;
  int CountObjectiveOrders(int target) const;
  bool HasGuardCarrierOrder(int target, int weaponType) const;
  bool HasEscortAircraftOrder(int target, int weaponType) const;
  int CountFollowOrders(int leader) const;
  int CountBoardingOrders(int transport, int weaponType) const;
  bool HasOrder24(int target, int secondTarget) const;
  bool HasOrder25(int target) const;
  bool HasOrder29(int target) const;
  bool IsBuildingClaimed(int buildingRef) const;
  void CancelPickUpOrders(int target);
  void CancelEscortOrders(int target);

  int side;
  int troop;
  int level;
  uint8_t delegated = 0;
  uint8_t done = 0;
  uint8_t mayDefer = 1;
  NRXCMoveRange* knownRange = nullptr;
  NRXCMoveRange* openRange = nullptr;
  NRXCMoveRange* plainRange = nullptr;
  uint8_t coverLayers = 0;
  uint8_t noFollowers = 0;
  // The area map whose known hexes bound the moves (the game's by default).
  NRXCThinkAreaMap* area = nullptr;

 protected:
  NRXCGame& game_;

 private:
  bool IsPresent() const;
  bool Known(int col, int row) const;
  bool Covered(int col, int row) const;
  void Defer(int col, int row, int mode, int a, int b);
  int CountOrders(int code, int target, int weaponType, int typeGroup, bool excludeSelf) const;
};

// The replay of a deferred move: it never defers again.
class NRXCThinkDeferredAction : public NRXCThinkProcAction {
 public:
  NRXCThinkDeferredAction(NRXCGame& game, int side, int troop, int level, const NRXCThinkDeferredEntry* entry)
      : NRXCThinkProcAction(game, side, troop, level), entry(entry) {
    mayDefer = 0;
  }
  bool ContinueOrder() override { return true; }
  void Execute() override { MoveAndAct(entry->col, entry->row, entry->mode, entry->a, entry->b); }
  const NRXCThinkDeferredEntry* entry;
};

// A one-hex move of a troop other than the acting one, or a stand-still.
class NRXCThinkStepAction : public NRXCThinkProcAction {
 public:
  using NRXCThinkProcAction::NRXCThinkProcAction;
  bool ContinueOrder() override { return true; }
  void Execute() override {
    if (targetCol >= 0 && targetRow >= 0) MoveAndAct(targetCol, targetRow, 0, 0, 0);
  }
  int targetCol = -1;
  int targetRow = -1;
};
