// A troop command that acts on a hex next to the troop or on its own hex:
// made on the stack for one acting troop, it tells whether the command can
// be given at a destination and carries it out at a target hex.
#pragma once
#include "game/rules/game_view.h"
#include <cstdint>
#include <vector>

#include "game/state/map/hex.h"

class NRXCGame;
class NRXCTroop;
struct NRXCWeapon;

class NRXCTroopCommand {
 public:
  // table: 0-8, or 100 + side for a missile in flight.
  NRXCTroopCommand(NRXCGame& game, int table, int troop);
  // For the availability tests and collectors of a const game: ExecuteAt
  // must not be called on such an object.
  NRXCTroopCommand(const NRXCGame& game, int table, int troop)
      : NRXCTroopCommand(const_cast<NRXCGame&>(game), table, troop) {}
  virtual ~NRXCTroopCommand() = default;

  virtual bool CanDoAt(int col, int row, int moved) const;
  // Kept by every command: the availability test.
  virtual bool Dispatch(int col, int row, int moved) const { return CanDoAt(col, row, moved); }
  // target and extra as the command needs them (packed hexes: column in the
  // low 16 bits, row in the high 16 bits).
  virtual void ExecuteAt(uint32_t target, int extra);

  // A hex a bridge can be laid on: bridging terrain that every troop on it
  // could cross as a bridge.
  bool IsBridgeableHex(int col, int row) const;
  // A structure the acting side may destroy: a building, pillbox,
  // temporary bridge or road.
  bool IsDestroyTarget(int col, int row) const;
  // Durability pop-ups are shown: "ShowBuildDialog" on and the main window
  // shown.
  bool CanShowStructureNotice() const;

  int Table() const { return table_; }
  int TroopIndex() const { return troop_; }
  int Side() const { return side_; }

 protected:
  void ExecuteNothing() {}
  NRXCTroop& Troop() const;
  const NRXCWeapon* Weapon() const;
  int Layer() const;
  // Another troop the side sees stands in the troop's layer on the hex.
  bool IsBlocked(int col, int row) const;
  // The structure displays of a durability change (bombing animation,
  // pop-up, the sound of a destroyed structure). change: NRXCStructureChange;
  // objectKind: -1 for the building on the hex, else the terrain object's
  // kind; before and after its durability.
  void ShowStructureChange(int col, int row, bool destroyed, int change, int objectKind, int before, int after) const;
  // Experience for the troop's units and its level change shown.
  void GainExperience() const;

  NRXCGame& game_;
  int table_;
  int troop_;
  int side_;
};

inline uint32_t PackCommandHex(int col, int row) {
  return (static_cast<uint32_t>(row) << 16) | (static_cast<uint32_t>(col) & 0xFFFF);
}
inline int PackedCol(uint32_t p) { return static_cast<int>(p & 0xFFFF); }
inline int PackedRow(uint32_t p) { return static_cast<int>(p >> 16); }
