// What a building offers: storage, fuel, ammunition, replenishment and
// repair by platform class and side, its garrison and its own weapon.
#include <algorithm>

#include "game/state/game.h"
#include "game/state/master/weapon_queries.h"

using namespace nrxc;

namespace {

// Callers check the result for null and then answer as for a terrain that offers nothing.
const NRXCLandType* TerrainOf(const NRXCGame& game, const NRXCBuilding& b) { return game.Master().LandType(b.terrainType); }

// The range test comes before the shift, so a negative class or one above 15 is simply not served.
// Class 3 is served when the mask has bit value 8.
bool HasClass(uint16_t mask, int platformClass) {
  return platformClass >= 0 && platformClass < 16 && ((mask >> platformClass) & 1);
}

// Fuel, ammunition, replenishment and repair all need this bit; CanGarrison does not ask for it.
bool Linked(const NRXCBuilding& b) { return (b.linkFlags & 1) != 0; }

// The building's owner is the side or an ally of it (owner's alliance mask
// read first).
bool OwnerAllied(const NRXCGame& game, const NRXCBuilding& b, int side) {
  // Owner 3 means side 2. Testing for 0 first keeps side -1 from reaching IsAllied.
  return b.owner != 0 && (b.owner == side + 1 || game.IsAllied(b.owner - 1, side));
}

// The side counts the owner as its ally (the side's alliance mask read
// first).
bool SideAllied(const NRXCGame& game, const NRXCBuilding& b, int side) {
  // Has no test for the side's own buildings, so callers compare owner with side + 1 themselves.
  return b.owner != 0 && game.IsAllied(side, b.owner - 1);
}

}  // namespace

bool NRXCBuilding::IsDamaged(const NRXCGame& game) const {
  const NRXCLandType* t = TerrainOf(game, *this);
  return t && durability < t->destructionDurability;
}

int NRXCBuilding::StorageSlots(const NRXCGame& game) const {
  const NRXCLandType* t = TerrainOf(game, *this);
  // The cap matches the garrison array, so loops up to this count stay inside it.
  return t ? std::min<int>(t->storage, 6) : 0;
}

bool NRXCBuilding::HasFreeSlot(const NRXCGame& game) const {
  const int n = StorageSlots(game);
  for (int i = 0; i < n; ++i)
    if (garrison[i].side == 0) return true;
  return false;
}

// Counts all six entries, even those beyond StorageSlots.
int NRXCBuilding::GarrisonCount() const {
  return static_cast<int>(std::count_if(std::begin(garrison), std::end(garrison),
                                        [](const NRXCGarrisonSlot& g) { return g.side != 0; }));
}

// Takes the first free usable slot and leaves the building unchanged when there is none. Owner,
// ruin and class are not tested here; CanGarrison answers for those.
bool NRXCBuilding::StoreTroop(const NRXCGame& game, int side, int index) {
  const int n = StorageSlots(game);
  for (int i = 0; i < n; ++i) {
    if (garrison[i].side != 0) continue;
    garrison[i].side = static_cast<uint16_t>(side + 1);
    garrison[i].index = static_cast<uint16_t>(index);
    return true;
  }
  return false;
}

void NRXCBuilding::RemoveGarrison(int side, int index) {
  for (NRXCGarrisonSlot& g : garrison) {
    if (g.side == side + 1 && g.index == index) {
      // Clears the slot in place: later entries keep their positions, and StoreTroop can fill the
      // gap.
      g = {};
      return;
    }
  }
}

bool NRXCBuilding::CanGarrison(const NRXCGame& game, int side, int platformClass) const {
  const NRXCLandType* t = TerrainOf(game, *this);
  if (!t || owner == 0 || ruined != 0 || t->storage == 0) return false;
  if (!OwnerAllied(game, *this, side)) return false;
  // A terrain with storage but no service classes takes ground troops only.
  if (!t->fuelClasses && !t->ammoClasses && !t->replenishClasses && !t->repairClasses)
    return platformClass == kPlatformGround && HasFreeSlot(game);
  // One matching service is enough to be let in, whichever it is.
  const bool served = HasClass(t->fuelClasses, platformClass) || HasClass(t->ammoClasses, platformClass) ||
                      HasClass(t->replenishClasses, platformClass) || HasClass(t->repairClasses, platformClass);
  return served && HasFreeSlot(game);
}

bool NRXCBuilding::CanSupplyClass(const NRXCGame& game, int side, int platformClass) const {
  const NRXCLandType* t = TerrainOf(game, *this);
  // Allies get fuel without any rule option, unlike the three services below.
  return t && owner != 0 && IsIntact() && HasClass(t->fuelClasses, platformClass) && OwnerAllied(game, *this, side) &&
         Linked(*this);
}

bool NRXCBuilding::CanSupplyAmmunition(const NRXCGame& game, int side, int platformClass) const {
  const NRXCLandType* t = TerrainOf(game, *this);
  if (!t || !IsIntact() || !HasClass(t->ammoClasses, platformClass) || !Linked(*this)) return false;
  // An ally needs both the rule option and the alliance as seen from its own side.
  return owner == side + 1 || (game.RuleOption(kRuleAlliedAmmunition) && SideAllied(game, *this, side));
}

bool NRXCBuilding::CanReplenish(const NRXCGame& game, int side, const NRXCWeapon* weapon) const {
  const NRXCLandType* t = TerrainOf(game, *this);
  if (!t || !weapon || owner == 0 || !IsIntact() || !Linked(*this)) return false;
  if (!HasClass(t->replenishClasses, WeaponPlatformClass(*weapon))) return false;
  if (owner != side + 1 && !(game.RuleOption(kRuleAlliedReplenish) && SideAllied(game, *this, side))) return false;
  // Mask 0 sets no limit; mask 5 admits layers 0 and 2.
  return layerMask == 0 || ((layerMask >> weapon->layer) & 1);
}

bool NRXCBuilding::CanRepairForSide(const NRXCGame& game, int side, int platformClass) const {
  const NRXCLandType* t = TerrainOf(game, *this);
  if (!t || owner == 0 || !IsIntact() || !HasClass(t->repairClasses, platformClass) || !Linked(*this)) return false;
  return owner == side + 1 || (game.RuleOption(kRuleAlliedRepair) && SideAllied(game, *this, side));
}

// References from 4000 up are returned unchanged, and smaller ones go through the table: 740 gives
// 4758, while 750 is not listed and gives 0.
int NRXCBuilding::GetWeaponRef() const {
  static constexpr uint16_t kOldRefs[9][2] = {{738, 4754}, {739, 4757}, {740, 4758}, {741, 4759}, {742, 4761},
                                             {743, 4762}, {744, 4763}, {745, 4764}, {746, 4765}};
  if (weaponRef == 0) return 0;
  if (weaponRef >= 4000) return weaponRef;
  for (const auto& r : kOldRefs)
    if (weaponRef == r[0]) return r[1];
  return 0;
}
