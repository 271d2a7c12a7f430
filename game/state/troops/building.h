// One building on the map.
#pragma once
#include <cstddef>
#include <cstdint>

#include "game/state/files/record_io.h"
#include "game/state/state_constants.h"

class NRXCGame;
struct NRXCWeapon;

struct NRXCGarrisonSlot {
  uint16_t side = 0;  // side + 1; 0 = free
  uint16_t index = 0;
};

class NRXCBuilding {
 public:
  uint8_t terrainType = 0;
  uint8_t owner = 0;  // side + 1; 0 = no owner
  int32_t col = 0;
  int32_t row = 0;
  uint8_t durability = 0;
  uint8_t captureDurability = 0;
  NRXCGarrisonSlot garrison[6] = {};
  uint8_t ruined = 0;
  uint8_t reserved37 = 0;
  uint16_t weaponRef = 0;  // weapon id + 1; 0 = none
  uint8_t missiles = 0;
  uint8_t reload = 0;
  uint8_t reloadTime = 0;
  uint8_t firstOwner = 0;
  uint8_t layerMask = 0;
  uint8_t reserved45 = 0;
  uint16_t linkFlags = 0;

  // ---- Queries (building_methods.cpp): services by the building's terrain
  //      type; platform classes as WeaponPlatformClass. ----
  bool IsIntact() const { return ruined != 1; }
  bool IsDamaged(const NRXCGame& game) const;
  // Garrison entries usable under the terrain's storage value (at most 6).
  int StorageSlots(const NRXCGame& game) const;
  bool HasFreeSlot(const NRXCGame& game) const;
  int GarrisonCount() const;
  bool StoreTroop(const NRXCGame& game, int side, int index);
  void RemoveGarrison(int side, int index);
  bool CanGarrison(const NRXCGame& game, int side, int platformClass) const;
  bool CanSupplyClass(const NRXCGame& game, int side, int platformClass) const;
  bool CanSupplyAmmunition(const NRXCGame& game, int side, int platformClass) const;
  bool CanReplenish(const NRXCGame& game, int side, const NRXCWeapon* weapon) const;
  bool CanRepairForSide(const NRXCGame& game, int side, int platformClass) const;
  // Weapon id + 1 of the building's own weapon, 0 for none.
  int GetWeaponRef() const;

  // Record image of the files: kBuildingRecordSize bytes.
  void ToBytes(uint8_t* out) const;
  void FromBytes(const uint8_t* in, size_t n);

  constexpr void Encode(nrxc::RecordWriter& w) const;
  constexpr void Decode(nrxc::RecordReader& r);
};
