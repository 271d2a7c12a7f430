// A supply order: what a troop needs of fuel and of its three kinds of
// ammunition, what each costs, what the side can be offered and what was
// chosen.
#pragma once
#include <cstdint>

class NRXCGame;
class NRXCSide;
struct NRXCWeapon;

// Price of refilling units_to_add of full_units units of a troop of weapon
// for side: at least 1.
int TroopRefillCost(const NRXCWeapon& weapon, const NRXCSide& side, int unitsToAdd, int fullUnits);

class NRXCSupplyOrder {
 public:
  enum Entry { kFuel = 0, kAmmo = 1, kEngineering = 2, kSupply = 3, kEntryCount = 4 };

  struct Item {
    bool needed = false;
    int64_t cost = 0;
    bool offered = false;
    bool chosen = false;
  };

  int side = 0;
  int troop = 0;
  Item items[kEntryCount];

  // Carries out the chosen entries for the order's troop against the side's
  // funds; records the supply in the history when anything was given.
  void Execute(NRXCGame& game);
  int64_t GetFuelCost() const;
  int64_t GetAmmoCost() const;
  bool AnyNeeded() const;
  bool AnyOffered() const;
};
