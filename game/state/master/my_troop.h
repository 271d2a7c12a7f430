// The player's my-troop list: troops kept between games in "mytroop.dat".
#pragma once
#include <cstdint>

// One my-troop entry, 94 bytes: 23 signed 32-bit values and a signed 16-bit
// value, little-endian, as the my-troop window gives them.
inline constexpr int kMyTroopEntrySize = 94;
inline constexpr int kMyTroopCapacity = 50;
inline constexpr int kMyTroopCapacitySimple = 30;
inline constexpr int kMyTroopBufferSize = kMyTroopCapacity * kMyTroopEntrySize;

class NRXCGame;

struct NRXCMyTroop {
  uint8_t bytes[kMyTroopEntrySize];

  int32_t Value(int i) const;
  void SetValue(int i, int32_t v);
  int16_t LastValue() const;
  void SetLastValue(int16_t v);
  // The third value is not 0 in a used entry.
  bool IsUsed() const { return Value(2) != 0; }
  uint16_t WeaponId() const { return uint16_t(bytes[44] | (bytes[45] << 8)); }
  uint16_t Experience() const { return uint16_t(bytes[58] | (bytes[59] << 8)); }
  uint8_t UnitStrength(int i) const { return (i >= 0 && i < 10) ? bytes[80 + i] : 0; }
  // The rest of what registration copies from the troop: the name after the
  // in-use byte (8), its pack, stocks and maximum units.
  static constexpr int kNameOffset = 9;
  static constexpr int kNameSize = 34;
  static constexpr int kPackOffset = 46;
  static constexpr int kAmmoOffset = 47;
  static constexpr int kFuelOffset = 52;
  static constexpr int kMaxUnitsOffset = 90;
  const char* NameField() const { return reinterpret_cast<const char*>(bytes + kNameOffset); }
  uint8_t Pack() const { return bytes[kPackOffset]; }
  uint8_t Ammo(int i) const { return (i >= 0 && i < 5) ? bytes[kAmmoOffset + i] : 0; }
  uint16_t Fuel() const { return uint16_t(bytes[kFuelOffset] | (bytes[kFuelOffset + 1] << 8)); }
  uint8_t MaxUnits() const { return bytes[kMaxUnitsOffset]; }

  // Queries (troop_strength.cpp).
  int CountUnits() const;
  // Bonus percent of its level × units × the weapon's price / 100.
  uint32_t GetPrice(const NRXCGame& game) const;
  // Without force the points never fall below the floor of the level.
  void SetExperience(int points, int force);
};
static_assert(sizeof(NRXCMyTroop) == kMyTroopEntrySize);
