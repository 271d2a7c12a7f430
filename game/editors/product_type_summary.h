// What the product-type windows read off a product type: a row's summary
// (weapons counted once per pair of forms), the weapon list written as
// text, and names made fit to stand in a file name.
#pragma once
#include <cstdint>
#include <string>

class NRXCGame;
struct NRXCProductType;
struct NRXCWeapon;

inline constexpr int kProductLayerCount = 6;

struct NRXCProductSlotSummary {
  char name[34] = {};
  int32_t weaponCount = 0;
  int32_t layerCounts[kProductLayerCount] = {};
  int32_t troopValue = 0;

  bool IsEmpty() const { return name[0] == '\0'; }
};

// The weapon of id when the game knows it and offers it (in-product flag 1).
const NRXCWeapon* OfferedWeapon(const NRXCGame& game, int id);

// Units per troop × unit price, kept inside 32 bits.
int32_t WeaponTroopPrice(const NRXCWeapon& weapon);

// Sums of a type over its offered weapons; of two forms that name each
// other only the one of the higher form level counts (the lower id when the
// levels are equal).
NRXCProductSlotSummary SummarizeProductType(const NRXCGame& game, const NRXCProductType& type);

// One line "<weapon type>,<name>" CR LF for every offered weapon of the
// type in id order, leaving out a form whose other form has a lower id.
std::string ProductTypeWeaponList(const NRXCGame& game, const NRXCProductType& type);

// The name with every character a file name cannot hold (control codes and
// \ / : ; * ? " < > | .) turned into "_", double-byte characters kept whole;
// "_" for an empty name.
std::string FileNameSafe(const char* name, std::size_t maxBytes);

// The name of a type read from the file at `path` that carries none: the
// file's name without folder and extension, cut at a character boundary to
// what a type's name holds ("名称未設定" when nothing is left).
std::string NameFromFile(const char* path);
