// A product type: a named set of weapons that a side may produce, stored
// byte for byte in the product-type files and the "*.upd" exchange files.
#pragma once
#include <cstdint>
#include <cstring>

inline constexpr int kProductTypeRecordSize = 2534;
inline constexpr int kProductTypeWeaponBits = 20000;
inline constexpr int kStandardProductTypeSlots = 150;
inline constexpr int kUserProductTypeSlots = 100;
inline constexpr int kProductTypeSlotCount = kStandardProductTypeSlots + kUserProductTypeSlots;

struct NRXCProductType {
  char name[34];
  uint8_t weapons[kProductTypeWeaponBits / 8];

  bool IsEmpty() const { return name[0] == '\0'; }
  bool HasWeapon(int id) const {
    return id >= 0 && id < kProductTypeWeaponBits && (weapons[id / 8] >> (id % 8)) & 1;
  }
  void SetWeapon(int id, bool on = true) {
    if (id < 0 || id >= kProductTypeWeaponBits) return;
    if (on)
      weapons[id / 8] |= uint8_t(1u << (id % 8));
    else
      weapons[id / 8] &= uint8_t(~(1u << (id % 8)));
  }
  void Clear() { std::memset(this, 0, sizeof *this); }
};
static_assert(sizeof(NRXCProductType) == kProductTypeRecordSize);

// Exchange-file kinds by magic; -1 for a magic no product wrote.
int ProductTypeMagicKind(const char magic[16]);
inline constexpr char kProductTypeExportMagic[17] = "VU2005DOV0000001";
