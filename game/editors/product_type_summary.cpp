/*
 * Turns a product type's weapon bits into summary figures and text, and fits names to files and
 * back. The summary and the weapon list both walk the ids upwards and pass each set bit through
 * OfferedWeapon, so a bit for an unknown or unoffered weapon adds nothing. They drop one of two
 * paired forms by different rules: the summary compares form levels first, the list compares ids
 * alone. The name functions step over double-byte characters whole, because a second byte can have
 * the value of a backslash or a dot.
 */
#include "game/editors/product_type_summary.h"

#include <cstring>
#include <limits>

#include "game/state/game.h"
#include "game/state/master/product_type.h"
#include "game/state/master/weapon.h"
#include "game/state/master/weapon_queries.h"

namespace {

bool IsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// Clamps where a plain cast would wrap: 3,000,000,000 comes back as 2,147,483,647.
int32_t Saturated(int64_t v) {
  if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return int32_t(v);
}

}  // namespace

const NRXCWeapon* OfferedWeapon(const NRXCGame& game, int id) {
  const NRXCWeapon* w = game.Master().WeaponById(id);
  return w && w->inProduct == 1 ? w : nullptr;
}

int32_t WeaponTroopPrice(const NRXCWeapon& weapon) { return Saturated(int64_t(weapon.unitsPerTroop) * weapon.price); }

NRXCProductSlotSummary SummarizeProductType(const NRXCGame& game, const NRXCProductType& type) {
  NRXCProductSlotSummary s;
  std::memcpy(s.name, type.name, sizeof s.name);
  s.name[sizeof s.name - 1] = '\0';
  int64_t value = 0;
  for (int id = 0; id < kProductTypeWeaponBits; ++id) {
    if (!type.HasWeapon(id)) continue;
    const NRXCWeapon* w = OfferedWeapon(game, id);
    if (!w) continue;
    if (const NRXCWeapon* base = w->BaseWeapon(game)) {
      if (w->FormLevel() < base->FormLevel()) continue;
      // baseWeapon holds the other form's id plus 1. With equal levels and ids 12 and 40, id 40
      // sees 13 - 1 = 12 and is skipped, while id 12 sees 40 and counts.
      if (w->FormLevel() == base->FormLevel() && id > int(w->baseWeapon) - 1) continue;
    }
    ++s.weaponCount;
    if (w->Layer() >= 0 && w->Layer() < kProductLayerCount) ++s.layerCounts[w->Layer()];
    value += WeaponTroopPrice(*w);
  }
  // The sum stays in 64 bits through the loop and is clamped once here.
  s.troopValue = Saturated(value);
  return s;
}

std::string ProductTypeWeaponList(const NRXCGame& game, const NRXCProductType& type) {
  std::string text;
  for (int id = 0; id < kProductTypeWeaponBits; ++id) {
    if (!type.HasWeapon(id)) continue;
    const NRXCWeapon* w = OfferedWeapon(game, id);
    if (!w) continue;
    if (w->baseWeapon != 0 && int(w->baseWeapon) - 1 < id) continue;
    text += WeaponTypeName(w->weaponType);
    text += ',';
    // The name may fill its field without a closing zero, so the length is bounded by the field.
    text.append(w->name, strnlen(w->name, sizeof w->name));
    text += "\r\n";
  }
  return text;
}

std::string FileNameSafe(const char* name, std::size_t maxBytes) {
  std::string out;
  const std::size_t n = name ? strnlen(name, maxBytes) : 0;
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    if (IsLeadByte(c)) {
      // A lead byte without its second byte is no character.
      if (i + 1 >= n) break;
      out += char(c);
      out += name[++i];
      continue;
    }
    out += c < 0x20 || c == 0x7F || std::strchr("\\/:;*?\"<>|.", c) ? '_' : char(c);
  }
  return out.empty() ? "_" : out;
}

std::string NameFromFile(const char* path) {
  const std::string p(path ? path : "");
  // The last separator outside a double-byte character ends the folder.
  size_t start = 0, dot = std::string::npos;
  // A separator also forgets the dot seen so far, so "C:\v1.2\Tank.dat" gives "Tank" and a dot in
  // a folder name cuts nothing.
  for (size_t i = 0; i < p.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(p[i]);
    if (IsLeadByte(c)) {
      ++i;
      continue;
    }
    if (c == '\\' || c == '/') start = i + 1, dot = std::string::npos;
    if (c == '.') dot = i;
  }
  const std::string base = p.substr(start, (dot == std::string::npos ? p.size() : dot) - start);
  std::string out;
  constexpr size_t kRoom = sizeof(NRXCProductType::name) - 1;
  for (size_t i = 0; i < base.size();) {
    const size_t width = IsLeadByte(static_cast<unsigned char>(base[i])) && i + 1 < base.size() ? 2 : 1;
    // A double-byte character that would only half fit ends the name instead of being split.
    if (out.size() + width > kRoom) break;
    out.append(base, i, width);
    i += width;
  }
  return out.empty() ? "名称未設定" : out;
}
