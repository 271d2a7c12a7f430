/*
 * Paints a weapon's data sheet into a device context and supplies the text, picture and window
 * helpers that go with it. The painters take a weapon record, look up its armaments, land types
 * and launched weapons in the game's master data, and write the numbers at fixed pixel places that
 * have to match the page artwork. Rule options pass through one gate that decides between a value,
 * a blank and a dash. Pictures are cells of the game's loaded sheets or files opened for a single
 * call. Painters leave text colour and font set in the shared context, so the order of drawing
 * matters.
 */
#include "game/windows/weapon_capability_pages.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "classlib/bitmap.h"
#include "classlib/dc.h"
#include "classlib/error.h"
#include "classlib/file.h"
#include "classlib/window.h"
#include "game/state/game.h"
#include "game/state/master/armament.h"
#include "game/state/master/data_path.h"
#include "game/state/master/land_type.h"
#include "game/state/master/weapon.h"
#include "game/state/master/weapon_queries.h"
#include "game/state/pictures/game_pictures.h"

namespace {

constexpr COLORREF kKey = RGB(255, 0, 255);
// Left edges of the six layer columns. The step after the fourth is 74 pixels, which leaves room
// for the second defence number the summary prints there at 306.
constexpr int kLayerX[6] = {126, 180, 234, 292, 366, 420};

// The option is read only while a game runs. Without one the answer is true, so pages opened
// outside play show their values instead of dashes.
bool Gate(const NRXCGame* game, int option) {
  if (!game || !game->gameRunning.load()) return true;
  return game->RuleOption(option) != 0;
}

// The format must take exactly one int. Text beyond 31 bytes is cut off.
std::string Format(const char* format, int v) {
  char text[32];
  std::snprintf(text, sizeof text, format, v);
  return text;
}

// A bitmap-folder or unit-folder picture loaded for one call.
struct FilePicture {
  ktCBitmap bitmap;
  bool ok = false;
  int w = 0, h = 0;
  // A load that throws is absorbed here and leaves ok false, so a caller has to test ok before
  // using the handle or the size.
  explicit FilePicture(const std::string& path) {
    try {
      bitmap.LoadFile(path.c_str(), 0);
      int size[2] = {};
      bitmap.GetSize(size);
      w = size[0], h = size[1];
      ok = bitmap.Handle() != nullptr;
    } catch (ktCError* e) {
      ktCError::Take(e);
    }
  }
  ~FilePicture() { bitmap.Delete(); }
};

std::string BitmapPath(const char* name, int folder = kDataFolderBitmap) {
  std::string path;
  BuildDataPath(path, name, folder);
  return path;
}

// An id of 0 marks an empty slot and skips the lookup. Callers test the result for null before
// reading it. The slot index is not checked here.
const NRXCArmament* SlotArmament(const NRXCGame& game, const NRXCWeapon& w, int s) {
  return w.slots[s].armamentId ? game.Master().ArmamentById(w.slots[s].armamentId) : nullptr;
}

// The test is a plain function pointer, so a lambda passed in cannot capture anything.
bool AnySlot(const NRXCGame& game, const NRXCWeapon& w, bool (*test)(const NRXCArmament&)) {
  for (int s = 0; s < kWeaponSlotCount; ++s)
    if (const NRXCArmament* a = SlotArmament(game, w, s); a && test(*a)) return true;
  return false;
}

// First set bit from the highest: 0 for 0x80 … 7 for 0x01; -1 for none.
int HighBitIndex(int byte) {
  // Lower bits are ignored once one is found: 0x28 gives 2, for 0x20, and its 0x08 plays no part.
  for (int b = 0; b < 8; ++b)
    if (byte & (0x80 >> b)) return b;
  return -1;
}

}  // namespace

bool IsDetectionRuleOn(const NRXCGame* game) { return Gate(game, 3); }
bool IsLayeredDetectionRuleOn(const NRXCGame* game) { return Gate(game, 4); }
bool IsSupplyCostRuleOn(const NRXCGame* game) { return Gate(game, 8); }
bool IsBombingRuleOn(const NRXCGame* game) { return Gate(game, 15); }
bool IsFastMoveRuleOn(const NRXCGame* game) { return Gate(game, 19); }
bool IsInterceptionRuleOn(const NRXCGame* game) { return Gate(game, 31); }
bool IsProductionRuleOn(const NRXCGame* game) { return Gate(game, 33); }
bool IsProductionCountRuleOn(const NRXCGame* game) { return Gate(game, 45); }

// Indexed by page place from 0, while the records count from 1. Each of 1 to 53 appears once, but
// not in sequence: 8 stands before 6, and 52, 51, 50, 53 stand between 30 and 31, so place 30
// shows record 52. The order must match the picture the costs are written over.
const int weaponCapabilityTerrainOrder[53] = {1,  2,  3,  4,  5,  8,  6,  7,  9,  10, 11, 12, 13, 14,
                                              15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28,
                                              29, 30, 52, 51, 50, 53, 31, 32, 33, 34, 35, 36, 37, 38,
                                              39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49};
// Class 6 is moved up behind class 3 so that soft armour stands beside hard armour. The fifth
// column therefore reads class 6 and the sixth reads class 4.
const int kArmamentTableClassOrder[9] = {0, 1, 2, 3, 6, 4, 5, 7, 8};

// Both limits are whole-number divisions. With a full load of 10, stocks up to 2 are red, 3 to 5
// orange and 6 upwards keep the given colour. With a full load of 3 only 0 is red. A full amount
// of 0 with no stock would also give red, which is why the pack panel does not ask in that case.
COLORREF StockColor(int full, int stock, COLORREF otherwise) {
  if (full / 4 >= stock) return kPageRed;
  if (full / 2 >= stock) return kPageOrange;
  return otherwise;
}

namespace info_page {

// DrawTextA takes a writable rectangle, hence the copy. Text is clipped to the box, and the colour
// and transparent mode stay set in the context afterwards.
void Text(HDC dc, const RECT& box, const char* text, COLORREF color, bool centred) {
  RECT r = box;
  SetTextColor(dc, color);
  SetBkMode(dc, TRANSPARENT);
  DrawTextA(dc, text, -1, &r, DT_NOPREFIX | DT_SINGLELINE | (centred ? DT_CENTER : DT_LEFT));
}

void GamePictureCell(HDC dc, const NRXCGame& game, int slot, int x, int y, const RECT& cell) {
  ktCBitmap* picture = slot >= 0 && slot < NRXCGamePictures::kPictureCount ? game.Pictures().Get(slot) : nullptr;
  if (!picture || !picture->Handle()) return;
  int size[2] = {};
  picture->GetSize(size);
  // A cell reaching past the sheet is dropped whole, not clipped. Callers compute cells from
  // weapon data, so this is the final bound on them.
  if (cell.left < 0 || cell.top < 0 || cell.right > size[0] || cell.bottom > size[1]) return;
  ktCDC(dc).DrawBitmapKeyed(x, y, picture->Handle(), &cell, kKey);
}

void CategoryIcon(HDC dc, const NRXCGame& game, int x, int y, int icon, int row) {
  // Row 0 is the neutral row and 1 to 8 are the sides. Icon 2 in row 3 cuts the cell from (32, 48)
  // to (48, 64). The upper limit of the icon is left to the sheet check in GamePictureCell.
  if (icon < 0 || row < 0 || row > 8) return;
  GamePictureCell(dc, game, NRXCGamePictures::kPictureCategory, x, y, RECT{16 * icon, 16 * row, 16 * icon + 16, 16 * row + 16});
}

bool BitmapFilePart(HDC dc, const char* name, int x, int y, const RECT& part, bool keyed) {
  FilePicture p(BitmapPath(name));
  if (!p.ok) return false;
  RECT cell = part;
  // A part larger than the file is trimmed to it, and false is returned if nothing remains. The
  // file is read again on each call.
  cell.right = std::min<LONG>(cell.right, p.w);
  cell.bottom = std::min<LONG>(cell.bottom, p.h);
  if (cell.right <= cell.left || cell.bottom <= cell.top) return false;
  ktCDC out(dc);
  if (keyed)
    out.DrawBitmapKeyed(x, y, p.bitmap.Handle(), &cell, kKey);
  else
    out.DrawBitmap(x, y, p.bitmap.Handle(), &cell);
  return true;
}

}  // namespace info_page

using info_page::Text;

void DrawWeaponPicture(HDC dc, const NRXCGame&, const NRXCWeapon& weapon) {
  std::string path;
  int kind = 0;
  weapon.PictureFile(&path, &kind);
  const bool exists = !path.empty() && ktCFile::Exists(path.c_str());
  FilePicture p(exists ? path : BitmapPath("0000.bmp", kDataFolderUnit));
  if (!p.ok) return;
  const int frames = !exists ? 1 : kind == 1 ? 4 : (kind == 2 || kind == 3) ? 2 : kind == 4 ? 3 : 1;
  const int w = p.w, h = p.h / frames;
  const RECT frame{0, 0, w, h};
  const int x = (360 - w) / 2 + 12, y = (160 - h) / 2 + 48;
  ktCDC out(dc);
  if (exists)
    out.DrawBitmapKeyed(x, y, p.bitmap.Handle(), &frame, kKey);
  else
    out.DrawBitmap(x, y, p.bitmap.Handle(), &frame);
}

void DrawWeaponSummary(HDC dc, const NRXCGame& game, const NRXCWeapon& w, int side, int highlight) {
  // Sides outside 0-7 (none, the civilians, the my-troop list) take the
  // neutral row.
  const bool sided = side >= 0 && side < 8;
  info_page::CategoryIcon(dc, game, 16, 10, w.IconIndex(game, 1), sided ? side + 1 : 0);
  // The name array may be filled to its last byte with no terminator, so the length is bounded by
  // the array size.
  const std::string name(w.name, strnlen(w.name, sizeof w.name));
  Text(dc, RECT{36, 12, 260, 26}, name.c_str(), highlight == 1 ? kPageCyan : kPageWhite);
  Text(dc, RECT{72, 34, 184, 48}, WeaponTypeName(w.weaponType), kPageWhite);
  static const char* const kClassWords[9] = {"超高空", "航空機", "ヘリ", "装甲硬", "艦船",
                                             "潜水艦", "装甲軟", "弾道ミサイル", "巡航ミサイル"};
  const int c = w.TargetClass();
  // Class 3 and a class outside 0 to 8 both end in the hard-armour word.
  Text(dc, RECT{308, 12, 420, 26}, c >= 0 && c < 9 && c != 3 ? kClassWords[c] : "装甲硬", kPageWhite);
  // The tests run from the broadest to the narrowest: rule off, weapon not producible, then turns
  // if they are counted. Outside a game both rules are open, so a producible weapon shows its
  // turns.
  std::string production;
  if (!IsProductionRuleOn(&game))
    production = "-";
  else if (!w.HasAttribute(kWeaponProducible))
    production = "不可";
  else if (IsProductionCountRuleOn(&game))
    production = Format("%dターン", w.productionTurns);
  else
    production = "○";
  Text(dc, RECT{384, 188, 440, 202}, production.c_str(), kPageWhite, true);
  // The price is multiplied up to a whole troop: 300 with 10 units shows 3000.
  Text(dc, RECT{384, 156, 440, 170}, Format("%d", w.price * w.unitsPerTroop).c_str(), kPageWhite, true);
  DrawWeaponPicture(dc, game, w);
  // The neutral value differs between the two pictures: side 8 here, row 0 for the category icon
  // above.
  game.Pictures().DrawUnitIcon(dc, 391, 79, sided ? side : 8, w.id, 0);
  Text(dc, RECT{398, 124, 412, 138}, Format("%d", w.unitsPerTroop).c_str(), kPageWhite, true);
  if (const int b = HighBitIndex(w.carryClass); b >= 0)
    info_page::GamePictureCell(dc, game, NRXCGamePictures::kPictureInfoButtons, 252, 30, RECT{240 + 56 * b, 0, 296 + 56 * b, 18});
  Text(dc, RECT{378, 34, 434, 48}, MoveTypeShortName(w.moveType), kPageWhite);
  // Slots run four to a row, 84 pixels apart, with rows 22 apart. Only the highest accepted class
  // is shown, and a slot that accepts nothing leaves its place blank.
  for (int s = 0; s < kWeaponCarrySlotCount; ++s) {
    const int b = HighBitIndex(w.carryAccept[s]);
    if (b < 0) continue;
    const int x = 84 * (s % 4), y = 22 * (s / 4);
    info_page::GamePictureCell(dc, game, NRXCGamePictures::kPictureInfoButtons, 110 + x, 208 + y,
                               RECT{240 + 56 * b, 18, 296 + 56 * b, 36});
    Text(dc, RECT{168 + x, 212 + y, 182 + x, 226 + y}, Format("%2d", w.carryCapacity[s]).c_str(), kPageWhite);
  }
  const bool detection = IsDetectionRuleOn(&game), layered = IsLayeredDetectionRuleOn(&game);
  int maxSight = 0;
  for (int l = 0; l < 6; ++l) maxSight = std::max<int>(maxSight, w.sight[l]);
  for (int l = 0; l < 6; ++l) {
    const int x = kLayerX[l];
    // With both rules on, each layer shows its own sight. With detection alone, all six columns
    // show the largest, so sights of 1, 2, 5, 0, 0, 0 read 5 throughout.
    const std::string sight = detection && layered ? Format("%2d", w.sight[l]) : detection ? Format("%2d", maxSight) : "-";
    Text(dc, RECT{x, 256, x + 14, 270}, sight.c_str(), kPageWhite, true);
    // The layers' defence classes; the ground column is the hard class.
    static const int kLayerClass[6] = {0, 1, 2, 3, 4, 5};
    Text(dc, RECT{x, 278, x + 14, 292}, Format("%2d", w.evasion[kLayerClass[l]]).c_str(), kPageWhite);
    const std::string interception = IsInterceptionRuleOn(&game) ? Format("%2d", w.interception[l]) : "-";
    Text(dc, RECT{x, 300, x + 14, 314}, interception.c_str(), kPageWhite, true);
  }
  // Written directly behind the ground column's hard-armour value: hard 8 and soft 5 read " 8: 5".
  Text(dc, RECT{306, 278, 327, 294}, Format(":%2d", w.evasion[kTargetArmourSoft]).c_str(), kPageWhite);
}

// The index into out is the fixed place on the page, and the value is the picture number on the
// button sheet. The caller must supply room for 27 entries, all of which are overwritten.
void WeaponAbilityBadges(const NRXCGame& game, const NRXCWeapon& w, int out[27]) {
  std::fill(out, out + 27, -1);
  // The base is one below the first picture of a run, so detection 1 gives 82 and 3 gives 84. Zero
  // or less leaves the place empty.
  auto grade = [](int base, int v) { return v > 0 ? base + v : -1; };
  // One picture for each ten per cent, with the lowest used for anything under 20: 5 gives 72, 55
  // gives 76 and 100 gives 81.
  if (w.nightPercent > 0) out[0] = 72 + std::max(0, w.nightPercent / 10 - 1);
  out[1] = grade(81, w.detection);
  out[2] = grade(90, w.concealedDetection);
  out[3] = grade(99, w.secondDetection);
  if (w.layer == 3) out[4] = w.HasAttribute(kWeaponArmoured) ? 109 : 110;
  for (int s = 0; s < kWeaponCarrySlotCount; ++s)
    if (w.carryAccept[s] && w.carryCapacity[s]) out[5] = 111;
  if (w.HasAttribute(kWeaponLandingShip)) out[6] = 112;
  // An interception value alone is not enough. Some pack the weapon has must also be able to
  // attack the class with the same number as that layer.
  if (IsInterceptionRuleOn(&game) && w.CanAttackSomeClass(game)) {
    for (int l = 0; l < 6; ++l)
      if (w.interception[l] != 0) {
        bool attacked = false;
        for (int p = 0; p < kWeaponPackCount; ++p)
          if (w.HasPack(p) && w.PackCanAttackClass(game, p, l)) attacked = true;
        if (attacked) out[7] = 113;
      }
  }
  out[8] = grade(113, w.coverageRadius);
  if (AnySlot(game, w, [](const NRXCArmament& a) { return a.kind == kArmamentEcm; })) out[9] = 123;
  if (AnySlot(game, w, [](const NRXCArmament& a) { return a.damage > 0 && a.launchedWeapon > 0; })) out[10] = 124;
  if (AnySlot(game, w, [](const NRXCArmament& a) { return a.kind == kArmamentSelfDestruct; })) out[11] = 125;
  if (w.baseWeapon != 0) out[12] = 126;
  if (w.HasAttribute(kWeaponAirborne)) out[13] = 127;
  if (AnySlot(game, w, [](const NRXCArmament& a) { return a.kind == kArmamentSupply; })) out[14] = 128;
  if (w.HasAttribute(kWeaponCaptures)) out[15] = 129;
  const bool engineering = w.HasAttribute(kWeaponEngineering), repair = w.HasAttribute(kWeaponStructureWork);
  if (engineering || repair) out[16] = 130;
  // Engineering or structure work earns this badge without any armament. Otherwise an armament
  // must damage buildings, and cruise and ballistic missiles do not count towards it.
  if (IsBombingRuleOn(&game) &&
      (engineering || repair || AnySlot(game, w, [](const NRXCArmament& a) {
         return a.kind != kArmamentCruiseMissile && a.kind != kArmamentBallisticMissile && a.buildingDamage > 0;
       })))
    out[17] = 131;
  // The commas keep all four assignments under the one condition.
  if (engineering) out[18] = 45, out[19] = 46, out[20] = 47, out[21] = 57;
  if (w.HasAttribute(kWeaponClearsLandMines)) out[22] = 58;
  if (w.HasAttribute(kWeaponSweepsSeaMines)) out[23] = 59;
  if (w.supplierClasses & kSupplierTanker) out[24] = 69;
  if (w.supplierClasses & kSupplierVehicle) out[25] = 70;
  if (w.supplierClasses & kSupplierShip) out[26] = 71;
}

void DrawWeaponAbilityBadges(HDC dc, const NRXCGame& game, const NRXCWeapon& weapon) {
  int badges[27];
  WeaponAbilityBadges(game, weapon, badges);
  for (int i = 0; i < 27; ++i) {
    const int n = badges[i];
    // Grades from data are not bounded by the loader: keep to the sheet.
    if (n < 0 || n > 131) continue;
    // Places run seven to a row, but the sheet holds twelve to a row. Badge 131 in place 17 is
    // drawn at (194, 402) from the cell at (660, 240). Empty places keep their gap.
    const int x = 14 + 60 * (i % 7), y = 354 + 24 * (i / 7);
    info_page::GamePictureCell(dc, game, NRXCGamePictures::kPictureInfoButtons, x, y,
                               RECT{60 * (n % 12), 24 * (n / 12), 60 * (n % 12) + 60, 24 * (n / 12) + 24});
  }
}

POINT WeaponMoveCostPlace(int k) {
  // The costs form three rows of 18, 17 and 18, with the middle row shifted by 12 pixels. Place 17
  // has offset 2 and lands at (422, 370), place 18 has 26 and starts the middle row at (26, 404),
  // and place 35 has 434 and starts the last row at (14, 438).
  const int off = -406 + 24 * k;
  if (off < 26) return POINT{off + 420, 370};
  if (off < 434) return POINT{off, 404};
  return POINT{off - 420, 438};
}

std::string WeaponMoveCostText(const NRXCGame& game, const NRXCWeapon& w, int k) {
  // Only the first pack's move points are asked, so a weapon that cannot move with it shows dashes
  // for every terrain.
  if (k < 0 || k >= 53 || w.packs[0].movePoints == 0) return " -";
  const NRXCLandType* land = game.Master().LandType(weaponCapabilityTerrainOrder[k]);
  // The move type is checked before it indexes the cost array. A missing land record, an unknown
  // move type and a cost of 0 all end as a dash.
  const int cost = land && w.moveType < kMoveTypeCount ? land->moveCost[w.moveType] : 0;
  return cost ? Format("%2d", cost) : " -";
}

void DrawWeaponMoveCosts(HDC dc, const NRXCGame& game, int, const NRXCWeapon& weapon) {
  HGDIOBJ old = SelectObject(dc, game.GetFont(kPageFont12));
  // The background is drawn unkeyed, so it has to come before the numbers or it would cover them.
  info_page::BitmapFilePart(dc, "info_move.bmp", 8, 348, RECT{0, 0, 432, 104}, false);
  for (int k = 0; k < 53; ++k) {
    const POINT p = WeaponMoveCostPlace(k);
    Text(dc, RECT{p.x, p.y, p.x + 12, p.y + 12}, WeaponMoveCostText(game, weapon, k).c_str(), kPageWhite);
  }
  // The 14-pixel font the other painters rely on is selected here, whatever font was in the
  // context on entry.
  SelectObject(dc, game.GetFont(kPageFont14));
  (void)old;
}

void DrawWeaponPackPanel(HDC dc, const NRXCGame& game, int pack, const NRXCWeapon& w, const NRXCTroopStocks* stocks) {
  const int p = std::clamp(pack, 0, kWeaponPackCount - 1);
  const NRXCWeaponPack& k = w.packs[p];
  for (int i = 0; i < kWeaponSlotCount; ++i) {
    // The row position follows the slot index, so an unused slot leaves a gap and the rows stay
    // aligned with the page.
    if (!w.HasArmamentSlot(i)) continue;
    const int y = 264 + 20 * i, load = k.ammo[i];
    const COLORREF color = load > 0 ? kPageWhite : kPageGrey;
    const std::string name(w.slots[i].name, strnlen(w.slots[i].name, sizeof w.slots[i].name));
    Text(dc, RECT{456, y, 680, y + 14}, name.c_str(), color);
    Text(dc, RECT{596, y, 610, y + 14}, Format("%2d", w.SlotValue(i)).c_str(), color);
    if (stocks) {
      // A slot this pack does not load stays grey. StockColor would turn it red, since 0 is at or
      // below a quarter of 0. The fuel line below guards against a zero load in the same way.
      const COLORREF stock = load > 0 ? StockColor(load, stocks->ammo[i], color) : color;
      Text(dc, RECT{640, y, 654, y + 14}, Format("%2d", stocks->ammo[i]).c_str(), stock);
      Text(dc, RECT{654, y, 675, y + 14}, Format("/%2d", load).c_str(), color);
    } else {
      Text(dc, RECT{654, y, 668, y + 14}, Format("%2d", load).c_str(), color);
    }
  }
  Text(dc, RECT{540, 366, 589, 380}, Format("%2d", w.strengthPerUnit).c_str(), kPageWhite);
  if (stocks) {
    const COLORREF fuel = k.fuel ? StockColor(k.fuel, stocks->fuel, kPageWhite) : kPageWhite;
    Text(dc, RECT{640, 366, 661, 380}, Format("%3d", stocks->fuel).c_str(), fuel);
    Text(dc, RECT{661, 366, 689, 380}, Format("/%3d", k.fuel).c_str(), kPageWhite);
  } else {
    Text(dc, RECT{668, 366, 689, 380}, Format("%3d", k.fuel).c_str(), kPageWhite);
  }
  Text(dc, RECT{540, 388, 554, 402}, Format("%2d", k.movePoints).c_str(), kPageWhite);
  if (k.secondMovePoints && IsFastMoveRuleOn(&game))
    Text(dc, RECT{672, 388, 686, 402}, Format("%2d", k.secondMovePoints).c_str(), kPageWhite);
  if (k.countermeasure) Text(dc, RECT{540, 410, 554, 424}, Format("%2d", k.countermeasure).c_str(), kPageWhite);
}

void DrawWeaponArmamentTable(HDC dc, const NRXCGame& game, int pack, const NRXCWeapon& w) {
  const int p = std::clamp(pack, 0, kWeaponPackCount - 1);
  for (int i = 0; i < kWeaponSlotCount; ++i) {
    if (!w.HasArmamentSlot(i)) continue;
    const NRXCArmament* a = SlotArmament(game, w, i);
    if (!a) continue;
    const int b = 513 + 20 * i;
    COLORREF color = kPageWhite;
    // The strip is drawn before the text because it lies under it. For slot 2 it goes to y = 537
    // from sheet rows 304 to 324, and the text occupies 539 to 553. Slots without ammunition in
    // this pack get no strip and grey text.
    if (w.packs[p].ammo[i] > 0)
      info_page::GamePictureCell(dc, game, NRXCGamePictures::kPictureInfoButtons, 8, 497 + 20 * i,
                                 RECT{0, 264 + 20 * i, 704, 284 + 20 * i});
    else
      color = kPageGrey;
    auto cell = [&](int x, int x2, const std::string& text) { Text(dc, RECT{x, b - 14, x2, b}, text.c_str(), color); };
    cell(16, 240, std::string(a->name, strnlen(a->name, sizeof a->name)));
    cell(144, 158, Format("%2d", a->damage));
    const bool missile = a->kind == kArmamentCruiseMissile || a->kind == kArmamentBallisticMissile;
    if (missile) {
      const NRXCWeapon* m = game.Master().WeaponById(a->launchedWeapon);
      // A missile's range is the fuel in the first pack of the weapon it launches, or 0 when that
      // weapon is not found.
      cell(180, 194, Format("%2d", m ? m->packs[0].fuel : 0));
    } else if (a->kind == kArmamentSupply || a->kind == kArmamentEngineering) {
      cell(180, 194, "--");
    } else {
      cell(180, 194, Format("%2d", a->range));
    }
    for (int k = 0; k < 9; ++k) cell(216 + 24 * k, 230 + 24 * k, Format("%2d", a->hit[kArmamentTableClassOrder[k]]));
    const int f = a->attributes;
    // Both bits are tested together first, as either single test would otherwise catch the
    // combined case.
    if ((f & 0x08) && (f & 0x10))
      cell(444, 458, "全");
    else if (f & 0x08)
      cell(444, 458, "攻");
    else if (f & 0x10)
      cell(444, 458, "防");
    if (f & 0x40) cell(458, 472, "Ｅ");
    if (f & 0x01) cell(484, 498, "直");
    if (f & 0x02) cell(498, 512, "間");
    if (f & 0x80) cell(524, 538, "○");
    if (f & 0x04) cell(572, 586, "○");
    // Building damage appears in one of two columns. Missiles use the second whatever the bombing
    // rule says, while other armaments use the first and need the rule on and a value above zero
    // or otherwise non-zero.
    cell(608, 622, IsBombingRuleOn(&game) && !missile && a->buildingDamage ? Format("%2d", a->buildingDamage) : "--");
    cell(644, 658, missile ? Format("%2d", a->buildingDamage) : "--");
    cell(676, 704, IsSupplyCostRuleOn(&game) ? Format("%4d", a->ammoPrice) : " --");
  }
  // The last row may have left grey in the context, and the page is expected to stay white.
  SetTextColor(dc, kPageWhite);
}

namespace info_page {

void SizeToHeight(RECT* r, int edge, int height) {
  // Dragging a top edge or corner keeps the bottom fixed, and every other edge keeps the top. A
  // window from 100 to 430 set to height 300 becomes 130 to 430 or 100 to 400.
  if (edge == WMSZ_TOP || edge == WMSZ_TOPLEFT || edge == WMSZ_TOPRIGHT)
    r->top = r->bottom - height;
  else
    r->bottom = r->top + height;
}

int GameMessageBox(NRXCGame* game, HWND owner, const char* text, const char* caption, UINT type) {
  // MessageBoxA runs its own message loop, so other windows of the thread still receive messages
  // while it is open. The earlier flag value is put back, not a fixed one, so input that was
  // already off stays off.
  const uint8_t saved = game ? game->mapInputFlag : 0;
  if (game) game->mapInputFlag = 0;
  const int answer = MessageBoxA(owner, text, caption, type);
  if (game) game->mapInputFlag = saved;
  return answer;
}

void CentreOnOwner(HWND window, HWND owner, int w, int h) {
  RECT frame{0, 0, w, h};
  // The styles are read from the window itself, so they must be final before this call. No menu is
  // allowed for.
  AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrA(window, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongPtrA(window, GWL_EXSTYLE)));
  const int fw = frame.right - frame.left, fh = frame.bottom - frame.top;
  // Without an owner the primary screen is used. A frame larger than the area gets a negative
  // offset and overhangs on both sides.
  RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  if (owner) {
    GetClientRect(owner, &area);
    MapWindowPoints(owner, nullptr, reinterpret_cast<POINT*>(&area), 2);
  }
  const int x = area.left + (area.right - area.left - fw) / 2, y = area.top + (area.bottom - area.top - fh) / 2;
  SetWindowPos(window, nullptr, x, y, fw, fh, SWP_NOZORDER | SWP_NOACTIVATE);
}

void PlaceInWorkArea(ktCWindow& window, const char* placement) {
  RECT frame{};
  GetWindowRect(window.GetHandle(), &frame);
  window.MoveInWorkArea(frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top, 1, 1);
  // Restoring comes last, so that a remembered place overrides the corrected one.
  window.RestorePlacement(placement, 0, 1);
}

}  // namespace info_page

namespace info_page {

HBITMAP LoadPicturePart(const char* name, const RECT& part) {
  HDC screen = GetDC(nullptr);
  // The bitmap is made from the screen's context because a fresh memory context would yield a
  // monochrome one.
  HBITMAP picture = CreateCompatibleBitmap(screen, part.right - part.left, part.bottom - part.top);
  ReleaseDC(nullptr, screen);
  if (!picture) return nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, picture);
  FilePicture p(BitmapPath(name));
  // Unlike BitmapFilePart, a file too small for the part counts as a failure and is not trimmed.
  const bool ok = p.ok && p.w >= part.right && p.h >= part.bottom;
  if (ok) ktCDC(dc).DrawBitmap(0, 0, p.bitmap.Handle(), &part);
  // The bitmap has to be out of the context before it can be deleted or handed to the caller.
  SelectObject(dc, old);
  DeleteDC(dc);
  if (!ok) {
    DeleteObject(picture);
    return nullptr;
  }
  return picture;
}

void DrawPicture(HDC dc, HBITMAP picture, int x, int y, const RECT& part) {
  if (!picture) return;
  HDC source = CreateCompatibleDC(nullptr);
  // A bitmap can be selected into only one context at a time, so the picture must not be selected
  // elsewhere during this call.
  HGDIOBJ old = SelectObject(source, picture);
  BitBlt(dc, x, y, part.right - part.left, part.bottom - part.top, source, part.left, part.top, SRCCOPY);
  SelectObject(source, old);
  DeleteDC(source);
}

int AnswerPictureMessage(HWND window, ktCMessage* msg, HBITMAP picture, const RECT& shown) {
  switch (msg->message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // BeginPaint and EndPaint run even without a picture, since they validate the region.
      // Otherwise WM_PAINT would keep coming.
      HDC dc = BeginPaint(window, &ps);
      DrawPicture(dc, picture, 0, 0, shown);
      EndPaint(window, &ps);
      return 1;
    }
    case WM_ERASEBKGND: {
      if (!picture) return 0;
      RECT r;
      GetClipBox(reinterpret_cast<HDC>(msg->wParam), &r);
      // The picture sits at the client origin at full scale, so the clip box serves as both target
      // and source. The result of 1 tells Windows that the background is done.
      DrawPicture(reinterpret_cast<HDC>(msg->wParam), picture, r.left, r.top, r);
      msg->result = 1;
      return 1;
    }
    default:
      return -1;
  }
}

}  // namespace info_page
